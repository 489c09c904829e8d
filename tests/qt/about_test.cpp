// The about box on screen: where it stands, what it shows, what the mouse,
// the keys and its timer do to the model, and the way in through the menu.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "about/kelabout.h"
#include "kelvaro.h"
#include "menu/kel_menu.h"
#include "qt/about_box.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

namespace {

// The real platform, but the site is only noted, never opened.
class PlataformaWeb : public kel::PlataformaQt {
public:
    std::vector<std::string> webs;
    void abrir_web(const std::string& url) override { webs.push_back(url); }
};

struct Acerca : ::testing::Test {
    PlataformaWeb pf;
    kel::Kelvaro k{pf};
    kel::kelabout caja{k};
    kel::CajaAcerca d{caja};

    void SetUp() override {
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    }
    template <class W = QWidget>
    W* hijo(const char* nombre) {
        auto* w = d.findChild<W*>(QLatin1String(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    // The pointer moves to a point of the client area, as the window system
    // brings it: to whichever element lies there.
    void mover(QPoint p) { QTest::mouseMove(&d, p); }
};

TEST_F(Acerca, StandsWhereTheModelPutsItAtItsDesignedSize) {
    EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(caja.Left / 15, caja.Top / 15));
    EXPECT_EQ(d.geometry().size(), QSize(294, 205));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_EQ(d.windowTitle(), "About...");
    EXPECT_EQ(hijo<QLabel>("Label4")->text(), "Version: 0.2.0");
}

TEST_F(Acerca, LinkTurnsCyanUnderThePointerAndBlueAwayFromIt) {
    auto* link = hijo<QLabel>("Label3");
    const auto color = [&] { return link->palette().color(QPalette::WindowText); };
    EXPECT_EQ(color(), QColor(0, 0, 255));
    // Client-area points: the link, Picture3 beside it, the logo, the OK
    // button, the window's own margin, Frame1 and Frame3D1.
    const QPoint enlace(100, 178), panel(262, 160), logo(140, 30), ok(240, 104), fondo(1, 100),
        frame1(30, 64), frame3d1(60, 20);
    const struct {
        QPoint p;
        std::uint32_t esperado;
    } pasos[] = {
        {enlace, kel::kelabout::kCian},   {logo, kel::kelabout::kCian},
        {ok, kel::kelabout::kCian},       {panel, kel::kelabout::kAzul},
        {enlace, kel::kelabout::kCian},   {fondo, kel::kelabout::kAzul},
        {enlace, kel::kelabout::kCian},   {frame1, kel::kelabout::kAzul},
        {enlace, kel::kelabout::kCian},   {frame3d1, kel::kelabout::kAzul},
    };
    for (const auto& paso : pasos) {
        mover(paso.p);
        EXPECT_EQ(caja.Label3_ForeColor, paso.esperado) << paso.p.x() << "," << paso.p.y();
        EXPECT_EQ(color(), QColor(static_cast<QRgb>(paso.esperado)));
    }
    EXPECT_EQ(link->toolTip(), "https://www.qrb-software.example/kel/");
    EXPECT_EQ(link->cursor().shape(), Qt::UpArrowCursor);
}

TEST_F(Acerca, IconMovesOnEveryTickOfTimer2) {
    auto* timer2 = hijo<QTimer>("Timer2");
    auto* icono = hijo("Image10");
    EXPECT_TRUE(timer2->isActive());
    EXPECT_EQ(timer2->interval(), 100);
    // Ticked by hand from here on, whatever the real clock does.
    timer2->stop();
    std::vector<int> lefts{caja.Image10_Left}, xs{icono->x()};
    for (int i = 0; i < 6; ++i) {
        QMetaObject::invokeMethod(timer2, "timeout");
        lefts.push_back(caja.Image10_Left);
        xs.push_back(icono->x());
    }
    EXPECT_EQ(lefts, (std::vector<int>{60, 110, 160, 210, 160, 110, 110}));
    // Inside Picture3's 2-pixel border; 110 twips are 7.3 pixels.
    EXPECT_EQ(xs, (std::vector<int>{4, 7, 11, 14, 11, 7, 7}));
}

TEST_F(Acerca, OnlyOkOrACloseRequestCloseIt) {
    auto* ok = hijo<QPushButton>("Command1");
    for (QWidget* w : {static_cast<QWidget*>(&d), static_cast<QWidget*>(ok)})
        for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(w, tecla);
            EXPECT_TRUE(d.isVisible()) << tecla;
            EXPECT_TRUE(caja.cargada) << tecla;
        }

    // A click on the link opens the site and leaves the box open.
    QTest::mouseClick(hijo("Label3"), Qt::LeftButton);
    EXPECT_EQ(pf.webs, std::vector<std::string>{"https://www.qrb-software.example/kel/"});
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(caja.cargada);
    // Nor does a click on the logo do anything.
    QTest::mouseClick(hijo("Image1"), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());

    EXPECT_TRUE(d.close());
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(caja.cargada);
    EXPECT_FALSE(hijo<QTimer>("Timer2")->isActive());
}

TEST_F(Acerca, OkUnloadsIt) {
    QTest::mouseClick(hijo("Command1"), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(caja.cargada);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// Each element inside its container at its designed place and size (twips,
// 15 to the pixel; inside a picture panel, from the inside of its border),
// with its designed text and face. The faces are set in pixels, at the size
// their points have on a 96 dpi screen.
TEST(AcercaDiseno, ElementsAtTheirPlacesWithTheirFaces) {
    PlataformaWeb pf;
    kel::Kelvaro k{pf};
    kel::kelabout caja{k};
    kel::CajaAcerca d{caja};  // never shown: Timer2 has not moved the icon
    const QStringList sans{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"};
    const QStringList arial{"Arial", "Liberation Sans", "DejaVu Sans"};
    const QStringList system{"System", "Liberation Sans", "DejaVu Sans"};
    enum Estilo { normal = 0, negrita = 1, cursiva = 2, subrayada = 4 };
    const struct {
        const char *nombre, *contenedor;  // "": the window itself
        int left, top, ancho, alto;
        const char* texto;  // nullptr: no text
        const QStringList* familias;  // nullptr: no text, the face is not looked at
        double puntos;
        int estilo;
    } elementos[] = {
        {"Frame3D1", "", 60, -60, 4275, 3075, nullptr, nullptr, 0, 0},
        {"Image1", "Frame3D1", 1620, 210, 1035, 645, nullptr, nullptr, 0, 0},
        {"Image2", "Frame3D1", 2655, 290, 480, 480, nullptr, nullptr, 0, 0},
        {"Frame1", "Frame3D1", 120, 855, 4035, 1335, nullptr, nullptr, 0, 0},
        {"Picture1", "Frame1", 180, 420, 675, 675, nullptr, nullptr, 0, 0},
        {"Picture2", "Picture1", 60, 60, 495, 495, nullptr, nullptr, 0, 0},
        {"Label6", "Frame1", 960, 240, 2175, 195, "Quorvane Kelvaro Simulator", &sans, 8.25, normal},
        {"Label1", "Frame1", 1140, 460, 1815, 195, "(Beta)", &arial, 6.75, normal},
        {"Label4", "Frame1", 900, 720, 2235, 195, "Version: 0.2.0", &sans, 8.25, normal},
        {"Label5", "Frame1", 960, 1020, 2175, 195, "Made in Corvella, Spain", &sans, 8.25, normal},
        {"Picture4", "Frame1", 3240, 580, 615, 375, nullptr, nullptr, 0, 0},
        {"Command1", "Picture4", 0, 0, 555, 315, "OK", &system, 9.75, negrita},
        {"Picture3", "Frame3D1", 120, 2280, 4035, 675, nullptr, nullptr, 0, 0},
        {"Label3", "Picture3", 660, 300, 2895, 255, "www.qrb-software.example/kel/", &arial, 9.75,
         cursiva | subrayada},
        {"Image10", "Picture3", 60, 360, 480, 480, nullptr, nullptr, 0, 0},
    };
    const auto px = [](int twips) { return static_cast<int>(std::lround(twips / 15.0)); };
    for (const auto& e : elementos) {
        SCOPED_TRACE(e.nombre);
        auto* w = d.findChild<QWidget*>(QLatin1String(e.nombre));
        ASSERT_NE(w, nullptr);
        // A picture panel's elements stand on the inside of its border.
        QWidget* contenedor = w->parentWidget();
        if (contenedor != &d && contenedor->objectName().isEmpty()) {
            EXPECT_EQ(contenedor->geometry(), contenedor->parentWidget()->contentsRect());
            contenedor = contenedor->parentWidget();
        }
        EXPECT_EQ(contenedor == &d ? QString() : contenedor->objectName(), QLatin1String(e.contenedor));
        EXPECT_EQ(w->geometry(), QRect(px(e.left), px(e.top), px(e.ancho), px(e.alto)));
        if (!e.texto) continue;
        EXPECT_EQ(w->property("text").toString(), QLatin1String(e.texto));
        const QFont f = w->font();
        EXPECT_EQ(f.families(), *e.familias);
        EXPECT_EQ(f.pixelSize(), std::lround(e.puntos * 96 / 72));
        EXPECT_EQ(f.bold(), (e.estilo & negrita) != 0);
        EXPECT_EQ(f.italic(), (e.estilo & cursiva) != 0);
        EXPECT_EQ(f.underline(), (e.estilo & subrayada) != 0);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask,
                      std::string(e.nombre) == "Label3" ? Qt::AlignLeft : Qt::AlignHCenter);
        }
    }
}

// From the pop-up menu of the main window: shown modally beside the window
// while the menu's handler waits, and the handler goes on once it is closed.
TEST(AcercaDesdeMenu, ShowsTheBoxAndReturnsWhenClosed) {
    kel::PlataformaQt pf;
    kel::Kelvaro k{pf};
    kel::Ventana ventana{k, pf};
    ventana.move(100, 50);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    QPoint esquina, ventana_esquina = ventana.frameGeometry().topLeft();
    bool visto = false;
    QTimer::singleShot(0, [&] {
        QWidget* caja = QApplication::activeModalWidget();
        ASSERT_NE(caja, nullptr);
        visto = caja->isVisible() && caja->windowTitle() == "About...";
        esquina = caja->frameGeometry().topLeft();
        caja->close();
    });
    EXPECT_TRUE(k.entrar([&] { k.menu().elegir(kel::kelMenu::mnu_abo); }));
    EXPECT_TRUE(visto);
    EXPECT_EQ(esquina, ventana_esquina + QPoint(85, 63));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace

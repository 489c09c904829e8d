// The handheld on the real platform, worked only through its pictured
// buttons: a short game, and the pop-up menu with its three items.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "encendido.h"

namespace {

// The fixture starts the program and shows it at (40, 30). Its helpers work the pictured buttons
// by sending mouse events to the face widget, aimed at the centre of each segment's area.
class Botones : public Encendido {
protected:
    void SetUp() override { encender({40, 30}); }
    // The centre of the segment's area in face-widget pixels; every press and release below aims
    // here.
    QPoint en(const kel::Segmento& s) { return ventana.cara().zona(s).center(); }
    void baja(const kel::Segmento& s) { QTest::mousePress(&ventana.cara(), Qt::LeftButton, {}, en(s)); }
    void sube(const kel::Segmento& s) { QTest::mouseRelease(&ventana.cara(), Qt::LeftButton, {}, en(s)); }
    // A press, then a release at the same point; the comma operator runs them in that order.
    void clic(const kel::Segmento& s) { baja(s), sube(s); }
    // Runs `hacer` at `ms` from now, from whatever event loop runs then.
    void luego(int ms, std::function<void()> hacer) { QTimer::singleShot(ms, &ventana, std::move(hacer)); }
    // Waits, inside whatever loop runs, for a modal box or a menu to appear.
    template <class W>
    static W* aparece() {
        // Polls up to 200 times, 10 ms apart, so it gives up after about two seconds. qWait keeps
        // events flowing, so the menu or box can open in the meantime.
        for (int i = 0; i < 200; ++i) {
            QWidget* w = QApplication::activePopupWidget();
            // An open popup is looked at first; the modal window is looked at only when no popup
            // is open.
            if (!w) w = QApplication::activeModalWidget();
            // qobject_cast gives null for a widget of another type. Asking for a message box while
            // a menu is open therefore keeps waiting instead of returning the menu.
            if (auto* x = qobject_cast<W*>(w)) return x;
            QTest::qWait(10);
        }
        return nullptr;
    }
    // Picks an item by its exact text: it becomes the active action, and Return triggers it. A
    // text with no match records a non-fatal failure and leaves the menu open.
    static void elegir(QMenu* m, const QString& texto) {
        for (QAction* a : m->actions())
            if (a->text() == texto) {
                m->setActiveAction(a);
                QTest::keyClick(m, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no item " << texto.toStdString();
    }
};

// The whole game runs inside QApplication::exec: each step below is a timer, and it fires from
// whatever loop runs at that moment. That includes the loop the game runs inside the release of
// Game A, and the loops of the menu and the box.
TEST_F(Botones, AShortGameByTheButtons) {
    const kel::Pantalla& p = k.p;
    std::vector<int> posiciones;
    bool record_visto = false;
    // In clock mode the left press is refused, so the first recorded place is 2.
    luego(300, [&] {
        clic(p.bot_left);  // nothing in clock mode
        posiciones.push_back(k.st.char_pos);
    });
    // While Game A is held, the record shows: a digit is seen and the points label is not. This is
    // checked before the release starts the game.
    luego(400, [&] {
        baja(p.bot_func_a);
        record_visto = visto(p.digit[3]) && !visto(p.points);
    });
    luego(500, [&] { sube(p.bot_func_a); });  // the game runs from here, inside the release
    // Three left presses, 100 ms apart from 1200 ms, move from the start place 4 to 3, 2 and 1.
    // Only the first and third are checked.
    for (int i = 0; i < 3; ++i)
        luego(1200 + 100 * i, [&] {
            clic(p.bot_left);
            posiciones.push_back(k.st.char_pos);
        });
    // One right press moves back from 1 to 2.
    luego(1600, [&] {
        clic(p.bot_right);
        posiciones.push_back(k.st.char_pos);
    });
    // The game must still be running; the Menu button then opens the pop-up, and the menu's own
    // loop runs the next timers.
    luego(1800, [&] { EXPECT_EQ(k.st.jugando, 1); clic(p.bot_menu); });
    bool respondido = false;
    // The box check is queued 50 ms ahead, before Exit is chosen. Choosing Exit opens a modal box,
    // and that box's loop blocks elegir until the box is answered.
    luego(1850, [&] {
        QMenu* m = aparece<QMenu>();
        ASSERT_NE(m, nullptr);
        luego(50, [&] {
            auto* caja = aparece<QMessageBox>();
            ASSERT_NE(caja, nullptr);
            EXPECT_EQ(caja->text(), "Are you sure?");
            caja->button(QMessageBox::Yes)->click();
            respondido = true;
        });
        elegir(m, QStringLiteral("Exit"));
    });
    // A guard: if the exit never comes, the loop quits with 1 after ten seconds instead of
    // hanging.
    luego(10000, [&] { QApplication::exit(1); });
    QApplication::exec();
    EXPECT_TRUE(respondido);
    EXPECT_TRUE(pf.terminando());
    EXPECT_TRUE(record_visto);
    // Refused in clock mode, then one place per press from 4; a refused
    // press in a miss pause would show as a repeat.
    ASSERT_GE(posiciones.size(), 5u);
    EXPECT_EQ(posiciones[0], 2);
    EXPECT_EQ(posiciones[1], 3);
    EXPECT_EQ(posiciones[3], 1);
    EXPECT_EQ(posiciones[4], 2);
    EXPECT_TRUE(visto(p.char_[2]));
}

// No event loop is needed here: holding Game A keeps the game armed, so each move is taken at
// once.
TEST_F(Botones, TappingLeftTwiceQuicklyMovesTwice) {
    const kel::Pantalla& p = k.p;
    baja(p.bot_func_a);  // armed: moves change the start position only
    ASSERT_EQ(k.st.char_pos, 4);
    // Through the window, as the platform sends it: Qt makes the second
    // press a double click of its own.
    QTest::mouseDClick(ventana.windowHandle(), Qt::LeftButton, {}, en(p.bot_left));
    EXPECT_EQ(k.st.char_pos, 2);
    // Likewise, two places right brings it back to 4.
    QTest::mouseDClick(ventana.windowHandle(), Qt::LeftButton, {}, en(p.bot_right));
    EXPECT_EQ(k.st.char_pos, 4);
}

TEST_F(Botones, OnlyTheLeftButtonChoosesAMenuItem) {
    bool abierto_tras_derecho = false, caja_tras_derecho = true;
    QString ayuda;
    // A zero-delay timer fires inside the menu's loop, once the click on Menu below has opened it.
    luego(0, [&] {
        QMenu* m = aparece<QMenu>();
        ASSERT_NE(m, nullptr);
        QAction* help = nullptr;
        for (QAction* a : m->actions())
            if (a->text() == "Help") help = a;
        ASSERT_NE(help, nullptr);
        const QPoint centro = m->actionGeometry(help).center();
        // Events go through Qt's own input path to the menu's window, so the menu reacts as it
        // would to the window system.
        RatonReal raton(m->windowHandle());
        raton.mover(centro);
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
            raton.pulsar(centro, b);
            raton.soltar(centro, b);
        }
        // m and centro are copied because this timer fires after the enclosing lambda has
        // returned.
        luego(100, [&, m, centro] {
            abierto_tras_derecho = m->isVisible();
            caja_tras_derecho = QApplication::activeModalWidget() != nullptr;
            // Queued before the left click, because the help box that click opens is modal, and
            // its loop is where this timer fires.
            luego(0, [&] {
                auto* caja = aparece<QMessageBox>();
                ASSERT_NE(caja, nullptr);
                ayuda = caja->windowTitle();
                caja->button(QMessageBox::Ok)->click();
            });
            RatonReal izquierdo(m->windowHandle());
            // The press comes 600 ms after the previous event, so Qt does not join it with the
            // earlier presses into a double click.
            izquierdo.pulsar(centro, Qt::LeftButton, 600);
            izquierdo.soltar(centro);
        });
    });
    // Clicking Menu starts every step above; the checks below run after the menu and the box have
    // closed.
    clic(k.p.bot_menu);
    EXPECT_TRUE(abierto_tras_derecho);
    EXPECT_FALSE(caja_tras_derecho);
    EXPECT_EQ(ayuda, "Quorvane Kelvaro Simulator  (beta)");
}

TEST_F(Botones, TheMenuOpensBelowRightOfTheLogoAndItsItemsWork) {
    const kel::Pantalla& p = k.p;
    QPoint donde;
    QString ayuda, titulo;
    bool acerca = false, salir_no = false;
    std::vector<QString> visibles;
    // Queues the look at the menu and then clicks Menu. The timer queues `dentro` 50 ms ahead
    // before choosing the item, since the chosen item opens a modal window.
    auto abrir = [&](const QString& item, std::function<void()> dentro) {
        luego(0, [this, &donde, &visibles, item, dentro] {
            QMenu* m = aparece<QMenu>();
            ASSERT_NE(m, nullptr);
            // The menu is a top-level popup, so pos() is in screen coordinates.
            donde = m->pos();
            visibles.clear();
            for (QAction* a : m->actions())
                if (a->isVisible() && !a->isSeparator()) visibles.push_back(a->text());
            luego(50, dentro);
            elegir(m, item);
        });
        clic(p.bot_menu);
    };
    abrir(QStringLiteral("Help"), [&] {
        auto* caja = aparece<QMessageBox>();
        ASSERT_NE(caja, nullptr);
        ayuda = caja->text();
        titulo = caja->windowTitle();
        caja->button(QMessageBox::Ok)->click();
    });
    // The Menu button's corner plus 300 twips each way, divided by 15 twips per pixel, then mapped
    // from the window to the screen. A corner at (3000, 1500) gives (220, 120).
    const QPoint esperado = ventana.mapToGlobal(QPoint((p.bot_menu.x + 300) / 15, (p.bot_menu.y + 300) / 15));
    EXPECT_EQ(donde, esperado);
    EXPECT_EQ(visibles, (std::vector<QString>{"High brightness level", "Extended high score", "Help",
                                              "About...", "Exit"}));
    EXPECT_TRUE(ayuda.startsWith("\n\n .QRB. ~Software~")) << ayuda.toStdString();
    EXPECT_TRUE(ayuda.endsWith("programs.\n\nwww.qrb-software.example/kel/"));
    EXPECT_EQ(titulo, "Quorvane Kelvaro Simulator  (beta)");

    abrir(QStringLiteral("About..."), [&] {
        auto* caja = aparece<QDialog>();
        ASSERT_NE(caja, nullptr);
        // About... is a plain QDialog, told by its title; close() ends its loop.
        acerca = caja->windowTitle() == "About...";
        caja->close();
    });
    EXPECT_TRUE(acerca);

    abrir(QStringLiteral("Exit"), [&] {
        auto* caja = aparece<QMessageBox>();
        ASSERT_NE(caja, nullptr);
        salir_no = caja->text() == "Are you sure?";
        // No cancels the exit, so the platform is not left terminating.
        caja->button(QMessageBox::No)->click();
    });
    EXPECT_TRUE(salir_no);
    EXPECT_FALSE(pf.terminando());
}

}  // namespace

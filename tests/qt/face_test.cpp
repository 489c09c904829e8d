// The face widget on a fresh set of segments: where the mouse goes, what is
// painted over what, and what gets repainted.
#include <QFile>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "qt/face_widget.h"

using kel::Cara;
using kel::Pantalla;
using kel::Raton;
using kel::Segmento;

namespace {

// One call of the face's mouse handler: which segment got it, the kind of event, the button
// number, and the point in twips from that segment's corner.
struct Llamada {
    const Segmento* objetivo;
    Raton evento;
    int boton;
    float x, y;
};

// Sends the event straight to the widget, not through Qt's input path, so no double click is made
// up; cases that need one send MouseButtonDblClick themselves.
void raton(QWidget& w, QEvent::Type tipo, QPoint pos, Qt::MouseButton boton,
           Qt::MouseButtons pulsados) {
    QMouseEvent e(tipo, QPointF(pos), QPointF(w.mapToGlobal(pos)), boton, pulsados, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}
void baja(QWidget& w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    // A press reports its button as the only one held.
    raton(w, QEvent::MouseButtonPress, pos, b, b);
}
void sube(QWidget& w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    // A release leaves no button held.
    raton(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}

// Each test gets fresh segments and a face over them, whose handler records every call in
// llamadas.
struct Cara_ : ::testing::Test {
    Pantalla p;
    std::unique_ptr<Cara> cara;
    std::vector<Llamada> llamadas;

    // By default the pictures come from the built-in :/art/ resources; Pintura passes a folder of
    // test drawings instead.
    void montar(const QString& arte = QStringLiteral(":/art/")) {
        cara = std::make_unique<Cara>(p, nullptr, arte);
        cara->al_raton = [this](const Segmento& s, Raton e, int b, float x, float y) {
            llamadas.push_back({&s, e, b, x, y});
        };
    }
    void SetUp() override { montar(); }
    QPoint centro(const Segmento& s) { return cara->zona(s).center(); }
};

// Each case builds its own segments and face, so what one case changes never reaches the next.
TEST_F(Cara_, PressGoesToTopmostSeenElement) {
    struct Caso {
        const char* nombre;
        std::function<void(Pantalla&)> preparar;
        std::function<QPoint(Cara&, Pantalla&)> punto;
        std::function<const Segmento*(Pantalla&)> esperado;  // nullptr: nobody
    };
    const Caso casos[] = {
        {"hot spot", [](Pantalla&) {}, [](Cara& c, Pantalla& p) { return c.zona(p.bot_func_a).center(); },
         [](Pantalla& p) { return &p.bot_func_a; }},
        {"shown segment swallows", [](Pantalla&) {},
         [](Cara& c, Pantalla& p) { return c.zona(p.s_tipo[1]).center(); }, [](Pantalla&) { return nullptr; }},
        {"hidden segments leave it to the face",
         [](Pantalla& p) { p.s_tipo[0].visible = p.s_tipo[1].visible = false; },
         [](Cara& c, Pantalla& p) { return c.zona(p.s_tipo[1]).center(); }, [](Pantalla& p) { return &p.marco; }},
        {"box over a hot spot swallows",
         [](Pantalla& p) {
             // Puts char(6) on top of Game A's hot spot, so the box covers it.
             p.char_[6].x = p.bot_func_a.x;
             p.char_[6].y = p.bot_func_a.y;
         },
         [](Cara& c, Pantalla& p) { return c.zona(p.bot_func_a).center(); }, [](Pantalla&) { return nullptr; }},
        {"hidden hot spot", [](Pantalla& p) { p.bot_func_a.visible = false; },
         [](Cara& c, Pantalla& p) { return c.zona(p.bot_func_a).center(); }, [](Pantalla& p) { return &p.marco; }},
        {"hot spot in a hidden box", [](Pantalla& p) {
             // Places fine-1 at the origin of char(6), then hides char(6) and char(7); the press
             // falls through to the face frame.
             p.bot_fino_1.contenedor = &p.char_[6];
             p.bot_fino_1.x = p.bot_fino_1.y = 0;
             p.char_[6].visible = p.char_[7].visible = false;
         },
         [](Cara& c, Pantalla& p) { return c.zona(p.bot_fino_1).center(); }, [](Pantalla& p) { return &p.marco; }},
        // s_placa(3) reaches out of char(3); outside the box it is not there.
        {"segment only inside its box", [](Pantalla&) {},
         [](Cara& c, Pantalla& p) {
             // A point 2 px left of char(3)'s box and 4 px below its top; the next test shows that
             // it lies on s_placa(3).
             const QRect caja = c.zona(p.char_[3]);
             return QPoint(caja.left() - 2, caja.top() + 4);
         },
         [](Pantalla& p) { return &p.marco; }},
        {"border", [](Pantalla&) {}, [](Cara&, Pantalla&) { return QPoint(1, 1); },
         [](Pantalla&) { return nullptr; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Pantalla p2;
        c.preparar(p2);
        Cara cara2(p2);
        std::vector<Llamada> vistas;
        cara2.al_raton = [&](const Segmento& s, Raton e, int b, float x, float y) {
            vistas.push_back({&s, e, b, x, y});
        };
        const QPoint pt = c.punto(cara2, p2);
        baja(cara2, pt);
        const Segmento* esperado = c.esperado(p2);
        // A null expectation means the press is swallowed, and no call is made at all.
        if (!esperado) {
            EXPECT_TRUE(vistas.empty());
            continue;
        }
        ASSERT_EQ(vistas.size(), 1u);
        EXPECT_EQ(vistas[0].objetivo, esperado);
        EXPECT_EQ(vistas[0].evento, Raton::abajo);
        // The left button is reported as 1; the right is 2 and the middle is 4.
        EXPECT_EQ(vistas[0].boton, 1);
        // Coordinates count from the top-left of the receiving segment's area, at 15 twips per
        // pixel: a point 10 px right of the corner gives x = 150.
        const QPoint origen = cara2.zona(*esperado).topLeft();
        EXPECT_FLOAT_EQ(vistas[0].x, (pt.x() - origen.x()) * 15.0f);
        EXPECT_FLOAT_EQ(vistas[0].y, (pt.y() - origen.y()) * 15.0f);
    }
}

TEST_F(Cara_, SegmentReachingOutOfItsBoxIsReallyThere) {
    // Guards the case above: the point lies on s_placa(3) but off char(3).
    const QRect caja = cara->zona(p.char_[3]);
    int x, y;
    // posicion_px gives the segment's place on the face, without any cut at its box; kBorde is
    // added to match widget coordinates.
    kel::posicion_px(p.s_placa[3], x, y);
    // The segment's whole rectangle, sized by converting its width and height with px.
    const QRect entera(x + Cara::kBorde, y + Cara::kBorde, kel::px(p.s_placa[3].w), kel::px(p.s_placa[3].h));
    EXPECT_TRUE(entera.contains(QPoint(caja.left() - 2, caja.top() + 4)));
}

TEST_F(Cara_, ReleaseAndClickGoToWhoTookThePress) {
    const QPoint boton = centro(p.bot_func_a);
    // 100 px below the button, off its hot spot.
    const QPoint fuera = centro(p.bot_func_a) + QPoint(0, 100);
    struct Caso {
        const char* nombre;
        std::function<void(Cara&)> gesto;
        std::vector<std::pair<Raton, int>> esperado;
    };
    const Caso casos[] = {
        {"click", [&](Cara& c) { baja(c, boton); sube(c, boton); },
         {{Raton::abajo, 1}, {Raton::arriba, 1}, {Raton::clic, 1}}},
        {"right click", [&](Cara& c) { baja(c, boton, Qt::RightButton); sube(c, boton, Qt::RightButton); },
         {{Raton::abajo, 2}, {Raton::arriba, 2}, {Raton::clic, 2}}},
        {"middle click", [&](Cara& c) { baja(c, boton, Qt::MiddleButton); sube(c, boton, Qt::MiddleButton); },
         {{Raton::abajo, 4}, {Raton::arriba, 4}, {Raton::clic, 4}}},
        {"released elsewhere", [&](Cara& c) { baja(c, boton); sube(c, fuera); },
         {{Raton::abajo, 1}, {Raton::arriba, 1}}},
        // As Qt delivers it to a widget: the second press comes only as the
        // double click, and its release makes no click.
        {"double click",
         [&](Cara& c) {
             baja(c, boton);
             sube(c, boton);
             raton(c, QEvent::MouseButtonDblClick, boton, Qt::LeftButton, Qt::LeftButton);
             sube(c, boton);
         },
         {{Raton::abajo, 1}, {Raton::arriba, 1}, {Raton::clic, 1}, {Raton::dobleclic, 1}, {Raton::arriba, 1}}},
        {"second button while held",
         [&](Cara& c) {
             baja(c, boton);
             // While left is held, a right press elsewhere still goes to the segment that took the
             // first press.
             raton(c, QEvent::MouseButtonPress, fuera, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
             // Left is released away from the button, so it gives no click. Right is then released
             // over the button, so only button 2 gets a click.
             raton(c, QEvent::MouseButtonRelease, fuera, Qt::LeftButton, Qt::RightButton);
             sube(c, boton, Qt::RightButton);
         },
         {{Raton::abajo, 1}, {Raton::abajo, 2}, {Raton::arriba, 1}, {Raton::arriba, 2}, {Raton::clic, 2}}},
    };
    // Every case uses the same face, with llamadas cleared first. Each call must go to Game A, in
    // order, with its kind and button.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        llamadas.clear();
        c.gesto(*cara);
        ASSERT_EQ(llamadas.size(), c.esperado.size());
        for (std::size_t i = 0; i < llamadas.size(); ++i) {
            EXPECT_EQ(llamadas[i].objetivo, &p.bot_func_a) << i;
            EXPECT_EQ(llamadas[i].evento, c.esperado[i].first) << i;
            EXPECT_EQ(llamadas[i].boton, c.esperado[i].second) << i;
        }
    }
    // The release away from the hot spot still measures from the hot spot.
    llamadas.clear();
    baja(*cara, boton);
    sube(*cara, fuera);
    ASSERT_EQ(llamadas.size(), 2u);
    // The release 100 px below reports a y 1500 twips larger than the press's. Both are measured
    // from Game A's corner.
    EXPECT_FLOAT_EQ(llamadas[1].y - llamadas[0].y, 100 * 15.0f);
}

// A press taken by a box stays swallowed: uncovering the hot spot before the release does not hand
// the release to it.
TEST_F(Cara_, SwallowedPressKeepsItsRelease) {
    // Pressed on a segment, released over a hot spot: nobody hears anything.
    p.char_[6].x = p.bot_func_a.x;
    p.char_[6].y = p.bot_func_a.y;
    const QPoint pt = centro(p.bot_func_a);
    baja(*cara, pt);
    p.char_[6].visible = false;
    sube(*cara, pt);
    EXPECT_TRUE(llamadas.empty());
}

TEST_F(Cara_, HandlerHidingItsHotSpotGetsReleaseButNoClick) {
    cara->al_raton = [this](const Segmento& s, Raton e, int b, float x, float y) {
        llamadas.push_back({&s, e, b, x, y});
        // Hiding the hot spot inside the press handler leaves only two calls: the press, and the
        // release that still goes to it.
        if (e == Raton::abajo) p.bot_func_a.visible = false;
    };
    const QPoint pt = centro(p.bot_func_a);
    baja(*cara, pt);
    sube(*cara, pt);
    ASSERT_EQ(llamadas.size(), 2u);
    EXPECT_EQ(llamadas[1].objetivo, &p.bot_func_a);
    EXPECT_EQ(llamadas[1].evento, Raton::arriba);
}

TEST_F(Cara_, PointerAndTooltipFollowTheHotSpotUnderneath) {
    // The covered right button shows neither its pointer nor a tooltip.
    p.char_[6].x = p.bot_right.x;  // a segment over a hot spot hides it
    p.char_[6].y = p.bot_right.y;
    struct Caso {
        const Segmento* donde;
        Qt::CursorShape puntero;
        QString tooltip;
    };
    const Caso casos[] = {
        {&p.bot_func_a, Qt::PointingHandCursor, "Game A start"},
        {&p.bot_fino_1, Qt::CrossCursor, "Alarm set"},
        {&p.bot_menu, Qt::ArrowCursor, "Menu"},
        {&p.bot_right, Qt::ArrowCursor, ""},
        {&p.s_tipo[1], Qt::ArrowCursor, ""},
    };
    // The face must be shown and exposed for tooltips to appear.
    cara->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cara.get()));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.donde->nombre);
        const QPoint pt = centro(*c.donde);
        // A move sets the cursor from the hot spot under the point.
        raton(*cara, QEvent::MouseMove, pt, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(cara->cursor().shape(), c.puntero);
        // A ToolTip help event, sent straight to the face as Qt would send it after a hover.
        QHelpEvent ayuda(QEvent::ToolTip, pt, cara->mapToGlobal(pt));
        QCoreApplication::sendEvent(cara.get(), &ayuda);
        if (c.tooltip.isEmpty()) {
            // Hiding takes a short while.
            for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) QTest::qWait(10);
            EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
        } else {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), c.tooltip);
        }
    }
}

// Plain-coloured artwork, so each figure can be told by its pixels.
class ArteDePrueba {
public:
    ArteDePrueba() {
        // The face changes colour all over: a background cut at the wrong
        // place shows.
        escribir("face", 456, 556,
                 "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'>"
                 "<stop offset='0' stop-color='#103050'/><stop offset='1' stop-color='#f0d0a0'/>"
                 "</linearGradient></defs><rect width='456' height='556' fill='url(#g)'/>");
        // Navy above the stream's place: a background cut at the box's corner shows.
        escribir("char1", 32, 29, "<rect width='32' height='29' fill='#0000ff'/><rect width='32' height='15' fill='#000080'/>");
        // Plain fills in distinct colours, so a pixel tells which picture was drawn there.
        lleno("barrel1", 29, 28, "#ff0000");
        lleno("man", 17, 27, "#00ff00");
        lleno("man_wet", 28, 39, "#ff00ff");
        lleno("placas3", 32, 32, "#ffff00");
        // Figures on transparency: a square in the middle.
        escribir("mark_up", 9, 11, "<rect x='3' y='3' width='3' height='5' fill='#00ffff'/>");
        escribir("stream_left", 7, 9, "<rect x='2' y='3' width='3' height='3' fill='#00ffff'/>");
        // The squares in the two digit drawings do not overlap, so where one lies over the other,
        // the one beneath shows through.
        escribir("digit_narrow1", 32, 32, "<rect x='10' y='10' width='4' height='12' fill='#000000'/>");
        escribir("digit8", 32, 32, "<rect x='20' y='10' width='8' height='12' fill='#202020'/>");
    }
    // Ends in a slash, so a picture key can be appended directly.
    QString raiz() const { return dir_.path() + QLatin1Char('/'); }

private:
    // Wraps the body in an SVG of the given size, saved under the picture key with .svg added.
    void escribir(const char* clave, int w, int h, const char* cuerpo) {
        QFile f(raiz() + clave + ".svg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>%3</svg>")
                    .arg(w)
                    .arg(h)
                    .arg(QString::fromLatin1(cuerpo))
                    .toUtf8());
    }
    void lleno(const char* clave, int w, int h, const char* color) {
        escribir(clave, w, h,
                 QStringLiteral("<rect width='%1' height='%2' fill='%3'/>").arg(w).arg(h).arg(color).toLatin1());
    }
    // The folder and its drawings are removed when the fixture is destroyed.
    QTemporaryDir dir_;
};

struct Pintura : Cara_ {
    ArteDePrueba arte;
    void SetUp() override {
        // Everything is hidden before the face is built over the test drawings.
        p.do_blanc();
        montar(arte.raiz());
    }
    // grab renders the widget anew on each call, so the colour follows the segments as they are
    // now.
    QColor en(QPoint pt) { return cara->grab().toImage().pixelColor(pt); }
    // dx and dy are in pixels from the segment's top-left on the face.
    QPoint dentro(const Segmento& s, int dx, int dy) { return cara->zona(s).topLeft() + QPoint(dx, dy); }
};

TEST_F(Pintura, LaterElementsCoverEarlierOnes) {
    // char(1) over s_barri(1) where they meet; the drenched customer over the dry one.
    p.char_[1].visible = p.s_barri[1].visible = true;
    // At the centre of where the two meet, it is blue while char(1) shows, and barrel1's red once
    // char(1) is hidden.
    const QPoint esquina = (cara->zona(p.char_[1]) & cara->zona(p.s_barri[1])).center();
    EXPECT_EQ(en(esquina), QColor("#0000ff"));
    p.char_[1].visible = false;
    EXPECT_EQ(en(esquina), QColor("#ff0000"));

    p.s_tipo[0].visible = p.s_tipo[1].visible = true;
    const QPoint cliente = cara->zona(p.s_tipo[0]).center();
    // Magenta is the drenched figure; once it is hidden, the dry figure's green shows.
    EXPECT_EQ(en(cliente), QColor("#ff00ff"));
    p.s_tipo[1].visible = false;
    EXPECT_EQ(en(cliente), QColor("#00ff00"));
}

TEST_F(Pintura, BitmapsShowWhatLiesBeneathThemIconsLetItThrough) {
    // Each case: where to look, what to show, and what must be seen there
    // (empty: the face itself, as it is with nothing shown).
    struct Caso {
        const char* nombre;
        std::function<void(Pantalla&)> mostrar;
        std::function<QPoint(Pintura&)> punto;
        QColor esperado;
    };
    const Caso casos[] = {
        {"bitmap corner on the face", [](Pantalla& p) { p.s_vidaar[1].visible = true; },
         [](Pintura& t) { return t.dentro(t.p.s_vidaar[1], 0, 0); }, {}},
        {"bitmap figure", [](Pantalla& p) { p.s_vidaar[1].visible = true; },
         [](Pintura& t) { return t.dentro(t.p.s_vidaar[1], 4, 5); }, QColor("#00ffff")},
        {"bitmap corner in a box", [](Pantalla& p) { p.char_[1].visible = p.salp1.visible = true; },
         [](Pintura& t) { return t.dentro(t.p.salp1, 0, 0); }, QColor("#0000ff")},
        {"icon seen through an icon",
         [](Pantalla& p) {
             p.digit[0].visible = p.digit[1].visible = true;
             p.digit[1].imagen = "digit8";
         },
         [](Pintura& t) { return t.dentro(t.p.digit[0], 12, 16); }, QColor("#000000")},
        {"icon cut at its box",
         [](Pantalla& p) {
             p.char_[3].visible = true;
             p.char_[3].imagen.clear();
             p.s_placa[3].imagen = "placas3";
         },
         [](Pintura& t) {
             const QRect caja = t.cara->zona(t.p.char_[3]);
             return QPoint(caja.left() - 2, caja.top() + 4);
         },
         {}},
    };
    // Each case reads the bare face first, shows its segments, compares, and then blanks
    // everything for the next case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QPoint pt = c.punto(*this);
        // The colour with nothing shown, used when a case expects the face itself.
        const QColor cara_sola = en(pt);
        c.mostrar(p);
        EXPECT_EQ(en(pt), c.esperado.isValid() ? c.esperado : cara_sola);
        p.do_blanc();
    }
}

TEST_F(Pintura, PicturesFollowThePixelRatio) {
    p.s_vidaar[1].visible = true;
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        // A picture rendered for a pixel ratio keeps the segment's pixel size as its logical size,
        // while its real size is scaled by the ratio.
        const QPixmap pm = cara->arte().imagen(p.s_vidaar[1], dpr);
        EXPECT_EQ(pm.deviceIndependentSize().toSize(), QSize(kel::px(p.s_vidaar[1].w), kel::px(p.s_vidaar[1].h)));
        EXPECT_EQ(pm.size(), (pm.deviceIndependentSize() * dpr).toSize());
        int x, y;
        kel::posicion_px(p.s_vidaar[1], x, y);
        const QImage fondo = cara->arte().cara(dpr).toImage();
        // The bitmap's top-left pixel equals the face background at the segment's place, scaled by
        // the ratio; that is how a bitmap carries what lies beneath it.
        EXPECT_EQ(pm.toImage().pixel(0, 0), fondo.pixel(int(x * dpr), int(y * dpr)));
        // Drawn at the ratio, not blown up.
        const QPixmap icono = cara->arte().imagen(p.digit[0], dpr);
        // Icons are rendered at 32 x 32 times the ratio, so 64 x 64 at ratio 2.
        EXPECT_EQ(icono.size(), QSize(32, 32) * dpr);
        EXPECT_EQ(icono.devicePixelRatio(), dpr);
    }
}

// With an empty art folder the face still draws, in the plain background colour, both under a
// segment and at (200, 20).
TEST(CaraSinArte, MissingPicturesDrawPlainBackground) {
    QTemporaryDir vacia;
    Pantalla p;
    Cara cara(p, nullptr, vacia.path() + QLatin1Char('/'));
    const QImage img = cara.grab().toImage();
    EXPECT_EQ(img.pixelColor(cara.zona(p.s_tipo[1]).center()), kel::Arte::fondo_liso());
    EXPECT_EQ(img.pixelColor(200, 20), kel::Arte::fondo_liso());
}

// Records what the widget paints.
struct Pintadas : QObject {
    std::vector<QRegion> zonas;
    bool eventFilter(QObject*, QEvent* e) override {
        // Records the region of each paint; returning false lets the widget still paint.
        if (e->type() == QEvent::Paint) zonas.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

TEST_F(Pintura, OnlyWhatChangedIsRepainted) {
    cara->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cara.get()));
    // The first paints are flushed before the filter goes in, so only later repaints are counted.
    QCoreApplication::processEvents();
    Pintadas pintadas;
    cara->installEventFilter(&pintadas);

    // Nothing has changed, so no paint follows.
    cara->sincronizar();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pintadas.zonas.empty());

    p.s_tipo[1].visible = true;
    p.digit[1].imagen = "digit3";  // hidden: its look has not changed
    cara->sincronizar();
    QCoreApplication::processEvents();
    // Only s_tipo(1), newly shown, is repainted, as one paint covering exactly its area.
    ASSERT_EQ(pintadas.zonas.size(), 1u);
    EXPECT_EQ(pintadas.zonas[0].boundingRect(), cara->zona(p.s_tipo[1]));
    pintadas.zonas.clear();
    // Changing the picture of a shown segment repaints its area as well.
    p.s_tipo[1].imagen = "man";
    cara->sincronizar();
    QCoreApplication::processEvents();
    ASSERT_EQ(pintadas.zonas.size(), 1u);
    EXPECT_EQ(pintadas.zonas[0].boundingRect(), cara->zona(p.s_tipo[1]));

    // repintar paints at once, and sincronizar then has nothing left to do.
    pintadas.zonas.clear();
    p.s_tipo[0].visible = true;
    // The paint is recorded before any processEvents, so repintar draws synchronously.
    cara->repintar(p.s_tipo[0]);
    ASSERT_EQ(pintadas.zonas.size(), 1u);
    EXPECT_EQ(pintadas.zonas[0].boundingRect(), cara->zona(p.s_tipo[0]));
    cara->sincronizar();
    QCoreApplication::processEvents();
    // Still one paint, because the change was already drawn.
    EXPECT_EQ(pintadas.zonas.size(), 1u);

    // A box brings its own segments along.
    pintadas.zonas.clear();
    p.char_[1].visible = true;  // salp1 is seen with it
    cara->repintar(p.char_[1]);
    cara->sincronizar();
    QCoreApplication::processEvents();
    // One paint in all: salp1, shown with the box, is not painted again on its own.
    EXPECT_EQ(pintadas.zonas.size(), 1u);
}

}  // namespace

// A segment made visible with no call to sincronizar or repintar must still be drawn while an
// ordinary event loop runs for 50 ms.
TEST_F(Pintura, ChangesAreDrawnBeforeTheWindowGoesIdle) {
    cara->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cara.get()));
    QTest::qWait(20);
    Pintadas pintadas;
    cara->installEventFilter(&pintadas);
    p.s_tipo[1].visible = true;  // as a handler would, with no call to draw
    QEventLoop bucle;  // an event loop that sleeps, as the program's does
    QTimer::singleShot(50, &bucle, &QEventLoop::quit);
    bucle.exec();
    ASSERT_FALSE(pintadas.zonas.empty());
    // The last paint covers at least the area of s_tipo(1).
    EXPECT_TRUE(pintadas.zonas.back().boundingRect().contains(cara->zona(p.s_tipo[1])));
}

// Every segment that names a picture needs an SVG of that name in the built-in :/art/ resources;
// segments with no picture are skipped.
TEST(Arte, EveryPictureOfTheFaceHasItsDrawing) {
    Pantalla p;
    for (const Segmento* s : p.todos) {
        if (s->imagen.empty()) continue;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/art/%1.svg").arg(QString::fromStdString(s->imagen))))
            << s->nombre << " " << s->imagen;
    }
}

// A key's code is the key's own, whatever it types: Shift, the layout's
// symbols on the digit row and its place of the letters; a held key keeps
// the code it went down with; the keypad's arrows; the characters typed.
#include <xkbcommon/xkbcommon.h>

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "encendido.h"
#include "qt/teclado.h"

namespace {

struct Mapa {
    xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* km = nullptr;
    explicit Mapa(const char* distribuciones) : km(kel::mapa_de_nombres(ctx, distribuciones)) {}
    ~Mapa() {
        xkb_keymap_unref(km);
        xkb_context_unref(ctx);
    }
};

// X keycodes of a pc105 keyboard, by the place of the key.
enum : unsigned { k_esc = 9, k_1 = 10, k_2 = 11, k_3 = 12, k_0 = 19, k_q_sitio = 24, k_y_sitio = 29,
                  k_p_sitio = 33, k_a_sitio = 38, k_z_sitio = 52, k_x_sitio = 53, k_kp4 = 83, k_kp6 = 85,
                  k_kp1 = 87, k_izquierda = 113 };

TEST(Teclado, TheCodeIsTheKeysOwnOnEveryLayout) {
    struct Caso {
        const char* distribucion;
        unsigned grupo, keycode;
        int codigo;
    };
    const Caso casos[] = {
        {"us", 0, k_1, '1'}, {"us", 0, k_3, '3'}, {"us", 0, k_q_sitio, 'Q'}, {"us", 0, k_p_sitio, 'P'},
        // AZERTY: the digit row types & and " unshifted; A and Q change places.
        {"fr", 0, k_1, '1'}, {"fr", 0, k_2, '2'}, {"fr", 0, k_3, '3'}, {"fr", 0, k_0, '0'},
        {"fr", 0, k_q_sitio, 'A'}, {"fr", 0, k_a_sitio, 'Q'}, {"fr", 0, k_p_sitio, 'P'},
        // QWERTZ: Y and Z change places.
        {"de", 0, k_y_sitio, 'Z'}, {"de", 0, k_z_sitio, 'Y'}, {"de", 0, k_1, '1'},
        // Cyrillic letters: the Latin layout beside it names the key.
        {"ru,us", 0, k_q_sitio, 'Q'}, {"ru,us", 0, k_1, '1'}, {"ru,us", 1, k_p_sitio, 'P'},
        {"us,fr", 1, k_q_sitio, 'A'}, {"us,fr", 0, k_q_sitio, 'Q'},
        // Neither letter nor digit: the key's Qt name decides.
        {"us", 0, k_kp1, 0}, {"us", 0, k_esc, 0}, {"us", 0, k_izquierda, 0}, {"us", 0, 3, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.distribucion) + " group " + std::to_string(c.grupo) + " key " +
                     std::to_string(c.keycode));
        Mapa m(c.distribucion);
        ASSERT_NE(m.km, nullptr);
        EXPECT_EQ(kel::codigo_por_mapa(m.km, c.keycode, c.grupo), c.codigo);
    }
}

// The window's keys as an X server sends them through Qt: the X keycode as
// the native scan code, and the X state as the native modifiers (Shift 1,
// Ctrl 4, Alt 8, Num Lock 0x10, the logo key 0x40, AltGr 0x80, the layout
// group in bits 13-14). With detectable repeat, the program's choice, a held
// key repeats as presses alone; without it, as marked release and press pairs.
class Teclas : public Encendido {
protected:
    void SetUp() override { encender({100, 200}); }
    void x(QEvent::Type tipo, int key, quint32 keycode, quint32 estado = 0, const char* texto = "",
           Qt::KeyboardModifiers m = {}, bool repite = false, QWidget* a = nullptr) {
        QKeyEvent e(tipo, key, m, keycode, 0, estado, QString::fromUtf8(texto), repite);
        QCoreApplication::sendEvent(a ? a : &ventana.cara(), &e);
    }
    // Letting go of LEFT frees the next alarm drawing from its pause: the
    // one mark it leaves.
    bool suelta_izquierda(int key, quint32 keycode, quint32 estado, const char* texto,
                          Qt::KeyboardModifiers m = {}) {
        k.st.t_al_set_ms = 0;
        x(QEvent::KeyRelease, key, keycode, estado, texto, m);
        return !k.st.t_al_set_ms;
    }
};

struct Cambio {
    const char* que;
    bool grupo;  // by a layout-switch hotkey between "us,fr"; else setxkbmap's new map
    bool pares;  // repeats as release and press pairs
    enum { aqui, en_una_caja, en_otro_programa } soltada;
};
void PrintTo(const Cambio& c, std::ostream* os) { *os << c.que; }

class TeclaSostenida : public Teclas, public ::testing::WithParamInterface<Cambio> {};

TEST_P(TeclaSostenida, RepeatsAndIsLetGoAsTheKeyItWentDownAs) {
    const Cambio& c = GetParam();
    ventana.teclado().usar_mapa(c.grupo ? "us,fr" : "us");
    const quint32 fr = c.grupo ? 1u << 13 : 0;
    x(QEvent::KeyPress, Qt::Key_1, k_1, 0, "1");  // GAME A held: the moves work
    ASSERT_EQ(k.st.char_pos, 4);
    x(QEvent::KeyPress, Qt::Key_Q, k_q_sitio, 0, "q");
    EXPECT_EQ(k.st.char_pos, 3);
    if (!c.grupo) ventana.teclado().usar_mapa("fr");
    // Still held, the key now types a.
    if (c.pares) x(QEvent::KeyRelease, Qt::Key_A, k_q_sitio, fr, "a", {}, true);
    x(QEvent::KeyPress, Qt::Key_A, k_q_sitio, fr, "a", {}, c.pares);
    EXPECT_EQ(k.st.char_pos, 2) << "the repeat was no LEFT";
    QWidget caja;
    switch (c.soltada) {
        case Cambio::aqui:
            EXPECT_TRUE(suelta_izquierda(Qt::Key_A, k_q_sitio, fr, "a")) << "LEFT not let go";
            break;
        case Cambio::en_una_caja:  // the menu, say, opened while it was held
            caja.show();
            x(QEvent::KeyRelease, Qt::Key_A, k_q_sitio, fr, "a", {}, false, &caja);
            break;
        case Cambio::en_otro_programa:  // no release reaches us
            caja.show();
            caja.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&caja));
            ventana.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
            break;
    }
    // Pressed again it is the key that types a, no LEFT; the key that types q is.
    x(QEvent::KeyPress, Qt::Key_A, k_q_sitio, fr, "a");
    x(QEvent::KeyRelease, Qt::Key_A, k_q_sitio, fr, "a");
    EXPECT_EQ(k.st.char_pos, 2);
    x(QEvent::KeyPress, Qt::Key_Q, k_a_sitio, fr, "q");
    EXPECT_EQ(k.st.char_pos, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Teclado, TeclaSostenida,
    ::testing::Values(Cambio{"NewMapLetGoHere", false, false, Cambio::aqui},
                      Cambio{"GroupSwitchWithPairedRepeatsLetGoHere", true, true, Cambio::aqui},
                      Cambio{"NewMapLetGoInABox", false, false, Cambio::en_una_caja},
                      Cambio{"GroupSwitchLetGoInAnotherProgram", true, false, Cambio::en_otro_programa}),
    [](const ::testing::TestParamInfo<Cambio>& i) { return std::string(i.param.que); });

TEST_F(Teclas, TheKeypadsArrowsMoveAsTheArrowsDoItsDigitsNothing) {
    ventana.teclado().usar_mapa("us");
    k.st.tecla_izq = 37;  // as the arrow-key option leaves them
    k.st.tecla_der = 39;
    x(QEvent::KeyPress, Qt::Key_1, k_1, 0, "1");
    ASSERT_EQ(k.st.char_pos, 4);
    struct Caso {
        const char* que;
        int key;
        quint32 keycode, estado;
        const char* texto;
        int paso;
    };
    const Caso casos[] = {
        {"4, Num Lock off", Qt::Key_Left, k_kp4, 0, "", -1},
        {"6, Num Lock off", Qt::Key_Right, k_kp6, 0, "", +1},
        {"4, Num Lock on", Qt::Key_4, k_kp4, 0x10, "4", 0},
        {"6, Num Lock on", Qt::Key_6, k_kp6, 0x10, "6", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const int antes = k.st.char_pos;
        x(QEvent::KeyPress, c.key, c.keycode, c.estado, c.texto, Qt::KeypadModifier);
        x(QEvent::KeyRelease, c.key, c.keycode, c.estado, c.texto, Qt::KeypadModifier);
        EXPECT_EQ(k.st.char_pos, antes + c.paso);
    }
    // Num Lock on while 4 is held: it is let go as the arrow it went down as.
    x(QEvent::KeyPress, Qt::Key_Left, k_kp4, 0, "", Qt::KeypadModifier);
    EXPECT_TRUE(suelta_izquierda(Qt::Key_4, k_kp4, 0x10, "4", Qt::KeypadModifier));
}

TEST_F(Teclas, AKeyHeldWithAltOrTheLogoKeyTypesNoCharacterWithAltGrItDoes) {
    k.st.modo_truco = 1;
    ventana.teclado().usar_mapa("us");
    int cajas = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            ++cajas;
            d->reject();
        }
    });
    vigia.start(20);
    struct Caso {
        const char* que;
        Qt::KeyboardModifiers m;
        quint32 estado;
        const char* texto;
        int cajas;
    };
    const Caso casos[] = {
        {"x", {}, 0, "x", 1},
        {"Alt+x", Qt::AltModifier, 8, "x", 0},
        {"logo+x", Qt::MetaModifier, 0x40, "x", 0},
        {"Ctrl+x: a control character", Qt::ControlModifier, 4, "\x18", 0},
        {"AltGr+x", Qt::GroupSwitchModifier, 0x80, "x", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const int antes = cajas;
        x(QEvent::KeyPress, Qt::Key_X, k_x_sitio, c.estado, c.texto, c.m);
        x(QEvent::KeyRelease, Qt::Key_X, k_x_sitio, c.estado, c.texto, c.m);
        EXPECT_EQ(cajas - antes, c.cajas);
    }
}

// Qt's Wayland platform gives no keyboard map, numbers the keys as X does,
// the kernel's key code plus 8, and gives the compositor's modifiers alone
// (Shift 1) as the native ones.
TEST(TecladoWayland, TheDigitRowByItsPlaceTheLettersAsTyped) {
    struct Caso {
        const char* que;
        int key;
        quint32 sitio;
        Qt::KeyboardModifiers m;
        const char* texto;
        int codigo;
    };
    const Caso casos[] = {
        {"Shift+3", Qt::Key_NumberSign, k_3, Qt::ShiftModifier, "#", '3'},
        {"French 1", Qt::Key_Ampersand, k_1, {}, "&", '1'},
        {"French 0", Qt::Key_Agrave, k_0, {}, "\u00e0", '0'},
        {"French a, at Q's place", Qt::Key_A, k_q_sitio, {}, "a", 'A'},
        {"French q, at A's place", Qt::Key_Q, k_a_sitio, {}, "q", 'Q'},
        {"the keypad's 1", Qt::Key_1, k_kp1, Qt::KeypadModifier, "1", 0},
        {"the keypad's 4, Num Lock off", Qt::Key_Left, k_kp4, Qt::KeypadModifier, "", 37},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        kel::Teclado t("wayland");
        QKeyEvent e(QEvent::KeyPress, c.key, c.m, c.sitio, 0, c.m & Qt::ShiftModifier ? 1 : 0,
                    QString::fromUtf8(c.texto));
        EXPECT_EQ(t.codigo(e), c.codigo);
    }
}

}  // namespace

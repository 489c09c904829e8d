// A key's code is the key's own, whatever it types: Shift, the layout's
// symbols on the digit row and its place of the letters.
#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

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
                  k_p_sitio = 33, k_a_sitio = 38, k_z_sitio = 52, k_kp1 = 87, k_izquierda = 113 };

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

}  // namespace

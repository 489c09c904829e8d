/*
 * Tests emptying the bucket at the side windows. A pour onto the barrel man scores one point per
 * drop, with drops checked against the units digit at each sound. A pour with the barrel man
 * elsewhere wets the customer below and costs a lower life. No pour happens with an empty bucket
 * or outside a game. The barrel man's walk is also checked call by call. The fixture sets up a
 * game at position 2 and draws the player before each test.
 */
#include <gtest/gtest.h>

#include "juego.h"

namespace kel::prueba {
namespace {

class Vertido : public Juego {
protected:
    void SetUp() override {
        Juego::SetUp();
        armar(2);
        k.mueve_char();
    }
    // The barrel man shown at `pos` only.
    void barril_en(int pos) {
        // Exactly one of the four positions is shown, or none if pos is outside 0 to 3.
        for (int b = 0; b <= 3; ++b) p.s_barri[b].visible = b == pos;
    }
};

TEST_F(Vertido, CaughtPoursScoreOnePointAtATimeWithTheWaitedSound) {
    // Each pair is (drops in the bucket, expected points): 1 gives 1, 2 gives 2, 3 gives 5. Each
    // case runs at both windows, with the barrel man placed at the matching end, 0 for window 1
    // and 3 for window 7.
    const std::pair<int, int> casos[] = {{1, 1}, {2, 2}, {3, 5}};
    for (const auto& [gotas, puntos] : casos) {
        for (const int ventana : {1, 7}) {
            armar(ventana == 1 ? 2 : 6);
            k.mueve_char();
            barril_en(ventana == 1 ? 0 : 3);
            st.placas = gotas;
            f.sonidos.clear();
            std::vector<std::string> digitos;  // the units at each point sound
            f.al_sonar = [&](const FakePlataforma::Sonido& s) {
                digitos.push_back(p.digit[3].imagen);
                EXPECT_TRUE(ventana == 1 ? p.salp1.visible : p.salp7.visible);
                EXPECT_EQ(st.derramando, 1);
                EXPECT_EQ(s.modo, 2);
            };
            f.repintados.clear();
            k.entrar([&] { ir_a(ventana); });
            f.al_sonar = nullptr;
            ASSERT_FALSE(f.repintados.empty());
            EXPECT_EQ(f.repintados.front(), &p.marco) << "the pour is drawn before it scores";
            EXPECT_EQ(st.puntos, puntos) << gotas << " at " << ventana;
            ASSERT_EQ(digitos.size(), static_cast<std::size_t>(puntos));
            // One point per sound, so the units digit reads digit1, digit2 and so on in order.
            for (int i = 0; i < puntos; ++i) EXPECT_EQ(digitos[i], "digit" + std::to_string(i + 1));
            EXPECT_EQ(st.placas, 0);
            EXPECT_EQ(st.derramando, 0);
            EXPECT_FALSE(p.salp1.visible || p.salp7.visible);
            EXPECT_EQ(st.vidas_abajo, 3);
        }
    }
}

TEST_F(Vertido, AMissedPourDrenchesTheCustomerBelow) {
    // Barrel positions 1 to 3 are all away from window 1, so each pour misses. The customer and
    // the stream are visible while the sound plays.
    for (const int barril : {1, 2, 3}) {
        armar(2);
        k.mueve_char();
        barril_en(barril);
        st.placas = 2;
        bool mojado = false, chorro = false;
        f.al_sonar = [&](const FakePlataforma::Sonido&) {
            mojado = p.s_tipo[1].visible;
            chorro = p.salp1.visible;
        };
        k.entrar([&] { ir_a(1); });
        EXPECT_TRUE(mojado && chorro) << barril;
        EXPECT_FALSE(p.s_tipo[1].visible || p.salp1.visible) << "cleared after the pause";
        EXPECT_EQ(st.vidas_abajo, 2);
        EXPECT_EQ(st.puntos, 0);
        EXPECT_TRUE(p.s_missab.visible && p.s_vidaab[3].visible);
        EXPECT_TRUE(p.char_[1].visible) << "drawn again where he stands";
    }
    f.al_sonar = nullptr;  // it points at the loop's variables, gone now
    // The right window wets the woman; on the last lower life it all stays.
    armar(6);
    k.mueve_char();
    barril_en(0);
    st.vidas_abajo = 1;
    st.placas = 1;
    k.entrar([&] { ir_a(7); });
    EXPECT_EQ(st.jugando, 0);
    EXPECT_TRUE(p.s_mina[1].visible && p.salp7.visible && p.char_[7].visible);
}

TEST_F(Vertido, NoPourWithAnEmptyBucketOrOutsideAGame) {
    barril_en(0);
    k.entrar([&] { ir_a(1); });
    EXPECT_TRUE(p.char_[1].visible);
    EXPECT_FALSE(p.salp1.visible);
    EXPECT_TRUE(f.sonidos.empty());
    st.jugando = 0;
    st.placas = 3;
    st.char_pos = 2;
    k.mueve_char();
    EXPECT_TRUE(p.char_[1].visible) << "nothing drawn outside a game";
    EXPECT_EQ(st.placas, 3);
}

TEST_F(Vertido, TheBarrelManWalksHisLapOnEverySecondCall) {
    // A fresh Kelvaro with blanked screens, so the walk starts from its first step.
    Kelvaro nuevo(f);  // from the start of the program, screens blanked
    nuevo.p.do_blanc();
    std::vector<int> lugares;  // where he is seen after each call
    for (int i = 0; i < 18; ++i) {
        nuevo.mueve_tipobarril();
        int visto = -1;
        for (int b = 0; b <= 3; ++b)
            if (nuevo.p.s_barri[b].visible) visto = visto == -1 ? b : 9;
        lugares.push_back(visto);
    }
    // After one call with nothing shown, he moves one place every second call. He stays four calls
    // at position 3 before walking back, then three at position 0.
    EXPECT_EQ(lugares, (std::vector<int>{-1, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 2, 2, 1, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace kel::prueba

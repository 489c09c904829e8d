/*
 * Covers what happens when a fourth drop reaches a full bucket, and where the player and his legs
 * are drawn. Juego supplies the setup (armar), the scripted player (piloto), timed events (en) and
 * the run loop (jugar) over the shared state st, the pictures p and the fake f. A sound hook
 * records pictures at the moment each sound plays.
 */
#include <gtest/gtest.h>

#include "juego.h"

namespace kel::prueba {
namespace {

using Cubo = Juego;

// Runs the overflow test once for each starting upper life count given in the instantiation.
class Desborde : public Juego, public ::testing::WithParamInterface<double> {};

TEST_P(Desborde, TheFourthDropOverflowsWithTheFireOfItsColumn) {
    const double vidas = GetParam();
    armar();
    st.vidas_arriba = vidas;
    std::vector<std::string> cubos;  // the bucket picture at each point
    bool fuego = false;
    f.al_sonar = [&](const FakePlataforma::Sonido& s) {
        // These two sound names mark a scored point and a miss. The bucket picture and column 2's
        // fire are captured at that moment, since both are cleared soon after.
        if (s.archivo == "zt-pst1.dat") cubos.push_back(p.s_placa[3].imagen);
        if (s.archivo == "zt-pse1.dat") fuego = p.fue[2].visible;  // drop 4 is column 2's
    };
    piloto(1000, false);
    // Stop right after the overflow's miss has been dealt with.
    en(740 + 3 * 13 * 220 + 12 * 220 + 2000, [&] { f.terminar(); });
    jugar();
    EXPECT_TRUE(fuego);
    // With three lives only one is lost. With one life the game ends, and the score stays at the
    // three points from before.
    if (vidas == 3) {
        EXPECT_EQ(st.vidas_arriba, 2);
        EXPECT_EQ(cubos, (std::vector<std::string>{"placas1", "placas2", "placas3", ""}))
            << "the overflow still scores, with the empty bucket";
    } else {
        EXPECT_EQ(st.jugando, 0);
        EXPECT_EQ(st.puntos, 3) << "no point for the drop that cost the last life";
    }
}

INSTANTIATE_TEST_SUITE_P(Cubo, Desborde, ::testing::Values(3.0, 1.0));

TEST_F(Cubo, AMoveDuringAnOverflowShowsTheFullBucket) {
    armar(4);
    k.mueve_char();
    st.placas = 3;
    st.gota2 = 5;
    std::string cubo;
    // Scheduled at the current time, so it fires inside the miss pause. Moving there shows the
    // bucket still full before the miss empties it.
    en(f.ahora, [&] {  // handed on by the miss pause before its sound
        ir_a(5);
        cubo = p.s_placa[5].imagen;
    });
    k.entrar([&] { k.ver_gota2_fuego(); });
    EXPECT_EQ(cubo, "placas3");
    EXPECT_EQ(st.placas, 0);
    EXPECT_EQ(st.vidas_arriba, 2);
    EXPECT_TRUE(p.char_[5].visible);
    EXPECT_EQ(p.s_placa[5].imagen, "") << "empty after the miss";
}

TEST_F(Cubo, ThePlayerShowsAtOnePlaceWithHisLegsAtTheWindows) {
    armar(4);
    const struct {
        int pos;
        bool izq, der;
    } casos[] = {{1, true, false}, {2, true, false}, {3, false, false}, {4, false, false},
                 {5, false, false}, {6, false, true}, {7, false, true}};
    for (const auto& c : casos) {
        st.char_pos = c.pos;
        k.mueve_char();
        // Index 0 is excluded from the check, so for every position 1 to 7 exactly that player
        // picture must be visible.
        for (int i = 0; i <= 7; ++i) EXPECT_EQ(p.char_[i].visible && i > 0, i == c.pos) << c.pos;
        EXPECT_EQ(p.s_cizq.visible, c.izq);
        EXPECT_EQ(p.s_cder.visible, c.der);
        EXPECT_EQ(st.char_pos_ant, c.pos);
    }
}

}  // namespace
}  // namespace kel::prueba

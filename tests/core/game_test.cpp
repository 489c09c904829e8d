#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>

#include "juego.h"

namespace kel::prueba {
namespace {

class Partida : public Juego {
protected:
    // Drop starts as (time, column): a tick played while that column's drop
    // is at position 1.
    std::vector<std::pair<std::int64_t, int>> salidas;
    void SetUp() override {
        Juego::SetUp();
        f.ahora = 0;
        f.al_sonar = [this](const FakePlataforma::Sonido& s) {
            const int gotas[4] = {0, st.gota1, st.gota2, st.gota3};
            const char* tic[4] = {"", "zt-ps1.dat", "zt-ps3.dat", "zt-ps2.dat"};
            for (int c = 1; c <= 3; ++c)
                if (s.archivo == tic[c] && gotas[c] == 1) salidas.emplace_back(s.t, c);
        };
    }
};

TEST_F(Partida, DropsStartInTurnEveryThirteenSubSteps) {
    armar();
    piloto(3, false);  // catches the first three and pours none
    jugar();
    ASSERT_GE(salidas.size(), 4u);
    // 300 ms, then the second sub-step at 220 ms each; the first three points
    // keep the wait at 220 ms (219.001 and more round up).
    EXPECT_EQ(salidas[0], std::make_pair(std::int64_t{740}, 2));
    EXPECT_EQ(salidas[1], std::make_pair(std::int64_t{740 + 13 * 220}, 3));
    EXPECT_EQ(salidas[2], std::make_pair(std::int64_t{740 + 26 * 220}, 1));
    for (std::size_t i = 1; i < salidas.size(); ++i)
        EXPECT_EQ(salidas[i].second, salidas[i - 1].second % 3 + 1) << i;
    EXPECT_EQ(st.jugando, 0);
}

TEST_F(Partida, TheFirstDropIsShownAtTheTopOfColumnTwo) {
    armar();
    bool antes = true, despues = false;
    // An event due at the very end of a wait runs after the step it ends.
    en(739, [&] { antes = p.s_gota2[1].visible; });
    en(740, [&] { despues = p.s_gota2[1].visible; });
    en(742, [&] { f.terminar(); });
    EXPECT_FALSE(jugar());
    EXPECT_FALSE(antes);
    EXPECT_TRUE(despues);
}

TEST_F(Partida, ADropTicksAtEachOfItsFourPlacesAndNotWhenItLands) {
    // Column 2's first drop: three waits of 220 ms at each place, then the
    // step that resolves it plays the point instead of a tick.
    armar(4);
    f.sonidos.clear();
    en(3385, [&] { f.terminar(); });
    jugar();
    std::vector<std::tuple<std::int64_t, std::string, bool>> oidos;
    for (const auto& s : f.sonidos) oidos.emplace_back(s.t, s.archivo, s.sonado);
    const std::vector<std::tuple<std::int64_t, std::string, bool>> esperado = {
        {740, "zt-ps3.dat", true},  {1400, "zt-ps3.dat", true}, {2060, "zt-ps3.dat", true},
        {2720, "zt-ps3.dat", true}, {3380, "zt-pst1.dat", true},
    };
    EXPECT_EQ(oidos, esperado);
    EXPECT_EQ(st.puntos, 1);
}

struct Momento {
    std::int64_t t;
    int de, a;
    bool cogida;
};

class PosicionCuatro : public Partida, public ::testing::WithParamInterface<Momento> {};

// Column 2's first drop reaches position 4 at 2720 and is resolved at 3380:
// where the player stands then decides.
TEST_P(PosicionCuatro, LastsThreeWaitsAndTheLastMomentDecides) {
    const Momento c = GetParam();
    armar(c.de);
    bool en_4 = false;
    en(2721, [&] { en_4 = p.s_gota2[4].visible; });
    en(c.t, [&] { ir_a(c.a); });
    en(3385, [&] { f.terminar(); });
    jugar();
    EXPECT_TRUE(en_4);
    EXPECT_FALSE(p.s_gota2[4].visible);
    EXPECT_EQ(st.puntos, c.cogida ? 1 : 0);
    EXPECT_EQ(p.fue[2].visible, !c.cogida);
    EXPECT_EQ(st.vidas_arriba, c.cogida ? 3 : 2);
    EXPECT_EQ(st.placas, c.cogida ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Partida, PosicionCuatro,
                         ::testing::Values(Momento{3379, 4, 3, false}, Momento{3379, 3, 4, true},
                                           Momento{2721, 5, 4, true}, Momento{3380, 4, 5, true},
                                           Momento{3379, 5, 6, false}));

TEST_F(Partida, MovesDuringTheMissSoundAndItsPauseAreDropped) {
    // Column 2's first drop falls past him at 3380; the miss sound follows
    // the 40 ms pause, from 3420 to 3720, then 900 ms of silence to 4620.
    f.duracion["zt-pse1.dat"] = 300;
    armar(3);
    const struct {
        std::int64_t t;
        int paso;
        bool mueve;
    } pulsaciones[] = {
        {3400, -1, true},   // in the 40 ms: handled before the sound starts
        {3500, -1, false}, {3700, +1, false},  // the sound
        {3800, -1, false}, {4200, +1, false}, {4610, -1, false},  // the pause
        {4700, -1, true},  {4750, +1, true},
    };
    std::vector<std::pair<int, int>> vistos;  // where he stood before and after each press
    for (const auto& c : pulsaciones) {
        en(c.t, [&, c] {
            const int antes = st.char_pos;
            if (c.paso < 0) {
                k.bot_left_MouseDown(1, 0, 0, 0);
                k.bot_left_MouseUp(1, 0, 0, 0);
            } else {
                k.bot_right_MouseDown(1, 0, 0, 0);
                k.bot_right_MouseUp(1, 0, 0, 0);
            }
            vistos.emplace_back(antes, st.char_pos);
        });
    }
    en(4800, [&] { f.terminar(); });
    jugar();
    ASSERT_EQ(st.vidas_arriba, 2);
    const auto miss = std::find_if(f.sonidos.begin(), f.sonidos.end(),
                                   [](const FakePlataforma::Sonido& s) { return s.archivo == "zt-pse1.dat"; });
    ASSERT_NE(miss, f.sonidos.end());
    ASSERT_EQ(miss->t, 3420);
    ASSERT_EQ(vistos.size(), std::size(pulsaciones));
    for (std::size_t i = 0; i < vistos.size(); ++i) {
        const auto& c = pulsaciones[i];
        EXPECT_EQ(vistos[i].second, vistos[i].first + (c.mueve ? c.paso : 0)) << "pressed at " << c.t;
    }
    EXPECT_EQ(st.char_pos, 2);
    EXPECT_TRUE(p.char_[2].visible);
}

TEST_F(Partida, MissesMarkTheirScreenAndTheThirdEndsTheGame) {
    st.record_a = 5;
    armar(2);  // stands in the left window: every drop falls past him
    // What the upper screen shows as each miss sound starts: MISS, marks 1..3.
    std::vector<std::array<bool, 4>> antes;
    f.al_sonar = [&](const FakePlataforma::Sonido& s) {
        if (s.archivo == "zt-pse1.dat")
            antes.push_back({p.s_missar.visible, p.s_vidaar[1].visible, p.s_vidaar[2].visible,
                             p.s_vidaar[3].visible});
    };
    jugar();
    const std::vector<std::array<bool, 4>> esperado = {
        {false, false, false, false}, {true, false, false, true}, {true, false, true, true}};
    EXPECT_EQ(antes, esperado);
    EXPECT_EQ(st.jugando, 0);
    EXPECT_EQ(st.fin_juego, 0);
    EXPECT_EQ(st.vidas_arriba, 0);
    EXPECT_EQ(st.vidas_abajo, 3);
    EXPECT_TRUE(p.s_missar.visible);
    EXPECT_FALSE(p.s_missab.visible);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(p.s_vidaar[k].visible);
        EXPECT_FALSE(p.s_vidaab[k].visible);
    }
    // Frozen as at the last miss: column 1's fire, the player in his window.
    EXPECT_TRUE(p.fue[1].visible);
    EXPECT_FALSE(p.fue[2].visible || p.fue[3].visible);
    EXPECT_TRUE(p.char_[2].visible);
    EXPECT_TRUE(f.escritos.empty()) << "0 does not beat the record";
    EXPECT_EQ(st.record_a, 5);
}

}  // namespace
}  // namespace kel::prueba

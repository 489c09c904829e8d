/*
 * Tests how add_point sets the step delay, rolls the score over at 1000, draws the digits and
 * plays its sound, grants the bonus at 300 and copes with fractional values. The fixture starts a
 * game, and hasta scores points one call at a time, noting st.velocidad after each so the delay
 * can be checked point by point.
 */
#include <gtest/gtest.h>

#include <map>

#include "juego.h"

namespace kel::prueba {
namespace {

class Puntos : public Juego {
protected:
    void SetUp() override {
        Juego::SetUp();
        armar();
    }
    // Scores points up to `hasta`, noting the delay after each.
    std::map<int, double> hasta(int puntos) {
        std::map<int, double> retardo;
        for (int n = 1; n <= puntos; ++n) {
            k.entrar([&] { k.add_point(0); });
            // Each call runs inside entrar, so the point's sound and any pause play out before the
            // delay is read.
            retardo[n] = st.velocidad;
        }
        return retardo;
    }
};

TEST_F(Puntos, StepDelayFollowsTheScore) {
    const auto retardo = hasta(999);
    const std::map<int, double> tabla = {
        {1, 219.667},   {2, 219.334},   {10, 216.670},  {29, 210.343},  {30, 210},   {99, 210},
        {100, 220},     {101, 219.334}, {129, 200.686}, {130, 200},     {199, 200},  {200, 220},
        {201, 219.001}, {229, 191.029}, {230, 170},     {299, 170},     {300, 190},  {329, 161.029},
        {330, 160},     {399, 160},     {400, 180},     {430, 150},     {499, 150},  {500, 170},
        {600, 160},     {700, 150},     {800, 140},     {900, 130},     {929, 101.029}, {930, 100},
        {999, 100},
    };
    // A tolerance of 0.0005 covers the table's three decimal places.
    for (const auto& [puntos, ms] : tabla) EXPECT_NEAR(retardo.at(puntos), ms, 0.0005) << puntos;
    // For every hundred from 200 to 900, each of its first 29 points lowers the delay by 0.999.
    // For example, 220 at 200 falls to 191.029 at 229, and 230 then jumps to 170.
    for (int h = 200; h <= 900; h += 100)
        for (int n = 0; n <= 29; ++n)
            EXPECT_NEAR(retardo.at(h + n), retardo.at(h) - n * 0.999, 1e-9) << h + n;
    EXPECT_EQ(st.puntos_tope, 0);
    EXPECT_EQ(st.txt_hora, "999");
}

// The 1001st call scores 1 again, with the first point's delay and a ramp step of 0.333, and
// puntos_tope marks the rollover.
TEST_F(Puntos, RollsOverAtTheThousandth) {
    hasta(1001);
    EXPECT_EQ(st.puntos, 1);
    EXPECT_EQ(st.puntos_tope, 1);
    EXPECT_NEAR(st.velocidad, 219.667, 0.0005);
    EXPECT_EQ(st.rampa_paso, 0.333);
}

TEST_F(Puntos, ZeroAfterTheRollover) {
    hasta(1000);
    EXPECT_EQ(st.puntos, 0);
    EXPECT_EQ(st.velocidad, 220);
    EXPECT_EQ(st.rampa, 0);
    EXPECT_EQ(st.txt_hora, "000");
    // After the rollover the hundreds digit shows no picture, while the units read digit0.
    EXPECT_FALSE(p.digit[2].visible && !p.digit[2].imagen.empty());
    EXPECT_EQ(p.digit[3].imagen, "digit0");
}

TEST_F(Puntos, FirstPointDrawsAndSounds) {
    k.entrar([&] { k.add_point(0); });
    EXPECT_EQ(p.digit[3].imagen, "digit1");
    EXPECT_TRUE(p.digit[1].imagen.empty());
    // With argument 0 the sound played in mode 3, and with 1 in mode 2.
    EXPECT_EQ(f.sonidos.back().modo, 3);
    k.entrar([&] { k.add_point(1); });
    EXPECT_EQ(f.sonidos.back().modo, 2);
    EXPECT_EQ(p.digit[3].imagen, "digit2");
}

// hasta(299) followed by hasta(300) crosses 300 once. Nine bonus sounds play only when fewer than
// three lives are left.
TEST_F(Puntos, MissesClearedBonusOnlyBelowThreeLives) {
    const struct {
        double vidas;
        int bonos_300;
    } casos[] = {{3, 0}, {2, 1}, {1, 1}};
    for (const auto& c : casos) {
        armar();
        st.vidas = c.vidas;
        f.sonidos.clear();
        f.duracion["zt-qbl4.dat"] = 120;
        hasta(299);
        const std::int64_t antes = f.ahora;
        hasta(300);
        int bonos = 0;
        for (const auto& s : f.sonidos) bonos += s.archivo == "zt-qbl4.dat";
        EXPECT_EQ(bonos, 9 * c.bonos_300) << c.vidas;
        EXPECT_EQ(st.vidas, 3);
        EXPECT_FALSE(p.miss.visible);
        if (c.bonos_300) {
            // 50 + 9 * (200 + 120) = 2930 ms, with the bonus sound's length set to 120.
            EXPECT_EQ(f.ahora - antes, 50 + 9 * (200 + 120));
            EXPECT_FALSE(p.angel[1].visible || p.angel[2].visible || p.angel[3].visible);
        }
        // 700 more calls from 599 pass the rollover and stop at 299, so no second bonus is
        // expected.
        hasta(700);  // already back at three: no second bonus
        int despues = 0;
        for (const auto& s : f.sonidos) despues += s.archivo == "zt-qbl4.dat";
        EXPECT_EQ(despues, bonos);
    }
}

TEST_F(Puntos, BonusBlinksTheMarks) {
    st.vidas = 1;
    hasta(299);
    std::vector<std::pair<bool, bool>> parpadeo;
    f.al_sonar = [&](const FakePlataforma::Sonido& s) {
        if (s.archivo == "zt-qbl4.dat") parpadeo.emplace_back(p.miss.visible, p.angel[2].visible);
    };
    hasta(300);
    ASSERT_EQ(parpadeo.size(), 9u);
    // The first bonus sound plays with the miss mark hidden. After that, the miss mark and angel 2
    // are shown together on odd sounds and hidden on even ones.
    EXPECT_FALSE(parpadeo[0].first);
    for (std::size_t i = 1; i < 9; ++i)  // what the blink before each sound left
        EXPECT_EQ(parpadeo[i], std::make_pair(i % 2 == 1, i % 2 == 1)) << i;
}

// 499.5 plus 1 gives 500.5, which is written as 501. The delay stays at 50.5 because 500.5 matches
// no step of the delay rule.
TEST_F(Puntos, CheatValuesWithFractionsKeepWorking) {
    st.puntos = 499.5;
    st.velocidad = 50.5;
    k.entrar([&] { k.add_point(0); });
    EXPECT_EQ(st.puntos, 500.5);
    EXPECT_EQ(st.txt_hora, "501");
    EXPECT_EQ(p.digit[1].imagen, "digit5");
    EXPECT_EQ(p.digit[3].imagen, "digit1");
    EXPECT_EQ(st.velocidad, 50.5);  // no rule for 500.5
}

}  // namespace
}  // namespace kel::prueba

// Clock mode: the time of day, the alarm time while TIME is held, the tick
// and the demo scripts behind it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "fake/fake_platform.h"
#include "kelvaro.h"

namespace kel::prueba {
namespace {

// A handheld on the fake platform, not yet started. f is declared before k because k is built from
// f and members are built in declaration order. st and p are references into k, so tests read and
// set its state and screen directly.
struct Mano {
    FakePlataforma f;
    Kelvaro k{f};
    Estado& st = k.st;
    Pantalla& p = k.p;

    // The caller's settings replace whatever the platform held, then "General/Viewed" is forced to
    // "1" over any value the caller gave. Form_Load runs inside entrar like every other handler.
    void arrancar(std::map<std::string, std::string> ajustes = {}) {
        f.ajustes = std::move(ajustes);
        f.ajustes["General/Viewed"] = "1";
        k.entrar([&] { k.Form_Load(); });
    }
    // Schedules a press (baja true) or a release of the TIME button at time t on the platform's
    // clock. It runs through entrar, as the window would run it.
    void time(std::int64_t t, bool baja) {
        f.en(t, [this, baja] {
            k.entrar([&] {
                if (baja) k.bot_func_t_MouseDown(1, 0, 0, 0);
                else k.bot_func_t_MouseUp(1, 0, 0, 0);
            });
        });
    }
    // What the digit field reads: "1 2:0 5 P" style, blanks where hidden.
    std::string digitos() const {
        // Worked case: at 10:09 AM, digit[0] is seen and gives "1". digit[1] matches i_digi[0] and
        // gives "0", then ":", "0", "9" and "AM", so the result is "10:09AM". v stays -1 when no
        // image matches and the last match wins. Index 11 is read as a blank cell.
        std::string s;
        s += visto(p.digit[0]) ? "1" : " ";
        for (int d = 1; d <= 3; ++d) {
            int v = -1;
            for (int g = 0; g <= 11; ++g)
                if (p.digit[d].imagen == p.i_digi[g].imagen) v = g;
            s += !visto(p.digit[d]) || v == 11 || v < 0 ? ' ' : static_cast<char>('0' + v);
            if (d == 1) s += visto(p.points) ? ':' : ' ';
        }
        s += visto(p.ampm) ? (p.ampm.imagen == p.i_ampm[1].imagen ? "PM" : "AM") : "  ";
        return s;
    }
};

// Each test gets a fresh Mano that is not started. TwelveHourClock calls mostrar_hora without
// Form_Load.
struct Reloj : ::testing::Test, Mano {};

TEST_F(Reloj, TwelveHourClock) {
    const struct {
        HoraDelDia hora;
        const char* txt;
        const char* ampm;
        const char* digitos;
    } casos[] = {
        {{0, 5, 0, 0}, "12:05", "AM", "12:05AM"},  {{12, 30, 0, 0}, "12:30", "PM", "12:30PM"},
        {{13, 7, 0, 0}, "01:07", "PM", " 1:07PM"}, {{11, 59, 59, 0}, "11:59", "AM", "11:59AM"},
        {{23, 0, 0, 0}, "11:00", "PM", "11:00PM"},
    };
    // Sets the platform's time of day and draws it directly. For 13:07 the text is "01:07", but
    // the field reads " 1:07PM" because a hour-tens digit of 0 is hidden.
    for (const auto& c : casos) {
        f.hora = c.hora;
        k.mostrar_hora();
        EXPECT_EQ(st.txt_hora, c.txt);
        EXPECT_EQ(st.txt_ampm, c.ampm);
        EXPECT_EQ(digitos(), c.digitos) << c.txt;
    }
}

TEST_F(Reloj, AlarmTimeWhileTimeIsHeld) {
    const struct {
        const char *hora, *minuto, *digitos;
    } casos[] = {
        {"", "", "12:00AM"},     {"0", "0", "12:00AM"},     {"12", "0", "12:00PM"},
        {"23", "59", "11:59PM"}, {"24", "60", "12:00AM"},   {"-1", "5", "12:05AM"},
        // A fraction shows the whole part; a minute above 59 was set to 0.
        {"9", "7", " 9:07AM"},   {"7.5", "30.9", " 7:30AM"}, {"12.99", "59.5", "12:00PM"},
    };
    for (const auto& c : casos) {
        // Each case needs its own start-up, because the alarm settings are passed to arrancar
        // before Form_Load runs.
        Mano r;
        r.arrancar({{"Alarm/Hora", c.hora}, {"Alarm/Minuto", c.minuto}});
        r.time(2000, true);
        std::string mientras;
        // TIME has been held since 2000, so more than a minute passes before this read, and the
        // alarm time must still be on the digits.
        r.f.en(65000, [&] { mientras = r.digitos(); });  // held across minutes
        r.time(66000, false);
        r.f.correr(66500);
        EXPECT_EQ(mientras, c.digitos) << c.hora << ":" << c.minuto;
        // Let go, the time of day comes back at once.
        EXPECT_EQ(r.digitos(), "10:10AM");
        EXPECT_FALSE(visto(r.p.bombero));
    }
}

TEST_F(Reloj, AlarmHoursEitherSideOfNoon) {
    const struct {
        const char *hora, *minuto, *digitos;
    } casos[] = {
        {"11", "45", "11:45AM"}, {"12", "5", "12:05PM"}, {"13", "20", " 1:20PM"}, {"1", "0", " 1:00AM"},
    };
    for (const auto& c : casos) {
        Mano r;
        r.arrancar({{"Alarm/Hora", c.hora}, {"Alarm/Minuto", c.minuto}});
        r.time(2000, true);
        std::string mientras;
        r.f.en(2100, [&] { mientras = r.digitos(); });
        r.f.correr(2200);
        EXPECT_EQ(mientras, c.digitos) << c.hora << ":" << c.minuto;
    }
}

// The wrapper counts only ticks that begin while viendo_alarma is 1. For each one it notes whether
// barril_paso or any of the four demo counters moved. TIME is held from 1000 to 11000 and ticks
// fall every 988 ms, at 1976 through 10868, so there are 10 held ticks.
TEST_F(Reloj, TheBarrelManAndTheDemoStepOnEveryTickWhileTimeIsHeld) {
    arrancar();
    int tics = 0, barril = 0, demo = 0;
    const auto contadores = [&] { return std::array{st.demo_c1, st.demo_c2, st.demo_c3, st.demo_c4}; };
    // The original handler is kept so the real tick still runs. sujeto and the old values are read
    // before it, so a tick is judged by the state it started in.
    const auto tic = f.al_tic;
    f.al_tic = [&] {
        const bool sujeto = st.viendo_alarma == 1;
        const int paso = st.barril_paso;
        const auto antes = contadores();
        tic();
        if (!sujeto) return;
        ++tics;
        barril += st.barril_paso != paso;
        demo += contadores() != antes;
    };
    time(1000, true);
    std::string mientras;
    f.en(10900, [&] { mientras = digitos(); });
    time(11000, false);
    f.correr(11500);
    EXPECT_EQ(tics, 10);
    EXPECT_EQ(barril, tics) << "mueve_tipobarril on every tick";
    EXPECT_EQ(demo, tics) << "a demo step on every tick";
    EXPECT_EQ(mientras, "12:00AM") << "the alarm time stays while held";
}

// Press times: 1000 is accepted. 1100 is only 100 ms later, so the digits keep the time of day,
// 10:09AM. 1190 is 190 ms after 1000, so the alarm is drawn. 1220 is only 30 ms after that, but
// the right button was released at 1210, so it is drawn again.
TEST_F(Reloj, AlarmDrawnAtMostEvery190msUnlessAMoveButtonWasLetGo) {
    arrancar({{"Alarm/Hora", "18"}});
    time(1000, true);
    time(1050, false);
    time(1100, true);  // 100 ms after the accepted one: held back
    std::string segunda;
    f.en(1150, [&] { segunda = digitos(); });
    time(1160, false);
    time(1190, true);  // 190 ms after it: drawn
    std::string tercera;
    f.en(1195, [&] { tercera = digitos(); });
    time(1200, false);
    f.en(1210, [&] { k.entrar([&] { k.bot_right_MouseUp(1, 0, 0, 0); }); });
    time(1220, true);  // only 30 ms later, but a move button was let go
    std::string cuarta;
    f.en(1225, [&] { cuarta = digitos(); });
    f.correr(1300);
    EXPECT_EQ(segunda, "10:09AM");
    EXPECT_EQ(tercera, " 6:00PM");
    EXPECT_EQ(cuarta, " 6:00PM");
}

TEST_F(Reloj, AnEarlyFirstTimePressIsNotHeldBack) {
    // The wait clock starts near 0: a first press 100 ms in still draws.
    arrancar({{"Alarm/Hora", "18"}});
    time(100, true);
    f.correr(150);
    EXPECT_EQ(digitos(), " 6:00PM");
}

TEST_F(Reloj, ANewMinuteReachesTheDigitsWithinOneTick) {
    // The minute changes at 500 ms, but the digits change only on a tick. The first tick is at
    // 988, so at 987 they still read 10:09 and at 988 they read 10:10.
    f.hora = {10, 9, 59, 500};  // the minute turns 500 ms in
    arrancar();
    EXPECT_EQ(digitos(), "10:09AM");
    f.correr(987);
    EXPECT_EQ(digitos(), "10:09AM");
    f.correr(988);
    EXPECT_EQ(digitos(), "10:10AM");
}

TEST_F(Reloj, AnHourOfClockMode) {
    arrancar();
    int pasos = 0;
    const auto tic = f.al_tic;
    f.al_tic = [&] {
        const int antes = st.barril_paso;
        tic();
        pasos += antes == 1;
    };
    // One hour at 988 ms per tick gives 3600000 / 988 = 3643 ticks by integer division. pasos
    // counts the ticks that began with barril_paso at 1, and (3643 + 1) / 2 = 1822 are expected.
    // The clock moves from 10:09 to 11:09.
    f.correr(3600 * 1000);
    EXPECT_EQ(f.tics, 3600 * 1000 / 988);
    // He steps on every second tick (start-up ran one tick of its own).
    EXPECT_EQ(pasos, (f.tics + 1) / 2);
    EXPECT_EQ(digitos(), "11:09AM");
    // Nothing of the demo or the player ever shows.
    for (int c = 1; c <= 7; ++c) EXPECT_FALSE(visto(p.char_[c]));
}

TEST_F(Reloj, TicksRunInsideModalBoxesInClockMode) {
    arrancar();
    // The platform stays 5000 ms inside the box msg_beta opens. At 988 ms per tick that holds 5
    // ticks, since 5 × 988 = 4940.
    f.en_caja_ms = 5000;
    k.entrar([&] { k.msg_beta(); });
    EXPECT_EQ(f.tics, 5);
    EXPECT_EQ(digitos(), "10:09AM");
}

// The demo: nothing of it is seen, but its scripts run as the handheld's do.
struct Demo : ::testing::Test, Mano {
    // Each demo test starts from a started handheld, then sets the counters by hand.
    void SetUp() override { arrancar(); }
    void contadores(int a, int b, int c, int d) {
        st.demo_c1 = a, st.demo_c2 = b, st.demo_c3 = c, st.demo_c4 = d;
    }
    // Runs one demo step and returns the four counters after it.
    std::array<int, 4> paso() {
        k.demo();
        return {st.demo_c1, st.demo_c2, st.demo_c3, st.demo_c4};
    }
    // Sets a known picture before a step: all of tipo[1..21] hidden, both tip_bal shown, muerto[3]
    // and muerto[4] hidden. Any change a step makes can then be checked.
    void limpiar() {
        for (int i = 1; i <= 21; ++i) p.tipo[i].visible = false;
        p.tip_bal[1].visible = p.tip_bal[2].visible = true;
        p.muerto[3].visible = p.muerto[4].visible = false;
    }
};

TEST_F(Demo, PresetOneJoinsTheLoopAfterTheIntro) {
    contadores(4, 14, 14, 14);
    limpiar();
    EXPECT_EQ(paso(), (std::array<int, 4>{5, 15, 15, 15}));
    EXPECT_TRUE(p.tipo[16].visible);
    EXPECT_TRUE(p.tipo[6].visible);
    EXPECT_EQ(st.char_pos, 2);
    // Walker C runs 15, 16 below its loop, then 17..26.
    EXPECT_EQ(paso()[3], 16);
    EXPECT_EQ(paso()[3], 17);
}

TEST_F(Demo, PresetFourWrapsTwoCountersAtOnce) {
    contadores(11, 11, 31, 21);
    limpiar();
    EXPECT_EQ(paso(), (std::array<int, 4>{2, 12, 12, 22}));
    EXPECT_TRUE(p.tipo[13].visible);
    EXPECT_TRUE(p.tipo[3].visible);
    EXPECT_FALSE(p.tip_bal[2].visible);
    EXPECT_EQ(st.char_pos, 2);
}

TEST_F(Demo, IntroFromZeroAndTheJumpAfterIt) {
    contadores(0, 0, 0, 0);
    limpiar();
    p.tip_bal[1].visible = false;
    // From all zeros, one step puts every counter at 41. From all at 63, one step wraps them to 5,
    // 15, 15, 15, the same result as preset one's step.
    EXPECT_EQ(paso(), (std::array<int, 4>{41, 41, 41, 41}));
    EXPECT_TRUE(p.tip_bal[1].visible);
    EXPECT_EQ(st.char_pos, 1);
    contadores(63, 63, 63, 63);
    EXPECT_EQ(paso(), (std::array<int, 4>{5, 15, 15, 15}));
}

TEST_F(Demo, NoStepChangesASeenSegmentAndTheCountersStayInTheTables) {
    std::vector<bool> antes;
    for (const Segmento* s : p.orden) antes.push_back(visto(*s));
    const std::array<int, 4> inicios[] = {{0, 0, 0, 0},     {4, 14, 14, 14}, {1, 11, 11, 21},
                                          {10, 10, 30, 20}, {11, 11, 31, 21}, {9, 19, 19, 19}};
    // Each of the six starts runs 200 steps. After every step the first counter must be at least 1
    // and all four at most 63.
    for (const auto& c : inicios) {
        contadores(c[0], c[1], c[2], c[3]);
        for (int n = 0; n < 200; ++n) {
            k.demo();
            const auto paso_c = std::array<int, 4>{st.demo_c1, st.demo_c2, st.demo_c3, st.demo_c4};
            ASSERT_GE(paso_c[0], 1);
            for (int i = 0; i < 4; ++i) ASSERT_LE(paso_c[i], 63);
        }
    }
    std::vector<bool> despues;
    for (const Segmento* s : p.orden) despues.push_back(visto(*s));
    // visto is what the screen shows. The demo may change visibility flags, but no segment in
    // p.orden may look different after all the steps.
    EXPECT_EQ(antes, despues);
}

}  // namespace
}  // namespace kel::prueba

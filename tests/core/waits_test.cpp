/*
 * Exercises the program's waits and sound routines on the Juego fixture, whose fake platform f
 * runs a virtual clock and scripted events posted with en. esperar dispatches events while it
 * waits, ends at the shared start st.t_inicio plus its length, and rounds fractions up. pausa
 * blocks without dispatching. The sound routines pick a file and a mode and set st.sonido_en_curso
 * during the request; in mode 2 they hold the clock for the sound's length.
 */
#include <gtest/gtest.h>

#include "juego.h"

namespace kel::prueba {
namespace {

using Esperas = Juego;

TEST_F(Esperas, ZeroReturnsAtOnceAndFractionsRoundUp) {
    f.ahora = 1000;
    // A pending event at 1000 shows that waits of zero or less neither dispatch nor move the
    // clock.
    en(1000, [] {});
    const int despachos = f.despachos;
    k.esperar(0);
    k.esperar(-5);
    EXPECT_EQ(f.despachos, despachos);
    EXPECT_EQ(f.pendientes(), 1u);
    EXPECT_EQ(f.ahora, 1000);
    // 219.667 rounds up to 220 and ends at 1220; 218.668 rounds to 219 and ends at 1439; t_inicio
    // keeps 1220, the start of the last wait.
    k.esperar(219.667);
    EXPECT_EQ(f.ahora, 1220);
    k.esperar(218.668);
    EXPECT_EQ(f.ahora, 1439);
    EXPECT_EQ(st.t_inicio, 1220);
}

TEST_F(Esperas, ANestedWaitMovesTheEndOfTheInterruptedOne) {
    f.ahora = 0;
    std::int64_t fin_anidada = -1;
    // The nested wait at 100 resets the shared start to 100, so the outer 220 ms wait ends at 100
    // + 220 = 320 instead of 220.
    en(100, [&] {
        k.esperar(50);
        fin_anidada = f.ahora;
    });
    k.esperar(220);
    EXPECT_EQ(fin_anidada, 150);
    EXPECT_EQ(f.ahora, 320);
}

TEST_F(Esperas, AHandlerThatHoldsTheWindowDelaysTheEnd) {
    f.ahora = 0;
    // The handler runs past the 220 ms end; the wait returns as soon as the handler does, at 900.
    en(200, [&] { f.pausa_hasta(900); });  // a message box open until 900
    k.esperar(220);
    EXPECT_EQ(f.ahora, 900);
}

TEST_F(Esperas, BlockingPausesDispatchNothing) {
    f.ahora = 0;
    bool corrido = false;
    en(100, [&] { corrido = true; });
    // pausa moves the clock to 300 without running the event due at 100 and without touching
    // t_inicio.
    k.pausa(300);
    EXPECT_FALSE(corrido);
    EXPECT_EQ(f.ahora, 300);
    EXPECT_EQ(st.t_inicio, 0);
    k.despachar();
    EXPECT_TRUE(corrido);
}

TEST_F(Esperas, LifeLostSoundRefusesMovesFromTheSoundOnly) {
    f.ahora = 0;
    f.duracion["zt-pse1.dat"] = 300;
    struct Visto {
        std::int64_t llega, atendido;
        int sonido_en_curso;
    };
    std::vector<Visto> vistos;
    // The sound runs from 40 to 340, the pause from 340 to 1240.
    for (std::int64_t t : {0, 20, 50, 500, 1239, 1240}) {
        en(t, [&, t] { vistos.push_back({t, f.ahora, st.sonido_en_curso}); });
    }
    k.snd_perder_vida();
    EXPECT_EQ(f.ahora, 1240);
    EXPECT_EQ(st.sonido_en_curso, 0);
    const std::vector<std::tuple<std::int64_t, std::int64_t, int>> esperado = {
        {0, 0, 0}, {20, 40, 0}, {50, 340, 1}, {500, 1240, 1}, {1239, 1240, 1}, {1240, 1240, 1}};
    ASSERT_EQ(vistos.size(), esperado.size());
    for (std::size_t i = 0; i < vistos.size(); ++i)
        EXPECT_EQ(std::make_tuple(vistos[i].llega, vistos[i].atendido, vistos[i].sonido_en_curso),
                  esperado[i]);
    EXPECT_EQ(st.t_inicio, 0) << "only the 40 ms pause writes the shared start";
    EXPECT_EQ(f.sonidos.back().modo, 2);
}

TEST_F(Esperas, SoundRoutinesPlayTheirFileInTheirMode) {
    const struct {
        void (Kelvaro::*rutina)();
        const char* archivo;
        int modo;
    } casos[] = {
        {&Kelvaro::snd_gota1, "zt-ps1.dat", 0x13},     {&Kelvaro::snd_gota2, "zt-ps3.dat", 0x13},
        {&Kelvaro::snd_gota3, "zt-ps2.dat", 0x13},     {&Kelvaro::snd_point, "zt-pst1.dat", 3},
        {&Kelvaro::snd_point_wait, "zt-pst1.dat", 2}, {&Kelvaro::snd_clear_miss, "zt-qbl4.dat", 2},
    };
    for (const auto& c : casos) {
        f.ahora += 1000;  // nothing plays any more
        int en_curso = -1;
        // Captures the flag while the request is being made, to check it is 1 then and back to 0
        // afterwards.
        f.al_sonar = [&](const FakePlataforma::Sonido&) { en_curso = st.sonido_en_curso; };
        (k.*c.rutina)();
        ASSERT_FALSE(f.sonidos.empty());
        EXPECT_EQ(f.sonidos.back().archivo, c.archivo);
        EXPECT_EQ(f.sonidos.back().modo, c.modo);
        EXPECT_EQ(st.snd_flags, c.modo);
        EXPECT_EQ(en_curso, 1);
        EXPECT_EQ(st.sonido_en_curso, 0);
    }
    EXPECT_EQ(st.dir_datos + "x", "/kel/x");
}

TEST_F(Esperas, TicksNeverCutAPointSoundButAPointCutsATick) {
    // The point sound lasts 100 ms and plays in mode 3, in the background.
    f.duracion["zt-pst1.dat"] = 100;
    k.snd_point();
    f.ahora += 50;
    k.snd_gota1();  // dropped, not queued
    f.ahora += 60;
    k.snd_gota2();  // the point sound has ended
    k.snd_point();  // cuts the tick off
    // Only the tick dropped at 50 is missing from what played.
    EXPECT_EQ(f.sonados(), (std::vector<std::string>{"zt-pst1.dat", "zt-ps3.dat", "zt-pst1.dat"}));
}

TEST_F(Esperas, AMissingSoundIsSilenceAndTakesNoTime) {
    f.faltan = {"zt-pse1.dat", "zt-pst1.dat"};
    f.ahora = 0;
    k.snd_point_wait();
    EXPECT_EQ(f.ahora, 0);
    k.snd_perder_vida();
    // Both files are missing, so only the pauses take time: 40 + 900 = 940 ms, and no message box
    // reports the missing files.
    EXPECT_EQ(f.ahora, 940);
    EXPECT_TRUE(f.sonados().empty());
    EXPECT_TRUE(f.mensajes.empty());
}

}  // namespace
}  // namespace kel::prueba

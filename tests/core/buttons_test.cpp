// The pictured buttons: the modes they move the handheld between, driven by
// scripted presses on the virtual clock.
#include <gtest/gtest.h>

#include "fake/fake_platform.h"
#include "kelvaro.h"

namespace kel::prueba {
namespace {

// The handheld's modes as the test tells them apart from its state.
enum Modo { reloj, time_pulsado, armado, esperando, jugando, fin };
// Indexed by Modo, so the names follow the enum's order.
const char* nombre(Modo m) {
    static const char* n[] = {"clock", "TIME held", "armed", "start waiting", "playing", "game over"};
    return n[m];
}

// izq_baja is a whole press of LEFT, down and up at once.
enum Evento { a_baja, a_sube, t_baja, t_sube, izq_baja };

// A started handheld with a record of 57, and its buttons.
struct Aparato {
    FakePlataforma f;
    // Built on the fake platform, whose virtual clock runs every scheduled handler.
    Kelvaro k{f};
    Estado& st = k.st;
    Pantalla& p = k.p;

    Aparato() {
        // Viewed already set, so Form_Load shows no notice box.
        f.ajustes["General/Viewed"] = "1";
        f.ajustes["HiScores/GameA"] = "57";
        // Form_Load runs inside entrar like any other handler.
        k.entrar([&] { k.Form_Load(); });
    }
    // Schedules `h` at virtual time `t`, run through entrar as a real event would be.
    void en(std::int64_t t, std::function<void()> h) {
        f.en(t, [this, h] { k.entrar(h); });
    }
    // A scripted button event at `t`; it runs when the virtual clock reaches `t`.
    void pulsar(std::int64_t t, Evento e) {
        en(t, [this, e] {
            switch (e) {
                case a_baja: k.bot_func_a_MouseDown(1, 0, 0, 0); break;
                case a_sube: k.bot_func_a_MouseUp(1, 0, 0, 0); break;
                case t_baja: k.bot_func_t_MouseDown(1, 0, 0, 0); break;
                case t_sube: k.bot_func_t_MouseUp(1, 0, 0, 0); break;
                case izq_baja:
                    k.bot_left_MouseDown(1, 0, 0, 0);
                    k.bot_left_MouseUp(1, 0, 0, 0);
                    break;
            }
        });
    }
    // The order of the checks decides: a running game wins over a waiting start, which wins over a
    // held GAME A, and anything with the clock off and no button held counts as game over.
    Modo modo() const {
        if (st.jugando) return jugando;
        if (st.game_a_espera) return esperando;
        if (st.modo_reloj == 0 && st.bot_a_pulsado) return armado;
        if (st.modo_reloj && st.time_apretado && st.bot_t_pulsado && st.viendo_alarma) return time_pulsado;
        if (st.modo_reloj) return reloj;
        return fin;
    }
    // Brings the handheld into `m` by its buttons; returns when it holds.
    std::int64_t llevar_a(Modo m) {
        switch (m) {
            case reloj: return 1000;
            case time_pulsado: pulsar(1000, t_baja); return 1100;
            case armado: pulsar(1000, a_baja); return 1100;
            case esperando:
                pulsar(1000, t_baja);
                pulsar(1050, a_baja);
                pulsar(1100, a_sube);
                return 1200;
            case jugando:
                pulsar(1000, a_baja);
                pulsar(1100, a_sube);
                return 2000;
            // The game is left to run with one life above until 30000, by when it has ended.
            case fin:
                // He stands in the left window with one life left above.
                pulsar(1000, a_baja);
                pulsar(1010, izq_baja);
                pulsar(1020, izq_baja);
                pulsar(1100, a_sube);
                en(1200, [this] { st.vidas_arriba = 1; });
                return 30000;
        }
        return 0;
    }
};

// The fixture's own Aparato serves the single-scenario tests; the table test makes a fresh one per
// case.
struct Botones : ::testing::Test, Aparato {};

struct Caso {
    Modo desde;
    Evento evento;
    Modo hasta;
};

// Each row brings a fresh handheld into its mode, applies one event and reads the mode 60 ms
// later.
TEST_F(Botones, TransitionTable) {
    // The mode a little after the event, for every mode and button event.
    const Caso tabla[] = {
        {reloj, a_baja, armado},          {time_pulsado, a_baja, armado},
        {armado, a_baja, armado},         {esperando, a_baja, esperando},
        {jugando, a_baja, jugando},       {fin, a_baja, armado},
        {reloj, a_sube, reloj},           {time_pulsado, a_sube, time_pulsado},
        {armado, a_sube, jugando},        {esperando, a_sube, esperando},
        {jugando, a_sube, jugando},       {fin, a_sube, fin},
        {reloj, t_baja, time_pulsado},    {time_pulsado, t_baja, time_pulsado},
        {armado, t_baja, armado},         {esperando, t_baja, esperando},
        {jugando, t_baja, jugando},       {fin, t_baja, time_pulsado},
        {reloj, t_sube, reloj},           {time_pulsado, t_sube, reloj},
        {armado, t_sube, armado},         {esperando, t_sube, jugando},
        {jugando, t_sube, jugando},       {fin, t_sube, fin},
        {reloj, izq_baja, reloj},         {time_pulsado, izq_baja, time_pulsado},
        {armado, izq_baja, armado},       {esperando, izq_baja, esperando},
        {jugando, izq_baja, jugando},     {fin, izq_baja, fin},
    };
    for (const Caso& c : tabla) {
        Aparato b;
        const std::int64_t t = b.llevar_a(c.desde);
        Modo antes = reloj, despues = reloj;
        int pos_antes = 0, pos_despues = 0;
        bool tic_antes = false, tic_despues = false;
        // The mode just before the event proves the row started where it says.
        b.en(t - 1, [&] { antes = b.modo(), pos_antes = b.st.char_pos, tic_antes = b.f.tic_activo; });
        b.pulsar(t, c.evento);
        b.en(t + 60, [&] { despues = b.modo(), pos_despues = b.st.char_pos, tic_despues = b.f.tic_activo; });
        // Ending at t + 61 stops the run before t + 100, so nothing after the reading changes the
        // state.
        b.en(t + 61, [&] { b.f.terminar(); });
        b.f.correr(t + 100);
        // The event is printed as its enum number.
        const std::string que = std::string(nombre(c.desde)) + " + event " + std::to_string(c.evento);
        // ASSERT stops the case when llevar_a did not reach the mode; the rest would test the
        // wrong thing.
        ASSERT_EQ(antes, c.desde) << que;
        EXPECT_EQ(despues, c.hasta) << que << ": " << nombre(despues);
        // The tick runs exactly in clock mode.
        EXPECT_EQ(tic_despues, b.st.modo_reloj == 1) << que;
        // Only LEFT is checked for movement.
        if (c.evento != izq_baja) continue;
        // LEFT moves him wherever no clock runs; a running game draws him.
        const bool mueve = c.desde != reloj && c.desde != time_pulsado;
        // Example: from armed at position 2, LEFT leaves him at 1.
        EXPECT_EQ(pos_despues, mueve ? pos_antes - 1 : pos_antes) << que;
        if (c.desde == jugando) {
            EXPECT_TRUE(b.p.char_[pos_despues].visible) << que;
        }
        if (c.desde == armado) {
            // Armed, he moves but is not drawn.
            EXPECT_FALSE(b.p.char_[pos_despues].visible) << que;
        }
        (void)tic_antes;
    }
}

// GAME A held shows the stored record with the tick off; its release starts a game that shows 0.
TEST_F(Botones, GameAShowsTheRecordWhileHeldAndStartsOnRelease) {
    pulsar(1000, a_baja);
    std::string digitos;
    bool visto_tic = true;
    en(1500, [&] {
        digitos = p.digit[1].imagen + "|" + p.digit[2].imagen + "|" + p.digit[3].imagen;
        visto_tic = f.tic_activo;
    });
    pulsar(2000, a_sube);
    bool juega = false;
    std::string cero;
    en(2100, [&] { juega = st.jugando == 1, cero = p.digit[3].imagen; });
    en(2101, [&] { f.terminar(); });
    f.correr(3000);
    // Digits 2 and 3 show the 5 and 7 of the stored record 57.
    EXPECT_EQ(digitos, p.i_digi[11].imagen + "|" + p.i_digi[5].imagen + "|" + p.i_digi[7].imagen);
    EXPECT_FALSE(visto_tic);
    EXPECT_TRUE(juega);
    EXPECT_EQ(cero, p.i_digi[0].imagen);
}

// GAME A pressed and released while TIME is held does not start a game until TIME is released.
TEST_F(Botones, GameAReleasedWhileTimeIsHeldWaitsForTime) {
    pulsar(1000, t_baja);
    pulsar(1100, a_baja);
    pulsar(1200, a_sube);
    bool espera = false;
    int jugando_a_los_5s = -1;
    en(5000, [&] { espera = st.game_a_espera == 1, jugando_a_los_5s = st.jugando; });
    int tics_antes = 0, tics_en_espera = 0;
    // Ticks are counted from 1300 to 6000, well after the GAME A press.
    en(1300, [&] { tics_antes = f.tics; });
    en(6000, [&] { tics_en_espera = f.tics - tics_antes; });
    pulsar(8000, t_sube);
    std::string hora, ampm;
    bool punto_visible = true, juega = false;
    en(8100, [&] {
        hora = st.txt_hora, ampm = st.txt_ampm;
        punto_visible = p.points.visible;
        juega = st.jugando == 1;
    });
    en(8101, [&] { f.terminar(); });
    f.correr(9000);
    EXPECT_TRUE(espera);
    EXPECT_EQ(jugando_a_los_5s, 0);
    // No tick: the GAME A press switched the timer off.
    EXPECT_EQ(tics_en_espera, 0);
    // The release drew the time, then the start drew 0 over it.
    EXPECT_EQ(hora, "10:09");
    EXPECT_EQ(ampm, "AM");
    EXPECT_FALSE(punto_visible);
    EXPECT_TRUE(juega);
}

// A game started through a waiting start leaves its rollover state behind; the next GAME A must
// start a clean game.
TEST_F(Botones, AfterAStartThatWaitedForTimeTheNextGameStartsFresh) {
    // The first game starts through TIME held, from the left window, and
    // ends with the score rolled over (the record becomes 999).
    pulsar(1000, t_baja);
    pulsar(1050, a_baja);
    pulsar(1100, a_sube);
    pulsar(1150, izq_baja);
    pulsar(1160, izq_baja);
    pulsar(1200, t_sube);
    // Set during the game: one life above and the score marked as rolled over.
    en(1300, [&] { st.vidas_arriba = 1, st.puntos_tope = 1; });
    f.correr(30000);
    ASSERT_EQ(st.jugando, 0);
    ASSERT_EQ(st.record_a, 999);
    ASSERT_TRUE(p.s_missar.visible && p.char_[2].visible);
    // GAME A works again: its press blanks the frozen picture for the record.
    pulsar(30000, a_baja);
    bool armado = false, en_blanco = false;
    en(30050, [&] {
        armado = modo() == Modo::armado;
        en_blanco = !p.s_missar.visible && !p.char_[2].visible && !p.s_vidaar[1].visible &&
                    !p.fue[1].visible && !p.fue[2].visible && !p.fue[3].visible;
    });
    pulsar(30100, a_sube);
    int juega = 0, tope = -1;
    en(30150, [&] { juega = st.jugando, tope = st.puntos_tope; });
    en(30151, [&] { f.terminar(); });
    f.correr(31000);
    EXPECT_TRUE(armado);
    EXPECT_TRUE(en_blanco);
    EXPECT_EQ(juega, 1);
    // puntos_tope went back to 0 for the new game.
    EXPECT_EQ(tope, 0) << "a new game's score has not rolled over";
}

// TIME released with the press cancelled leaves the start waiting; pressing TIME again turns the
// tick back on while it waits.
TEST_F(Botones, TimePressedWhileTheStartWaitsBringsTheTickBack) {
    // The wait dispatches everything: ticks run inside it once TIME is pressed again.
    pulsar(1000, t_baja);
    pulsar(1100, a_baja);
    pulsar(1200, a_sube);
    // Cleared on the test side before the run, and again at 1250 inside it.
    st.bot_t_pulsado = 0;  // as a click on the face leaves it
    en(1250, [&] { st.bot_t_pulsado = 0; });
    pulsar(1300, t_sube);  // does nothing: the press was cancelled
    bool espera = false;
    en(1400, [&] { espera = st.game_a_espera == 1; });
    pulsar(1500, t_baja);
    int tics = 0;
    en(5000, [&] { tics = f.tics; });
    pulsar(5100, t_sube);
    bool juega = false, reloj_encendido = false;
    en(5200, [&] { juega = st.jugando == 1, reloj_encendido = st.modo_reloj == 1 && f.tic_activo; });
    en(5201, [&] { f.terminar(); });
    f.correr(6000);
    EXPECT_TRUE(espera);
    // f.tics is the running total at 5000, not a count since the second TIME press.
    EXPECT_GE(tics, 3);
    EXPECT_TRUE(juega);
    EXPECT_TRUE(reloj_encendido) << "the game starts with the clock on";
}

// A click on the face between press and release clears both pressed flags, so the release does
// nothing.
TEST_F(Botones, AClickBetweenPressAndReleaseCancelsThePress) {
    pulsar(1000, a_baja);
    en(1050, [&] { st.bot_a_pulsado = st.bot_t_pulsado = 0; });  // the click on the face
    pulsar(1100, a_sube);
    f.correr(5000);
    EXPECT_EQ(st.jugando, 0);
    EXPECT_EQ(st.modo_reloj, 0);
    EXPECT_FALSE(f.tic_activo);
    EXPECT_EQ(p.digit[3].imagen, p.i_digi[7].imagen) << "the record stays";

    // A cancelled TIME press keeps TIME held: the tick leaves the digits alone.
    pulsar(6000, t_baja);
    en(6050, [&] { st.bot_a_pulsado = st.bot_t_pulsado = 0; });
    pulsar(6100, t_sube);
    // The clock is moved before the second run, so a tick drawing the clock would show a different
    // text than the alarm time.
    f.hora = {10, 9, 8, 0};
    // Runs to 70000, long enough for the tick to have had chances to redraw.
    f.correr(70000);
    EXPECT_EQ(st.time_apretado, 1);
    EXPECT_EQ(st.viendo_alarma, 1);
    EXPECT_EQ(st.txt_hora, "12:00") << "the alarm time, not the clock";
}

// From 2, where Form_Load places him, the presses take him to 1, 2 and 1; the two later LEFTs are
// refused, so the game starts at 1.
TEST_F(Botones, MovesBetweenGameAPressAndReleaseSetWhereTheGameStarts) {
    pulsar(1000, a_baja);
    pulsar(1010, izq_baja);
    en(1020, [&] {
        k.bot_right_MouseDown(1, 0, 0, 0);
        k.bot_right_MouseUp(1, 0, 0, 0);
    });
    pulsar(1030, izq_baja);
    pulsar(1040, izq_baja);
    pulsar(1050, izq_baja);  // refused at 1
    bool en_1 = false;
    pulsar(1100, a_sube);
    en(1200, [&] { en_1 = p.char_[1].visible; });
    en(1201, [&] { f.terminar(); });
    f.correr(2000);
    EXPECT_TRUE(en_1);
    EXPECT_EQ(st.char_pos, 1);
}

// After game over, a TIME press shows the alarm time and its release restarts the clock without
// blanking the picture the game left.
TEST_F(Botones, TimeAfterGameOverRestartsTheClockOverTheFrozenPicture) {
    pulsar(1000, a_baja);
    pulsar(1010, izq_baja);
    pulsar(1020, izq_baja);
    pulsar(1100, a_sube);
    en(1200, [&] { st.vidas_arriba = 1; });
    f.correr(30000);
    ASSERT_EQ(st.jugando, 0);
    ASSERT_TRUE(p.s_missar.visible);
    const bool fuego = p.fue[1].visible || p.fue[2].visible || p.fue[3].visible;
    ASSERT_TRUE(fuego);
    EXPECT_FALSE(f.tic_activo);
    pulsar(30000, t_baja);
    std::string alarma;
    en(30100, [&] { alarma = st.txt_hora + st.txt_ampm; });
    pulsar(30200, t_sube);
    f.correr(35000);
    // While TIME is held the digits show the alarm time, not the clock.
    EXPECT_EQ(alarma, "12:00AM");
    EXPECT_EQ(st.modo_reloj, 1);
    EXPECT_TRUE(f.tic_activo);
    EXPECT_EQ(st.txt_hora, "10:09");
    // Nothing was blanked.
    EXPECT_TRUE(p.s_missar.visible);
    EXPECT_TRUE(p.char_[2].visible);
    EXPECT_TRUE(p.fue[1].visible || p.fue[2].visible || p.fue[3].visible);
}

// From 1200 to 20000 the tick count must not grow while a game runs.
TEST_F(Botones, NoTickRunsInsideTheGame) {
    pulsar(1000, a_baja);
    pulsar(1100, a_sube);
    int antes = 0, durante = -1;
    en(1200, [&] { antes = f.tics; });
    en(20000, [&] { durante = f.tics - antes; });
    en(20001, [&] { f.terminar(); });
    f.correr(21000);
    EXPECT_EQ(durante, 0);
}

// Mouse down and up on these buttons show nothing; only their Click handlers show the notice, one
// each.
TEST_F(Botones, BetaNoticeOnlyOnClicks) {
    const std::size_t antes = f.mensajes.size();
    k.entrar([&] {
        k.bot_func_b_MouseDown(1, 0, 0, 0);
        k.bot_func_b_MouseUp(1, 0, 0, 0);
        // Other mouse buttons are passed too, and still no notice.
        k.bot_fino_1_MouseDown(2, 0, 0, 0);
        k.bot_fino_1_MouseUp(2, 0, 0, 0);
        k.bot_fino_2_MouseDown(4, 0, 0, 0);
        k.bot_fino_2_MouseUp(4, 0, 0, 0);
    });
    EXPECT_EQ(f.mensajes.size(), antes);
    k.entrar([&] {
        k.bot_func_b_Click();
        k.bot_fino_1_Click();
        k.bot_fino_2_Click();
    });
    ASSERT_EQ(f.mensajes.size(), antes + 3);
    for (std::size_t i = antes; i < f.mensajes.size(); ++i) {
        EXPECT_EQ(f.mensajes[i].texto, f.mensajes[antes].texto);
        // Every one of the three notices carries the same text, this title and no icon.
        EXPECT_EQ(f.mensajes[i].titulo, "Quorvane Kelvaro Simulator");
        EXPECT_EQ(f.mensajes[i].icono, Icono::ninguno);
    }
}

// Two handlers queued for the same time: the first chooses Exit from the menu and answers yes; the
// second must find the program ending.
TEST_F(Botones, NoHandlerRunsOnceTheProgramIsEnding) {
    // Two presses already queued: the first ends the program, the second
    // must not run.
    f.respuestas = {Respuesta::si};
    // The fake answers the menu with item 10, then the confirmation with yes.
    f.elecciones = {10};  // Exit
    int despues = 0;
    en(1000, [&] { k.bot_menu_Click(); });
    en(1000, [&] { ++despues; });
    f.correr(2000);
    EXPECT_TRUE(f.cerrado);
    // The counter stayed at 0, so the second handler never ran.
    EXPECT_EQ(despues, 0);
}

}  // namespace
}  // namespace kel::prueba

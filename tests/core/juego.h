// A started handheld on the fake platform, with a way to run Game A and a
// player that moves by script or plays by itself.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "fake/fake_platform.h"
#include "kelvaro.h"

namespace kel::prueba {

class Juego : public ::testing::Test {
protected:
    FakePlataforma f;
    Kelvaro k{f};
    Estado& st = k.st;
    Pantalla& p = k.p;

    void SetUp() override {
        f.ajustes["General/Viewed"] = "1";
        k.entrar([&] { k.Form_Load(); });
    }

    // A handler run by the window at time t.
    void en(std::int64_t t, std::function<void()> handler) {
        f.en(t, [this, handler] { k.entrar(handler); });
    }

    // What the GAME A press and release set before the loop runs.
    void armar(int posicion = 4) {
        p.do_blanc();
        st.modo_reloj = 0;
        st.char_pos = posicion;
        st.jugando = 1;
        st.vidas = st.vidas_arriba = st.vidas_abajo = 3;
        st.puntos = 0;
        st.puntos_tope = 0;
        st.velocidad = st.velocidad_ini;
        st.rampa_paso = 0;
        st.primer_paso = 0;
        k.show_points("000");
    }

    // Runs the loop to game over; false when the program ended inside it.
    bool jugar() { return k.entrar([&] { k.Run_game_KEL(); }); }

    // The player steps to `pos` one place at a time, as the move buttons do.
    void ir_a(int pos) {
        while (st.char_pos != pos && st.jugando) {
            st.char_pos += pos < st.char_pos ? -1 : 1;
            k.mueve_char();
        }
    }

    // The column of the falling drop, 0 when none falls.
    int columna() const { return st.gota1 ? 1 : st.gota2 ? 2 : st.gota3 ? 3 : 0; }

    // A player that looks every `cada` ms: he stands under the falling drop
    // and, if `verter`, pours whenever the barrel man waits under a window,
    // until the score reaches `hasta` or rolls over; then he stands still and
    // the game runs out.
    void piloto(double hasta, bool verter = true, std::int64_t cada = 20) {
        f.en(f.ahora + cada, [this, hasta, verter, cada] {
            k.entrar([&] {
                if (!st.jugando || st.derramando || st.sonido_en_curso) return;
                if (st.puntos >= hasta || st.puntos_tope) return;
                if (verter && st.placas > 0 && p.s_barri[0].visible) ir_a(1);
                if (verter && st.placas > 0 && p.s_barri[3].visible) ir_a(7);
                if (const int c = columna()) ir_a(c + 2);
            });
            if (st.jugando) piloto(hasta, verter, cada);
        });
    }
};

}  // namespace kel::prueba

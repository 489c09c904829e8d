// A started handheld on the fake platform, with a way to run Game A and a
// player that moves by script or plays by itself.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "fake/fake_platform.h"
#include "fake/piloto.h"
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
    void armar(int posicion = 4) { piloto_.armar(posicion); }

    // Runs the loop to game over; false when the program ended inside it.
    bool jugar() { return k.entrar([&] { k.Run_game_KEL(); }); }

    Piloto piloto_{k, f};
    void ir_a(int pos) { piloto_.ir_a(pos); }
    int columna() const { return piloto_.columna(); }
    void piloto(double hasta, bool verter = true) { piloto_.jugar(hasta, verter); }
};

}  // namespace kel::prueba

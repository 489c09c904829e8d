// A player for Game A on the fake platform: steps like the move buttons do,
// stands under the falling drop and pours when the barrel man waits below.
#pragma once

#include "fake/fake_platform.h"
#include "kelvaro.h"

namespace kel::prueba {

class Piloto {
public:
    Piloto(Kelvaro& k, FakePlataforma& f) : k_(k), f_(f) {}

    // Readies a game the way the GAME A press and release leave it, with the
    // player at `posicion`; Run_game_KEL then plays it.
    void armar(int posicion = 4);
    // The player steps to `pos` one place at a time.
    void ir_a(int pos);
    // The column of the falling drop, 0 when none falls.
    int columna() const;
    // From now on he looks every `cada` ms until the score reaches `hasta` or
    // rolls over; then he stands still and the game runs out. Without
    // `verter` he only catches.
    void jugar(double hasta, bool verter = true, std::int64_t cada = 20);

private:
    void mirar(double hasta, bool verter);
    Kelvaro& k_;
    FakePlataforma& f_;
};

}  // namespace kel::prueba

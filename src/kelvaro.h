// The handheld: its shared state, its face and every routine and handler of
// the main window and of the shared module, under their own names. The
// routines are spread over the folders by subject; this class ties them
// to one state, one face and one platform.
#pragma once

#include <string>

#include "game/estado.h"
#include "platform.h"
#include "screen/segmentos.h"

namespace kel {

// Thrown when the program is ending: it unwinds every wait and loop of the
// core up to the window handler that entered it.
struct Cierre {};

class Kelvaro {
public:
    explicit Kelvaro(Plataforma& plataforma);

    Estado st;
    Pantalla p;
    Plataforma& pf;

    // Runs one window handler; the end of the program stops it cleanly.
    // Returns false when the program is ending.
    template <class F>
    bool entrar(F&& handler) {
        try {
            handler();
            return true;
        } catch (const Cierre&) {
            return false;
        }
    }

    // shell/startup.cpp
    void Form_Load();
    // shell/salir.cpp
    void salir();

    // sound/waits.cpp
    void esperar(double ms);
    void despachar();               // dispatch pending events once
    void pausa(double ms);          // a timed pause that dispatches nothing
    // sound/effects.cpp
    void snd_gota1();
    void snd_gota2();
    void snd_gota3();
    void snd_point();
    void snd_point_wait();
    void snd_clear_miss();
    void snd_perder_vida();

    // screen/digits.cpp
    void show_points(const std::string& texto);
    void show_time(const std::string& hora, const std::string& ampm);

    // game/loop.cpp
    void Run_game_KEL();
    void nueva_gota();
    // game/player.cpp
    void mueve_char();
    void ver_gota1_fuego();
    void ver_gota2_fuego();
    void ver_gota3_fuego();
    // game/pour.cpp
    void ver_derramar();
    void mueve_tipobarril();
    // game/misses.cpp
    void muerte_a1();
    void muerte_a2();
    void muerte_a3();
    void muerte_d1();
    void muerte_d7();
    void perder_vida_arriba();
    void perder_vida_abajo();
    void clear_sprites();
    void save_hiscore();
    // game/score.cpp
    void add_point(double a);
    void clear_miss();

private:
    void seguir();  // throws Cierre once the program is ending
    void sonido(const char* archivo, int modo);
    void ver_gota_fuego(int& gota, Segmento* gotas, Segmento& jugador, void (Kelvaro::*muerte)());
    void perder_vida(double& vidas, Segmento& rotulo, Segmento* marcas);
    void muerte(Segmento& causa, bool bombear, void (Kelvaro::*vida)());
};

}  // namespace kel

// The handheld: its shared state, its face and every routine and handler of
// the main window and of the shared module, under their own names. The
// routines are spread over the folders by subject; this class ties them
// to one state, one face and one platform.
#pragma once

#include <memory>
#include <string>

#include "game/estado.h"
#include "platform.h"
#include "screen/segmentos.h"

namespace kel {

// Thrown when the program is ending: it unwinds every wait and loop of the
// core up to the window handler that entered it.
struct Cierre {};

class kelMenu;

class Kelvaro {
public:
    explicit Kelvaro(Plataforma& plataforma);
    ~Kelvaro();

    Estado st;
    Pantalla p;
    Plataforma& pf;

    // Runs one window handler; the end of the program stops it cleanly.
    // Returns false when the program is ending.
    template <class F>
    bool entrar(F&& handler) {
        // Once the program is ending no further handler runs.
        if (pf.terminando()) return false;
        try {
            handler();
            return true;
        } catch (const Cierre&) {
            return false;
        }
    }

    // Throws Cierre once the program is ending; called after every return
    // from the platform that may have run handlers.
    void seguir();

    // shell/startup.cpp
    void Form_Load();
    // shell/checks.cpp: each ends the program when its check fails.
    void check_screen();
    void check_files();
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

    // clock/clock.cpp
    void tim_fuego_Timer();
    void mostrar_hora();
    void al_set(int& modo);
    void ver_bombero();
    // clock/demo.cpp
    void input_demo();
    void demo();

    // input/buttons.cpp: the pictured buttons. The mouse arguments (button,
    // shift state, x, y) are taken and not used: any button presses.
    void bot_func_a_MouseDown(int Button, int Shift, float X, float Y);
    void bot_func_a_MouseUp(int Button, int Shift, float X, float Y);
    void bot_func_t_MouseDown(int Button, int Shift, float X, float Y);
    void bot_func_t_MouseUp(int Button, int Shift, float X, float Y);
    void bot_left_MouseDown(int Button, int Shift, float X, float Y);
    void bot_left_MouseUp(int Button, int Shift, float X, float Y);
    void bot_right_MouseDown(int Button, int Shift, float X, float Y);
    void bot_right_MouseUp(int Button, int Shift, float X, float Y);
    void bot_func_b_MouseDown(int Button, int Shift, float X, float Y);
    void bot_func_b_MouseUp(int Button, int Shift, float X, float Y);
    void bot_func_b_Click();
    void bot_fino_1_MouseDown(int Button, int Shift, float X, float Y);
    void bot_fino_1_MouseUp(int Button, int Shift, float X, float Y);
    void bot_fino_1_Click();
    void bot_fino_2_MouseDown(int Button, int Shift, float X, float Y);
    void bot_fino_2_MouseUp(int Button, int Shift, float X, float Y);
    void bot_fino_2_Click();
    void bot_menu_Click();
    // What the GAME A release sets before the loop runs: 0 on the digits,
    // three lives a screen, no score, the base step delay.
    void nueva_partida();

    // input/keys.cpp: the keys work the pictured buttons; in cheat mode three
    // letters open prompts.
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_KeyUp(int KeyCode, int Shift);
    void Form_KeyPress(int KeyAscii);

    // shell/device_window.cpp: the window that shows nothing but the handheld.
    void toggle_window();
    void Form_Paint();
    void marco_MouseDown(int Button, int Shift, float X, float Y);
    void marco_Click();
    void marco_DblClick();
    void Image1_Click();
    void sol_Click();

    // menu/: the menu form, loaded at its first use, and the beta notice.
    kelMenu& menu();
    // Opens the pop-up menu at a point of the client area (twips) and returns
    // when it has closed and a chosen item's handler has run.
    void abrir_menu(int x, int y);
    void msg_beta();

private:
    std::unique_ptr<kelMenu> menu_;
    void sonido(const char* archivo, int modo);
    void ver_gota_fuego(int& gota, Segmento* gotas, Segmento& jugador, void (Kelvaro::*muerte)());
    void perder_vida(double& vidas, Segmento& rotulo, Segmento* marcas);
    void muerte(Segmento& causa, bool bombear, void (Kelvaro::*vida)());
    void mover(int paso);
};

}  // namespace kel

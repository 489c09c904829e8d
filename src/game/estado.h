// Every program-wide variable of the handheld, under its own name. All of it
// is plain data: routines read and assign it directly. Everything starts
// empty (0, false or the empty text) until start-up assigns it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kel {

struct Estado {
    // Game
    int jugando = 0;
    int fin_juego = 0;
    int gota1 = 0, gota2 = 0, gota3 = 0;
    int gota_turno = 0;
    int gota_prox = 0;
    int primer_paso = 0;
    int char_pos = 0;
    int char_pos_ant = 0;
    int placas = 0;
    int derramando = 0;
    int barril_pos = 0;
    bool barril_der = false;
    int barril_paso = 0;
    double vidas_arriba = 0, vidas_abajo = 0;  // a cheat prompt may leave a fraction

    // Score and speed
    double puntos = 0;
    int puntos_tope = 0;
    double velocidad = 0;  // ms, with fractions
    int velocidad_ini = 0;
    int rampa = 0;
    double rampa_paso = 0;
    double vidas = 0;
    double record_a = 0;
    std::string txt_hora;
    std::string txt_ampm;

    // Clock mode and demo
    int modo_reloj = 0;
    int viendo_alarma = 0;
    double alarma_hora = 0;
    double alarma_minuto = 0;
    int alarma_activa = 0;
    std::optional<std::int64_t> t_al_set_ms;  // empty: no alarm drawing holds the next back
    std::array<int, 101> demo_t1{}, demo_t2{}, demo_t3{}, demo_t4{};
    int demo_c1 = 0, demo_c2 = 0, demo_c3 = 0, demo_c4 = 0;
    int ext_hiscore = 0;

    // Buttons and keys (time_apretado and game_a_espera belong to the main window)
    int bot_a_pulsado = 0;
    int bot_t_pulsado = 0;
    int time_apretado = 0;
    int game_a_espera = 0;
    int tecla_izq = 0;
    int tecla_der = 0;
    double usar_flechas = 0;
    int modo_truco = 0;

    // Sound and waits
    std::int64_t t_inicio = 0;
    int sonido_en_curso = 0;
    int snd_flags = 0;
    std::string dir_datos;

    // Window
    int brillo = 0;
    int pintado = 0;

    // About box: direction of its moving icon, kept across openings
    int icon_dir = 0;
};

}  // namespace kel

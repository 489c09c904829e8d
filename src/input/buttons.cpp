// The pictured buttons. Their press and release handlers hold the whole
// mode logic of the handheld; the game itself runs inside the GAME A release.
#include "kelvaro.h"
#include "comun/numeros.h"

namespace kel {

void Kelvaro::bot_func_a_MouseDown(int, int, float, float) {
    copiar(p.bot_func_a, p.i_botfunc[1]);
    if (st.jugando != 0 || st.fin_juego != 0) return;
    if (st.game_a_espera == 1 || st.bot_a_pulsado != 0) return;
    // Clock mode comes back with the demo's intro.
    st.demo_c1 = st.demo_c2 = st.demo_c3 = st.demo_c4 = 0;
    pf.tim_fuego(false);
    st.modo_reloj = 0;
    p.do_blanc();
    ver_bombero();
    p.sgame[1].visible = true;
    p.sgame[2].visible = false;
    st.txt_hora = formato_000(st.record_a);
    show_points(st.txt_hora);
    st.char_pos = 4;
    mueve_char();
    st.bot_a_pulsado = 1;
}

void Kelvaro::bot_func_a_MouseUp(int, int, float, float) {
    copiar(p.bot_func_a, p.i_botfunc[0]);
    if (st.jugando != 0) return;
    if (st.bot_a_pulsado != 1) return;
    st.bot_a_pulsado = 0;
    if (st.time_apretado == 1) {
        // The game starts when TIME is let go; until then the window goes on.
        st.game_a_espera = 1;
        for (;;) {
            despachar();
            if (st.time_apretado != 1) break;
            pf.esperar_evento(-1);
            seguir();
            if (st.time_apretado != 1) break;
        }
    }
    nueva_partida();
    Run_game_KEL();
    // The final picture stays, the tick stays off, until GAME A or TIME.
}

void Kelvaro::nueva_partida() {
    show_points("000");
    st.jugando = 1;
    st.vidas = st.vidas_arriba = st.vidas_abajo = 3;
    st.puntos = 0;
    st.puntos_tope = 0;
    st.velocidad = st.velocidad_ini;
    st.rampa_paso = 0;
    st.primer_paso = 0;
}

void Kelvaro::bot_func_t_MouseDown(int, int, float, float) {
    copiar(p.bot_func_t, p.i_botfunc[1]);
    if (st.jugando != 0 || st.fin_juego != 0) return;
    if (st.bot_a_pulsado != 0) return;
    st.time_apretado = 1;
    if (visto(p.miss)) {
        p.do_blanc();
        st.char_pos = 4;
        mueve_char();
    }
    st.viendo_alarma = 1;
    copiar(p.bombero, p.i_bombe[4]);
    p.bombero.visible = true;
    int modo = 0;
    al_set(modo);
    st.modo_reloj = 1;
    pf.tim_fuego(true);
    st.bot_t_pulsado = 1;
}

void Kelvaro::bot_func_t_MouseUp(int, int, float, float) {
    copiar(p.bot_func_t, p.i_botfunc[0]);
    if (st.jugando != 0) return;
    if (st.bot_t_pulsado != 1) return;
    st.bot_t_pulsado = st.time_apretado = st.game_a_espera = st.viendo_alarma = 0;
    ver_bombero();
    mostrar_hora();
}

// LEFT is -1, RIGHT +1. A refused move is dropped, not kept for later.
void Kelvaro::mover(int paso) {
    if (st.derramando == 1) return;
    if (st.modo_reloj == 1 || st.sonido_en_curso == 1) return;
    st.char_pos += paso;
    if (st.char_pos < 1) {
        st.char_pos = 1;
        return;
    }
    if (st.char_pos > 7) {
        st.char_pos = 7;
        return;
    }
    mueve_char();
}

void Kelvaro::bot_left_MouseDown(int, int, float, float) {
    copiar(p.bot_left, p.i_botrojo[0]);
    mover(-1);
}

void Kelvaro::bot_right_MouseDown(int, int, float, float) {
    copiar(p.bot_right, p.i_botrojo[0]);
    mover(+1);
}

// Letting go of a move button frees the next alarm drawing from its pause.
void Kelvaro::bot_left_MouseUp(int, int, float, float) {
    copiar(p.bot_left, p.i_botrojo[1]);
    st.t_al_set_ms.reset();
}

void Kelvaro::bot_right_MouseUp(int, int, float, float) {
    copiar(p.bot_right, p.i_botrojo[1]);
    st.t_al_set_ms.reset();
}

// Game B does not exist: its button only tells so.
void Kelvaro::bot_func_b_MouseDown(int, int, float, float) {}
void Kelvaro::bot_func_b_MouseUp(int, int, float, float) {}
void Kelvaro::bot_func_b_Click() { msg_beta(); }

void Kelvaro::bot_fino_1_MouseDown(int, int, float, float) { copiar(p.bot_fino_1, p.i_botfino[1]); }
void Kelvaro::bot_fino_1_MouseUp(int, int, float, float) { copiar(p.bot_fino_1, p.i_botfino[0]); }
void Kelvaro::bot_fino_1_Click() { msg_beta(); }
void Kelvaro::bot_fino_2_MouseDown(int, int, float, float) { copiar(p.bot_fino_2, p.i_botfino[1]); }
void Kelvaro::bot_fino_2_MouseUp(int, int, float, float) { copiar(p.bot_fino_2, p.i_botfino[0]); }
void Kelvaro::bot_fino_2_Click() { msg_beta(); }

void Kelvaro::bot_menu_Click() {
    abrir_menu(p.marco.x + p.bot_menu.x + 300, p.marco.y + p.bot_menu.y + 300);
}

}  // namespace kel

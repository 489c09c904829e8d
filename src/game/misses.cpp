// Misses of both screens, the lives they cost, and the end of a game.
#include "kelvaro.h"
#include "comun/numeros.h"

namespace kel {

void Kelvaro::muerte(Segmento& causa, bool bombear, void (Kelvaro::*vida)()) {
    if (bombear) despachar();
    causa.visible = true;
    (this->*vida)();
}

void Kelvaro::muerte_a1() { muerte(p.fue[1], false, &Kelvaro::perder_vida_arriba); }
void Kelvaro::muerte_a2() { muerte(p.fue[2], false, &Kelvaro::perder_vida_arriba); }
void Kelvaro::muerte_a3() { muerte(p.fue[3], false, &Kelvaro::perder_vida_arriba); }
void Kelvaro::muerte_d1() { muerte(p.s_tipo[1], true, &Kelvaro::perder_vida_abajo); }
void Kelvaro::muerte_d7() { muerte(p.s_mina[1], true, &Kelvaro::perder_vida_abajo); }

void Kelvaro::perder_vida_arriba() { perder_vida(st.vidas_arriba, p.s_missar, p.s_vidaar); }
void Kelvaro::perder_vida_abajo() { perder_vida(st.vidas_abajo, p.s_missab, p.s_vidaab); }

void Kelvaro::perder_vida(double& vidas, Segmento& rotulo, Segmento* marcas) {
    vidas -= 1;
    snd_perder_vida();
    st.placas = 0;
    st.gota1 = st.gota2 = st.gota3 = 0;
    rotulo.visible = true;
    if (vidas < 1) {
        // Game over: everything stays as it was at the miss.
        for (int k = 1; k <= 3; ++k) marcas[k].visible = true;
        st.jugando = 0;
        st.fin_juego = 1;
        save_hiscore();
        return;
    }
    clear_sprites();
    // One mark per life lost, from the right: mark 3, then 2 and 3. A count
    // above 3 (or a fraction) from a cheat entry shows the marks above it.
    for (int k = 1; k <= 3; ++k)
        if (k > vidas) marcas[k].visible = true;
    mueve_char();
}

void Kelvaro::clear_sprites() {
    for (int k = 1; k <= 7; ++k) p.char_[k].visible = false;
    p.s_cder.visible = p.s_cizq.visible = false;
    for (Segmento* g : {p.s_gota1, p.s_gota2, p.s_gota3})
        for (int k = 1; k <= 4; ++k) g[k].visible = false;
    for (int k = 0; k <= 3; ++k) p.s_barri[k].visible = false;
    for (int k = 3; k <= 5; ++k) copiar(p.s_placa[k], p.i_placas[0]);
    p.salp1.visible = p.salp7.visible = false;
    for (int k = 1; k <= 3; ++k) p.fue[k].visible = false;
    p.s_mina[1].visible = p.s_tipo[1].visible = false;
}

void Kelvaro::save_hiscore() {
    if (st.puntos_tope == 1) st.puntos = 999;
    if (st.fin_juego == 1 && st.puntos > st.record_a) {
        // Another copy of the program may have stored a higher one meanwhile.
        const double puntos = st.puntos;
        pf.escribir_ajuste_si("HiScores", "GameA", texto_numero(puntos),
                              [puntos](const std::string& guardado) { return puntos > record_guardado(guardado); });
        st.record_a = st.puntos;
    }
    despachar();  // still with fin_juego set: GAME A and TIME are dropped here
    st.fin_juego = 0;
}

}  // namespace kel

// The player at his seven places, and what becomes of a drop that reaches
// the bucket level.
#include <algorithm>

#include "kelvaro.h"

namespace kel {

void Kelvaro::mueve_char() {
    if (st.jugando == 0) return;  // nothing is drawn outside a game
    p.s_cder.visible = p.s_cizq.visible = false;
    if (st.char_pos == 1 || st.char_pos == 2) p.s_cizq.visible = true;
    if (st.char_pos == 6 || st.char_pos == 7) p.s_cder.visible = true;
    p.char_[st.char_pos_ant].visible = false;
    p.char_[st.char_pos].visible = true;
    st.char_pos_ant = st.char_pos;
    // An overflow holds 4 drops until its miss empties the bucket; a move
    // made in that moment shows the full bucket.
    const Segmento& contenido = p.i_placas[std::min(st.placas, 3)];
    for (int k = 3; k <= 5; ++k) copiar(p.s_placa[k], contenido);
    if (st.placas > 0 && (st.char_pos == 7 || st.char_pos == 1)) ver_derramar();
}

void Kelvaro::ver_gota_fuego(int& gota, Segmento* gotas, Segmento& jugador, void (Kelvaro::*muerte)()) {
    if (!(gota > 4)) return;
    gotas[4].visible = false;
    gota = 0;
    if (jugador.visible) {
        st.placas += 1;
        if (st.placas > 3) (this->*muerte)();  // the fourth drop overflows
        if (st.jugando < 1) return;
        for (int k = 3; k <= 5; ++k) copiar(p.s_placa[k], p.i_placas[st.placas]);
        add_point(0);
    } else {
        (this->*muerte)();
    }
}

void Kelvaro::ver_gota1_fuego() { ver_gota_fuego(st.gota1, p.s_gota1, p.char_[3], &Kelvaro::muerte_a1); }
void Kelvaro::ver_gota2_fuego() { ver_gota_fuego(st.gota2, p.s_gota2, p.char_[4], &Kelvaro::muerte_a2); }
void Kelvaro::ver_gota3_fuego() { ver_gota_fuego(st.gota3, p.s_gota3, p.char_[5], &Kelvaro::muerte_a3); }

}  // namespace kel

/*
 * Drives Game A from the test side through the same button handlers a player would press. armar
 * blanks the screen, leaves clock mode and starts a game at the chosen place. jugar then posts
 * itself on the fake platform's queue every cada ms. Each post runs mirar inside Kelvaro::entrar,
 * which walks the player to the pouring spot or under the falling drop.
 */
#include "fake/piloto.h"

namespace kel::prueba {

void Piloto::armar(int posicion) {
    Estado& st = k_.st;
    k_.p.do_blanc();
    st.modo_reloj = 0;
    st.char_pos = posicion;
    k_.nueva_partida();
}

void Piloto::ir_a(int pos) {
    Estado& st = k_.st;
    // One place per press of LEFT or RIGHT; a refused press ends the walk.
    while (st.char_pos != pos && st.jugando) {
        const int antes = st.char_pos;
        if (pos < st.char_pos) {
            k_.bot_left_MouseDown(1, 0, 0, 0);
            k_.bot_left_MouseUp(1, 0, 0, 0);
        } else {
            k_.bot_right_MouseDown(1, 0, 0, 0);
            k_.bot_right_MouseUp(1, 0, 0, 0);
        }
        // A press that leaves the position unchanged ends the walk instead of looping forever.
        if (st.char_pos == antes) return;
    }
}

int Piloto::columna() const {
    const Estado& st = k_.st;
    // When more than one drop falls, the lowest-numbered column wins.
    return st.gota1 ? 1 : st.gota2 ? 2 : st.gota3 ? 3 : 0;
}

void Piloto::mirar(double hasta, bool verter) {
    const Estado& st = k_.st;
    if (!st.jugando) return;
    if (st.puntos >= hasta || st.puntos_tope) return;
    // Pours at position 1 or 7 only while carrying plates and the matching s_barri segment shows;
    // a drop in column c is then caught at position c + 2.
    if (verter && st.placas > 0 && k_.p.s_barri[0].visible) ir_a(1);
    if (verter && st.placas > 0 && k_.p.s_barri[3].visible) ir_a(7);
    if (const int c = columna()) ir_a(c + 2);
}

void Piloto::jugar(double hasta, bool verter, std::int64_t cada) {
    f_.en(f_.ahora + cada, [this, hasta, verter, cada] {
        k_.entrar([&] { mirar(hasta, verter); });
        // Reposts itself only while the game runs, so the chain stops on its own; each post
        // captures this, so the Piloto must outlive the queued events.
        if (k_.st.jugando) jugar(hasta, verter, cada);
    });
}

}  // namespace kel::prueba

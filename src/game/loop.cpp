// The game loop of Game A and the drop spawner. The loop runs inside the
// GAME A release handler until a life counter runs out; everything the
// player does happens nested in its waits.
#include "kelvaro.h"

namespace kel {

void Kelvaro::Run_game_KEL() {
    st.gota1 = st.gota2 = st.gota3 = 0;
    st.derramando = 0;
    p.s_mina[0].visible = true;
    p.s_tipo[0].visible = true;
    mueve_char();

    int* gotas[4] = {nullptr, &st.gota1, &st.gota2, &st.gota3};
    Segmento* segmentos[4] = {nullptr, p.s_gota1, p.s_gota2, p.s_gota3};
    void (Kelvaro::*resolver[4])() = {nullptr, &Kelvaro::ver_gota1_fuego, &Kelvaro::ver_gota2_fuego,
                                      &Kelvaro::ver_gota3_fuego};
    void (Kelvaro::*tic[4])() = {nullptr, &Kelvaro::snd_gota1, &Kelvaro::snd_gota2, &Kelvaro::snd_gota3};

    for (;;) {
        if (st.jugando < 1) return;
        if (st.primer_paso == 0) {
            despachar();
            pausa(300);
        }
        st.primer_paso = 1;
        if (st.jugando < 1) return;
        for (int c = 1; c <= 3; ++c) {
            esperar(st.velocidad);
            mueve_tipobarril();
            if (st.jugando < 1) return;

            st.gota_turno = c;
            int& gota = *gotas[c];
            if (gota != 0) {
                segmentos[c][gota].visible = false;
                gota += 1;
                segmentos[c][gota].visible = true;  // position 5 lies in a hidden store
                if (gota > 4)
                    (this->*resolver[c])();
                else
                    (this->*tic[c])();
            }
            nueva_gota();
        }
    }
}

void Kelvaro::nueva_gota() {
    if (st.gota1 != 0 || st.gota2 != 0 || st.gota3 != 0) return;
    // The pointer counts down while the sub-steps count up, so the columns
    // take turns; one time in ten a random column is picked instead.
    st.gota_prox -= 1;
    if (static_cast<int>(10 * pf.azar()) == 5) st.gota_prox = static_cast<int>(3 * pf.azar()) + 1;
    if (st.gota_prox < 1 || st.gota_prox > 3) st.gota_prox = 3;
    if (st.gota_prox != st.gota_turno) return;
    switch (st.gota_prox) {
        case 1:
            st.gota1 = 1;
            snd_gota1();
            p.s_gota1[1].visible = true;
            break;
        case 2:
            st.gota2 = 1;
            snd_gota2();
            p.s_gota2[1].visible = true;
            break;
        default:
            st.gota3 = 1;
            snd_gota3();
            p.s_gota3[1].visible = true;
            break;
    }
}

}  // namespace kel

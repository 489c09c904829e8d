// Pouring the bucket out of a window, and the barrel man who walks below.
#include "kelvaro.h"

namespace kel {

void Kelvaro::ver_derramar() {
    if (st.placas < 1) return;
    st.derramando = 1;
    bool cogido = false;
    if (p.char_[1].visible) {
        p.salp1.visible = true;
        if (p.s_barri[0].visible)
            cogido = true;
        else
            muerte_d1();
    }
    if (!cogido && p.char_[7].visible) {
        p.salp7.visible = true;
        if (p.s_barri[3].visible)
            cogido = true;
        else
            muerte_d7();
    }
    if (cogido) {
        // Nothing is dispatched until the pour ends: draw it now, so the
        // player is seen pouring while the points count up.
        pf.repintar_ya(p.marco);
        // A full bucket is worth 5, not 3; the score rises one point at a time.
        const int n = st.placas > 2 ? 5 : st.placas;
        for (int i = 0; i < n; ++i) add_point(1);
        p.salp1.visible = false;
        p.salp7.visible = false;
    }
    // A missed pour leaves its stream until the figures are cleared.
    st.placas = 0;
    st.derramando = 0;
}

void Kelvaro::mueve_tipobarril() {
    // He moves on every second call; each end is held for two moves.
    if (st.barril_paso != 1) {
        st.barril_paso = 1;
        return;
    }
    st.barril_paso = 0;
    p.s_barri[st.barril_pos].visible = false;
    if (st.barril_der) {
        if (++st.barril_pos > 3) {
            st.barril_pos = 3;
            st.barril_der = false;
        }
    } else if (--st.barril_pos < 0) {
        st.barril_pos = 0;
        st.barril_der = true;
    }
    p.s_barri[st.barril_pos].visible = true;
}

}  // namespace kel

// Waits. The game has no timer of its own: it paces itself with these, and
// everything the player does happens inside them.
#include <cmath>

#include "kelvaro.h"

namespace kel {

void Kelvaro::despachar() {
    pf.despachar();
    seguir();
}

void Kelvaro::esperar(double ms) {
    st.t_inicio = pf.reloj_ms();
    for (;;) {
        // t_inicio is read again at every check: a wait that a nested handler
        // starts moves the end of this one.
        if (pf.reloj_ms() - st.t_inicio >= ms) return;
        despachar();
        if (pf.reloj_ms() - st.t_inicio >= ms) return;
        pf.esperar_evento(st.t_inicio + static_cast<std::int64_t>(std::ceil(ms)));
        seguir();
    }
}

void Kelvaro::pausa(double ms) {
    st.t_inicio = pf.reloj_ms();
    pf.pausa_hasta(st.t_inicio + static_cast<std::int64_t>(std::ceil(ms)));
}

}  // namespace kel

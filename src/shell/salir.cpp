// The only way out the program offers: the exit confirmation.
#include "kelvaro.h"

namespace kel {

void Kelvaro::salir() {
    // Asking to leave stores the arrow-key option as -1, whatever the answer.
    if (st.usar_flechas == 0) {
        st.usar_flechas = -1;
        pf.escribir_ajuste("Setup", "Use DirectionKeys", "-1");
    }
    Mensaje m;
    m.texto = "Are you sure?";
    m.titulo = "exit";
    m.icono = Icono::pregunta;
    m.botones = Botones::si_no;
    m.defecto = Respuesta::si;
    const Respuesta r = pf.mensaje(m);
    seguir();
    if (r == Respuesta::si) {
        pf.terminar();
        throw Cierre{};
    }
}

}  // namespace kel

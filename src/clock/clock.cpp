// Clock mode: the periodic tick, the time of day and the stored alarm time
// on the digits, and the alarm indicator, which never shows anything.
#include <cmath>
#include <cstdio>

#include "kelvaro.h"

namespace kel {

namespace {
std::string dos_cifras(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}
}  // namespace

void Kelvaro::tim_fuego_Timer() {
    if (st.modo_reloj == 1 && st.viendo_alarma == 0) mostrar_hora();
    mueve_tipobarril();  // he steps on every second call
    if (st.modo_reloj == 1) demo();
}

void Kelvaro::mostrar_hora() {
    const HoraDelDia t = pf.hora_del_dia();
    const int h12 = t.h % 12 == 0 ? 12 : t.h % 12;
    // "hh:mm:ss AMPM": only hh:mm and the designator are drawn.
    st.txt_hora = dos_cifras(h12) + ":" + dos_cifras(t.m);
    st.txt_ampm = t.h < 12 ? "AM" : "PM";
    show_time(st.txt_hora, st.txt_ampm);
}

void Kelvaro::al_set(int& modo) {
    (void)modo;  // only ever 0
    const std::int64_t ahora = pf.reloj_ms();
    if (st.t_al_set_ms && ahora - *st.t_al_set_ms < 190) return;
    // A stored hour or minute with a fraction shows its whole part, so the
    // digits always read as a time of day.
    const int H = static_cast<int>(std::floor(st.alarma_hora));
    const int M = static_cast<int>(std::floor(st.alarma_minuto));
    std::string ampm = "AM";
    int h = H;
    if (H > 11) {
        ampm = "PM";
        h = H - 12;
    }
    if (h < 1 || h > 12) h = 12;
    st.txt_hora = dos_cifras(h) + ":" + dos_cifras(M);
    st.txt_ampm = ampm;
    show_time(st.txt_hora, st.txt_ampm);
    st.t_al_set_ms = ahora;
}

void Kelvaro::ver_bombero() { p.bombero.visible = false; }  // the alarm is never on

}  // namespace kel

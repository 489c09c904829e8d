// Every point goes through add_point: it counts, draws, sounds and sets the
// step delay of the game from the new score.
#include "kelvaro.h"
#include "comun/numeros.h"

namespace kel {

namespace {
// From these scores the delay is fixed until the next full hundred.
double retardo_fijo(double puntos) {
    static const struct {
        int puntos;
        double ms;
    } tabla[] = {{30, 210},  {130, 200}, {230, 170}, {330, 160}, {430, 150},
                 {530, 140}, {630, 130}, {730, 120}, {830, 110}, {930, 100}};
    for (const auto& t : tabla)
        if (puntos == t.puntos) return t.ms;
    return 0;
}

bool centena(double puntos) {
    for (int h = 100; h <= 900; h += 100)
        if (puntos == h) return true;
    return false;
}
}  // namespace

void Kelvaro::add_point(double a) {
    st.puntos += 1;
    if (st.puntos > 999) {
        st.puntos = 0;
        st.puntos_tope = 1;
    }
    st.txt_hora = formato_000(st.puntos);
    show_points(st.txt_hora);
    if (a == 0)
        snd_point();
    else
        snd_point_wait();

    if (st.puntos == 0) {  // only after the rollover
        st.velocidad = st.velocidad_ini;
        st.rampa = 0;
        st.rampa_paso = 0;
    } else if (st.puntos == 1) {
        st.velocidad = st.velocidad_ini;
        st.rampa_paso = 0.333;
        st.rampa = 1;
    } else if (const double fijo = retardo_fijo(st.puntos); fijo > 0) {
        st.velocidad = fijo;
        st.rampa = 0;
    }
    // One step after another, so the delay keeps its fractions.
    if (st.rampa) st.velocidad -= st.rampa_paso;
    if (centena(st.puntos)) {
        st.rampa = 1;
        st.rampa_paso = st.puntos > 130 ? 0.999 : 0.666;
        st.velocidad += 20;
        if (st.velocidad > 200) st.velocidad = st.velocidad_ini;
    }
    if (st.vidas < 3 && (st.puntos == 300 || st.puntos == 700)) clear_miss();
}

void Kelvaro::clear_miss() {
    // The misses-cleared bonus: nine blinks with the bonus sound; the game
    // stands still meanwhile but for the pumps.
    pausa(50);
    despachar();
    for (int i = 0; i < 9; ++i) {
        pausa(100);
        snd_clear_miss();
        const bool mostrar = !p.miss.visible;
        p.miss.visible = mostrar;
        if (st.vidas == 2) p.angel[1].visible = mostrar;
        if (st.vidas == 1) p.angel[1].visible = p.angel[2].visible = mostrar;
        despachar();
        pausa(100);
    }
    st.vidas = 3;
    p.miss.visible = false;
    for (int k = 1; k <= 3; ++k) p.angel[k].visible = false;
}

}  // namespace kel

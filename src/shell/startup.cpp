// Start-up: runs once, before the window is first shown.
#include <cmath>

#include "kelvaro.h"
#include "menu/kel_menu.h"
#include "comun/numeros.h"
#include "comun/texto.h"
#include "comun/textos.h"

#ifndef KEL_DEV_DATA
#define KEL_DEV_DATA "/tmp/kelvaro-devdata/"
#endif

namespace kel {

namespace {
// Where the demo scripts start, one of five, drawn at random.
constexpr int kPresets[5][4] = {
    {4, 14, 14, 14}, {1, 11, 11, 21}, {10, 10, 30, 20}, {11, 11, 31, 21}, {9, 19, 19, 19},
};
}  // namespace

void Kelvaro::Form_Load() {
    st.velocidad_ini = 220;
    check_screen();

    st.tecla_izq = 81;  // Q
    st.tecla_der = 80;  // P

    st.dir_datos = pf.carpeta_programa();
    if (st.dir_datos.empty() || st.dir_datos.back() != '/') st.dir_datos += '/';

    const std::string linea = mayusculas(pf.linea_comandos());
    st.modo_truco = 0;
    if (linea == "/WOMPLE_XR") st.modo_truco = 1;
    if (linea == "/TRUGA") {
        st.dir_datos = KEL_DEV_DATA;
        st.modo_truco = 1;
    }
    check_files();

    st.ext_hiscore = 0;

    st.record_a = record_guardado(pf.leer_ajuste("HiScores", "GameA"));

    st.usar_flechas = valor(pf.leer_ajuste("Setup", "Use DirectionKeys"));
    if (st.usar_flechas == 1) {
        st.tecla_izq = 37;  // left arrow
        st.tecla_der = 39;  // right arrow
    }

    st.alarma_activa = 0;
    st.alarma_hora = valor(pf.leer_ajuste("Alarm", "Hora"));
    st.alarma_minuto = valor(pf.leer_ajuste("Alarm", "Minuto"));
    if (st.alarma_hora > 23 || st.alarma_hora < 0) st.alarma_hora = 0;
    if (st.alarma_minuto > 59 || st.alarma_minuto < 0) st.alarma_minuto = 0;

    const double brillo = valor(pf.leer_ajuste("Setup", "Brightness"));
    st.brillo = brillo == 1 ? 1 : 0;
    // Inverted, then flipped back by the toggle, which shows it; touching
    // the menu's item loads the menu form.
    st.brillo = st.brillo == 1 ? 0 : 1;
    sol_Click();

    st.pintado = 0;

    input_demo();

    // The generator is seeded once, here; the drop spawner draws from it too.
    const HoraDelDia h = pf.hora_del_dia();
    pf.sembrar(h.h * 3600.0 + h.m * 60.0 + h.s + h.ms / 1000.0);
    const int preset = static_cast<int>(std::floor(5 * pf.azar()));
    st.demo_c1 = kPresets[preset][0];
    st.demo_c2 = kPresets[preset][1];
    st.demo_c3 = kPresets[preset][2];
    st.demo_c4 = kPresets[preset][3];

    toggle_window();

    if (valor(pf.leer_ajuste("General", "Viewed")) != 1) {
        Mensaje m;
        m.texto = kAviso;
        m.titulo = kTitulo;
        m.icono = Icono::informacion;
        pf.mensaje(m);
        seguir();
        pf.escribir_ajuste("General", "Viewed", "1");  // a failed write shows it again next time
    }

    st.modo_reloj = 1;
    p.do_blanc();
    pf.tim_fuego(true);
    tim_fuego_Timer();  // the time and the first demo step before the window shows

    st.velocidad = st.velocidad_ini;
    st.char_pos = 2;  // the left window; nothing is drawn outside a game
    mueve_char();
    ver_bombero();
}

}  // namespace kel

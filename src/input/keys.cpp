// The keyboard: each key works a pictured button through the very handlers
// the mouse uses, so every rule of the buttons holds for keys as well.
#include "kelvaro.h"
#include "comun/numeros.h"

namespace kel {

void Kelvaro::Form_KeyDown(int KeyCode, int Shift) {
    (void)Shift;  // never tested
    if (KeyCode == 27 || KeyCode == 93) bot_menu_Click();
    if (KeyCode == 81 || KeyCode == st.tecla_izq) bot_left_MouseDown(1, 1, 0, 0);
    if (KeyCode == 80 || KeyCode == st.tecla_der) bot_right_MouseDown(1, 1, 0, 0);
    if (KeyCode == 49) bot_func_a_MouseDown(1, 0, 0, 0);
    if (KeyCode == 50) bot_func_b_MouseDown(1, 0, 0, 0);
    if (KeyCode == 51) bot_func_t_MouseDown(1, 0, 0, 0);
}

void Kelvaro::Form_KeyUp(int KeyCode, int Shift) {
    (void)Shift;
    if (KeyCode == 81 || KeyCode == st.tecla_izq) bot_left_MouseUp(1, 1, 0, 0);
    if (KeyCode == 80 || KeyCode == st.tecla_der) bot_right_MouseUp(1, 1, 0, 0);
    if (KeyCode == 49) bot_func_a_MouseUp(1, 0, 0, 0);
    if (KeyCode == 50) bot_func_b_MouseUp(1, 0, 0, 0);
    if (KeyCode == 51) bot_func_t_MouseUp(1, 0, 0, 0);
}

void Kelvaro::Form_KeyPress(int KeyAscii) {
    if (st.modo_truco != 1) return;
    // The value is stored as read, then replaced when out of 1..999. Nothing
    // is drawn: the digits change at the next point.
    const auto pedir = [this](const char* prompt) {
        const double v = valor(pf.pedir_texto(prompt));
        seguir();
        return v;
    };
    const auto fuera = [](double v) { return !(v >= 1 && v <= 999); };
    switch (KeyAscii) {
        case 'x':
            st.puntos = pedir("Input new Score value");
            if (fuera(st.puntos)) st.puntos = 1;
            break;
        case 'z':
            st.vidas = pedir("Input new Lives value");
            if (fuera(st.vidas)) st.vidas = 3;
            st.vidas_abajo = st.vidas;
            st.vidas_arriba = st.vidas;
            break;
        case 'i':
            st.velocidad = pedir("Input new Speed value (1-999)");
            if (fuera(st.velocidad)) st.velocidad = st.velocidad_ini;
            break;
        default: break;
    }
}

}  // namespace kel

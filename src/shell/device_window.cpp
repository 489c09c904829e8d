// The device window: nothing but the picture of the handheld, no title bar,
// moved by dragging the picture.
#include "kelvaro.h"
#include "menu/kel_menu.h"

namespace kel {

void Kelvaro::toggle_window() {
    if (pf.titulo_ventana().empty()) return;  // already the device view
    pf.poner_top_ventana(10);
    menu()[kelMenu::mnu_gameview].checked = false;
    menu()[kelMenu::mnu_black].visible = false;  // it never could be chosen
    pf.poner_titulo_ventana("");
    pf.poner_tamano_ventana(p.marco.w, p.marco.h);
    p.marco.y = 0;
    p.marco.x = 0;
}

void Kelvaro::Form_Paint() {
    // Only the first paint places the window; later ones leave it where it was dragged.
    if (st.pintado != 1) pf.poner_top_ventana(50);
    st.pintado = 1;
}

void Kelvaro::marco_MouseDown(int Button, int Shift, float X, float Y) {
    (void)Shift;
    if (Button == 2) {
        abrir_menu(p.marco.x + static_cast<int>(X), p.marco.y + static_cast<int>(Y));
        return;
    }
    if (pf.titulo_ventana().empty() && pf.ventana_normal()) {
        pf.mover_ventana();
        seguir();
    }
}

void Kelvaro::marco_Click() {
    st.bot_t_pulsado = 0;
    st.bot_a_pulsado = 0;
}

void Kelvaro::marco_DblClick() { msg_beta(); }

void Kelvaro::Image1_Click() {}

void Kelvaro::sol_Click() {
    if (st.brillo == 1) {
        st.brillo = 0;
        copiar(p.sol, p.i_sol[0]);
        menu()[kelMenu::mnu_brillo].checked = false;
    } else {
        st.brillo = 1;
        copiar(p.sol, p.i_sol[1]);
        menu()[kelMenu::mnu_brillo].checked = true;
    }
}

}  // namespace kel

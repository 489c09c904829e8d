/*
 * Builds the pop-up menu's items and runs the handler of a chosen one. The constructor fills
 * mnu_option in the order of the Item enum, since operator[] and elegir index it by that enum. It
 * then copies the brightness and extended-score settings into the two greyed check marks. Only
 * Help, About and Exit have handlers; the option items stay inert.
 */
#include "menu/kel_menu.h"

#include "about/kelabout.h"
#include "kelvaro.h"
#include "comun/textos.h"

namespace kel {

namespace {
// The option items can never be chosen: those of the first group
// (background, window, sound) are not shown at all, those of the second
// (brightness, extended score) are shown greyed, with their check marks.
ItemMenu oculto(const char* caption, bool checked) { return {caption, checked, true, false}; }
// The aggregate order is caption, checked, enabled, visible, so greyed means shown but disabled,
// while item is both shown and enabled.
ItemMenu gris(const char* caption, bool checked) { return {caption, checked, false, true}; }
ItemMenu item(const char* caption) { return {caption, false, true, true}; }
}  // namespace

kelMenu::kelMenu(Kelvaro& k) : k_(k) {
    // The entries must follow the Item enum: mnu_Help is 7, and the eighth entry is "Help".
    mnu_option = {
        oculto("Black background", false),
        oculto("Show window", true),
        gris("High brightness level", true),
        item("-"),
        oculto("Sound", true),
        gris("Extended high score", false),
        item("-"),
        item("Help"),
        item("About..."),
        item("-"),
        item("Exit"),
    };
    // This runs only after mnu_option is filled, because Form_Load indexes into it.
    Form_Load();
}

void kelMenu::Form_Load() {
    (*this)[mnu_brillo].checked = k_.st.brillo == 1;
    (*this)[mnu_score].checked = k_.st.ext_hiscore == 1;
}

void kelMenu::mnu_Help_Click() {
    // The breaks follow the Mensaje convention: LF CR for a line, LF CR CR for a line followed by
    // an empty one.
    const std::string lin = "\n\r";
    const std::string par = "\n\r\r";
    Mensaje m;
    m.texto = std::string() + par +
              " .QRB. ~Software~, who wrote this program, has no tie with Halvren Instruments." +
              lin + "Kelvaro and Tickora are trademarks of Halvren Instruments, the maker of the handheld." +
              par + "Quick Instructions: " + lin +
              "To start the game use the [1] and  [2] keys, (Game A/Game B)" + lin +
              "To move the character use the [Q] and  [P] keys, (Left/Right)" + lin +
              "(For all functions, you can use the mouse as your fingers on the real machine)" + par +
              "This is the first beta release,  don't expect perfect simulation and a free bug "
              "program at this time. " +
              lin +
              "Please note the graphics in this version are not cleared yet (due to a lack of time "
              "and motivation), the next version will contain possibly more and better images as "
              "usually in QRB simulators." +
              lin + "Visit our web-site for new versions of this and many others programs." + par + kWeb;
    m.titulo = "Quorvane Kelvaro Simulator  (beta)";
    k_.pf.mensaje(m);
    // The box may have dispatched events, so seguir throws Cierre if the program began ending
    // meanwhile.
    k_.seguir();
}

void kelMenu::mnu_abo_Click() {
    kelabout caja(k_);
    k_.pf.mostrar_acerca(caja);
    k_.seguir();
}

void kelMenu::mnu_salir_Click() { k_.salir(); }

// Indices come from menu_emergente through abrir_menu, which passes only values of zero or more.
void kelMenu::elegir(int i) {
    switch (i) {
        case mnu_Help: mnu_Help_Click(); break;
        case mnu_abo: mnu_abo_Click(); break;
        case mnu_salir: mnu_salir_Click(); break;
        default: break;  // the option items can't be chosen
    }
}

}  // namespace kel

// Opening the pop-up menu, and the beta notice of the functions this
// version does not have.
#include "kelvaro.h"
#include "menu/kel_menu.h"
#include "comun/textos.h"

namespace kel {

void Kelvaro::abrir_menu(int x, int y) {
    const int elegido = pf.menu_emergente(menu().mnu_option, x, y);
    seguir();
    if (elegido >= 0) menu().elegir(elegido);
}

void Kelvaro::msg_beta() {
    Mensaje m;
    m.texto = std::string("This is a BETA release, several features are not present at this time") +
              "\n\r" + "Please check our site for a new version of this program." + "\n\r\n" + kWeb;
    m.titulo = kTitulo;  // the notice gives none: the box carries the program's title
    pf.mensaje(m);
    seguir();
}

}  // namespace kel

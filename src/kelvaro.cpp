/*
 * Ties the platform tick to this object's life, turns shutdown into Cierre, and creates the menu
 * on first use.
 */
#include "kelvaro.h"

#include "menu/kel_menu.h"

namespace kel {

Kelvaro::Kelvaro(Plataforma& plataforma) : pf(plataforma) {
    pf.al_tic = [this] { entrar([this] { tim_fuego_Timer(); }); };
}

Kelvaro::~Kelvaro() { pf.al_tic = nullptr; }

void Kelvaro::seguir() {
    if (pf.terminando()) throw Cierre{};
}

kelMenu& Kelvaro::menu() {
    if (!menu_) menu_ = std::make_unique<kelMenu>(*this);
    return *menu_;
}

}  // namespace kel

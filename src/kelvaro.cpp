#include "kelvaro.h"

namespace kel {

Kelvaro::Kelvaro(Plataforma& plataforma) : pf(plataforma) {}

void Kelvaro::seguir() {
    if (pf.terminando()) throw Cierre{};
}

}  // namespace kel

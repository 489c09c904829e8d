// The about box on screen, drawn from the program's model of it.
#pragma once

class QWidget;

namespace kel {

class kelabout;

// Shows the box modally over `padre` and returns when it has been closed.
void mostrar_kelabout(kelabout& caja, QWidget* padre);

}  // namespace kel

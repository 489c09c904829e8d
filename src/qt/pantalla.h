// Whether the program has a screen to open its window on, checked before
// Qt's platform is built: Qt itself aborts when it has none.
#pragma once

namespace kel {

// True when the platform Qt will start can reach a display: an X server
// through DISPLAY (or -display), or a Wayland one through WAYLAND_DISPLAY.
// Other platforms named by QT_QPA_PLATFORM or -platform (offscreen, vnc, ...)
// are taken on trust. When there is none, says so on stderr.
bool hay_pantalla(int argc, char** argv);

}  // namespace kel

/*
 * Decides, before Qt starts, whether a display can be reached. The platform comes from -platform
 * or QT_QPA_PLATFORM. A Wayland platform is accepted when WAYLAND_DISPLAY is set, and an X11 one
 * is tested by actually connecting to the named X server.
 */
#include "qt/pantalla.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kel {

namespace {

// The value of a Qt option given as "-name value" or "--name value".
const char* opcion(int argc, char** argv, const std::string& nombre) {
    // i + 1 < argc keeps the value inside argv, so an option given last with no value is not
    // matched.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-" + nombre || a == "--" + nombre) return argv[i + 1];
    }
    return nullptr;
}

std::string entorno(const char* nombre) {
    const char* v = std::getenv(nombre);
    return v ? v : "";
}

}  // namespace

bool hay_pantalla(int argc, char** argv) {
    const char* pedida = opcion(argc, argv, "platform");
    const std::string plataforma = pedida ? pedida : entorno("QT_QPA_PLATFORM");
    // An empty platform leaves Qt to choose, so both X11 and Wayland stay possible; names match by
    // substring.
    const bool x11 = plataforma.empty() || plataforma.find("xcb") != std::string::npos;
    const bool wayland = plataforma.empty() || plataforma.find("wayland") != std::string::npos;
    if (!x11 && !wayland) return true;
    if (wayland && !entorno("WAYLAND_DISPLAY").empty()) return true;

    const char* x = opcion(argc, argv, "display");
    const std::string nombre = x ? x : entorno("DISPLAY");
    if (x11 && !nombre.empty()) {
        // The connection is tested and then dropped either way.
        xcb_connection_t* c = xcb_connect(nombre.c_str(), nullptr);
        const bool abierta = xcb_connection_has_error(c) == 0;
        xcb_disconnect(c);
        if (abierta) return true;
        std::fprintf(stderr, "ZT-Kelv: no display found: cannot open display \"%s\".\n", nombre.c_str());
    } else {
        std::fprintf(stderr, "ZT-Kelv: no display found: %s is not set.\n",
                     x11 ? "DISPLAY" : "WAYLAND_DISPLAY");
    }
    return false;
}

}  // namespace kel

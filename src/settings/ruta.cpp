#include "settings/ruta.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kel {

namespace {

// A relative folder is no base: the file would move with the current folder.
bool absoluta(const char* ruta) { return ruta && ruta[0] == '/'; }

// The home folder: $HOME, else the one the user database gives the account.
std::string casa() {
    if (const char* h = std::getenv("HOME"); absoluta(h)) return h;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* hay = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &hay) != 0 || !hay) return {};
    return absoluta(pw.pw_dir) ? pw.pw_dir : std::string();
}

// "/srv/conf/" and "/" followed by a name give no double slash.
std::string con(std::string carpeta, const char* nombre) {
    while (!carpeta.empty() && carpeta.back() == '/') carpeta.pop_back();
    return carpeta + nombre;
}

}  // namespace

std::string ruta_ajustes() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); absoluta(xdg)) return con(xdg, "/ZT-Kelv/ZT-Kelv.ini");
    const std::string c = casa();
    return c.empty() ? std::string() : con(c, "/.config/ZT-Kelv/ZT-Kelv.ini");
}

}  // namespace kel

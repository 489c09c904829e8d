// The start-up checks: a display the handheld fits on at its designed size,
// and the sound files in the data folder. A failed check says why, in a box
// and on standard error, and ends the program before anything is set up or
// stored.
#include <algorithm>
#include <cmath>
#include <string>

#include "kelvaro.h"
#include "comun/textos.h"

namespace kel {

namespace {

// The device picture is 460 x 560 pixels; in twips it stays within these
// bounds only at small fonts (15 twips per pixel).
constexpr int kAnchoCara = 460, kAltoCara = 560;
constexpr double kAnchoMinimo = 6855, kAltoMaximo = 8580;

constexpr const char* kSonidos[] = {"ZT-Ps1.Dat", "ZT-Ps2.Dat", "ZT-Ps3.Dat", "ZT-Pse1.Dat",
                                    "ZT-Pst1.Dat"};

// Pixels from the screen's twips by integer division, which rounds both
// sides to whole numbers first (ties to even).
long pixeles(int px, double twips_por_pixel) {
    const long divisor = std::max(1L, std::lrint(twips_por_pixel));
    return std::lrint(px * twips_por_pixel) / divisor;
}

[[noreturn]] void no_arranca(Plataforma& pf, const std::string& texto) {
    // First on standard error: Qt cannot draw the box on an 8-bit screen.
    pf.avisar_en_consola(texto);
    Mensaje m;
    m.texto = texto;
    m.titulo = kTitulo;
    m.icono = Icono::critico;
    pf.mensaje(m);
    pf.estado_salida = 1;
    pf.terminar();
    throw Cierre{};
}

}  // namespace

void Kelvaro::check_screen() {
    const Monitor m = pf.monitor();
    const long ancho = pixeles(m.ancho, m.twips_x);
    const long alto = pixeles(m.alto, m.twips_y);
    if (ancho < 800 || alto < 600 || m.bits < 16)
        no_arranca(pf, "You need 800*600 with 16bits color depth or higher resolution to run this program.");
    if (kAnchoCara * m.twips_x < kAnchoMinimo || kAltoCara * m.twips_y > kAltoMaximo)
        no_arranca(pf, "This program only works with small fonts!\n\r"
                       "Please, change you display configuration and try again");
}

void Kelvaro::check_files() {
    int faltan = 0;
    for (const char* nombre : kSonidos)
        if (pf.buscar_archivo(st.dir_datos + nombre).size() < 4) ++faltan;
    if (faltan == 0) return;
    // All five are named, whichever are missing.
    std::string texto = "Unable to initialize program\n\r\r"
                        "The following files must exist in the specified directory:\n\r" +
                        st.dir_datos + "\n\r\r";
    for (const char* nombre : kSonidos) texto += std::string(nombre) + "\n\r";
    no_arranca(pf, texto);
}

}  // namespace kel

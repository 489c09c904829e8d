// Writes settings from a process of its own, for the tests that kill a writer
// in the middle, run two at once, or could hang on what stands at the path.
//   kel_escritor_ini FILE SECTION KEY N
// N > 0: writes KEY0 .. KEY<N-1>, each its own number; exits 1 if a write failed.
// N = 0: writes KEY over and over, "<count>-" and count % 97 x's, saying
//        "ready" after the first write, until it is killed.
//   kel_escritor_ini FILE SECTION KEY leer
// prints KEY's value on a line, then writes KEY=1; exits 1 if the write failed.
//   kel_escritor_ini FILE SECTION KEY record V
// writes V only when it is above the number stored now; exits 1 if it did not.
#include <csignal>
#include <cstdio>
#include <string>

#include "comun/numeros.h"
#include "settings/ini_store.h"

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    // As the program: a file-size limit fails a write instead of ending it.
    std::signal(SIGXFSZ, SIG_IGN);
    kel::AlmacenIni ini(argv[1]);
    const std::string seccion = argv[2], clave = argv[3], modo = argv[4];
    if (modo == "leer") {
        std::printf("%s\n", ini.leer(seccion, clave).c_str());
        std::fflush(stdout);
        return ini.escribir(seccion, clave, "1") ? 0 : 1;
    }
    if (modo == "record" && argc == 6) {
        const std::string v = argv[5];
        const double puntos = kel::valor(v);
        const auto mayor = [puntos](const std::string& guardado) { return puntos > kel::record_guardado(guardado); };
        return ini.escribir_si(seccion, clave, v, mayor) ? 0 : 1;
    }
    const int n = std::stoi(modo);
    if (n > 0) {
        bool bien = true;
        for (int i = 0; i < n; ++i) bien &= ini.escribir(seccion, clave + std::to_string(i), std::to_string(i));
        return bien ? 0 : 1;
    }
    for (long i = 1;; ++i) {
        ini.escribir(seccion, clave, std::to_string(i) + "-" + std::string(i % 97, 'x'));
        if (i == 1) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

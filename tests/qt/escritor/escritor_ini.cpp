// Writes settings from a process of its own, for the tests that kill a writer
// in the middle or run two at once.
//   kel_escritor_ini FILE SECTION KEY N
// N > 0: writes KEY0 .. KEY<N-1>, each its own number; exits 1 if a write failed.
// N = 0: writes KEY over and over, "<count>-" and count % 97 x's, saying
//        "ready" after the first write, until it is killed.
#include <cstdio>
#include <string>

#include "qt/ini_store.h"

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    kel::AlmacenIni ini(QString::fromLocal8Bit(argv[1]));
    const std::string seccion = argv[2], clave = argv[3];
    const int n = std::stoi(argv[4]);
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

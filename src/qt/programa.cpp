#include "qt/programa.h"

#include <QApplication>

#include "kelvaro.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

namespace kel {

std::string linea_de(int argc, char** argv) {
    std::string linea;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) linea += ' ';
        linea += argv[i];
    }
    return linea;
}

int correr_programa(PlataformaQt& pf) {
    Kelvaro core(pf);
    Ventana ventana(core, pf);
    // Start-up may end the program before the window is ever seen.
    if (!core.entrar([&] { core.Form_Load(); }) || pf.terminando()) return pf.estado_salida;
    ventana.mostrar();
    return QApplication::exec();
}

}  // namespace kel

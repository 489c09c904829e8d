#include <QApplication>

#include "kelvaro.h"
#include "qt/main_window.h"
#include "qt/pantalla.h"
#include "qt/qt_platform.h"

int main(int argc, char** argv) {
    if (!kel::hay_pantalla(argc, argv)) return 1;
    QApplication app(argc, argv);
    kel::PlataformaQt pf;
    kel::Kelvaro core(pf);
    kel::Ventana ventana(core, pf);
    // Start-up may end the program before the window is ever seen.
    if (!core.entrar([&] { core.Form_Load(); }) || pf.terminando()) return 0;
    ventana.mostrar();
    return app.exec();
}

#include <QApplication>
#include <csignal>

#include "qt/pantalla.h"
#include "qt/programa.h"
#include "qt/qt_platform.h"

int main(int argc, char** argv) {
    // A file-size limit makes a settings write fail, as a full disk does,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!kel::hay_pantalla(argc, argv)) return 1;
    // The handheld's switches are the whole line, Qt's options included.
    const std::string linea = kel::linea_de(argc, argv);
    QApplication app(argc, argv);
    kel::PlataformaQt pf;
    pf.poner_linea_comandos(linea);
    return kel::correr_programa(pf);
}

#include "qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>

namespace kel {

void despachar_raton(Kelvaro& core, const Segmento& objetivo, Raton evento, int boton, float x,
                     float y) {
    // Each handler is entered through core.entrar, so that the end of the
    // program unwinds it, e.g.
    //   if (&objetivo == &core.p.bot_func_a && evento == Raton::abajo)
    //       core.entrar([&] { core.bot_func_a_MouseDown(boton, 0, x, y); });
    (void)core, (void)objetivo, (void)evento, (void)boton, (void)x, (void)y;
}

Ventana::Ventana(Kelvaro& core, PlataformaQt& pf) : pf_(pf), cara_(new Cara(core.p, this)) {
    cara_->move(0, 0);
    setFixedSize(cara_->size());
    setWindowTitle(QStringLiteral("Quorvane Kelvaro Simulator (Beta)"));
    // The message boxes carry it too.
    QApplication::setWindowIcon(cara_->arte().icono_ventana());
    setWindowIcon(QApplication::windowIcon());
    cara_->al_raton = [&core](const Segmento& objetivo, Raton evento, int boton, float x, float y) {
        despachar_raton(core, objetivo, evento, boton, x, y);
    };
    pf_.poner_cara(cara_);
}

Ventana::~Ventana() { pf_.poner_cara(nullptr); }

void Ventana::closeEvent(QCloseEvent* e) {
    pf_.terminar();
    e->accept();
}

}  // namespace kel

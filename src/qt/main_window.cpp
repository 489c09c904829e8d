#include "qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>

namespace kel {

void despachar_raton(Kelvaro& core, const Segmento& objetivo, Raton evento, int boton, float x,
                     float y) {
    using Pulsar = void (Kelvaro::*)(int, int, float, float);
    using Clic = void (Kelvaro::*)();
    struct Manejadores {
        const Segmento& s;
        Pulsar abajo, arriba;
        Clic clic;
    };
    Pantalla& p = core.p;
    const Manejadores tabla[] = {
        {p.bot_func_a, &Kelvaro::bot_func_a_MouseDown, &Kelvaro::bot_func_a_MouseUp, nullptr},
        {p.bot_func_t, &Kelvaro::bot_func_t_MouseDown, &Kelvaro::bot_func_t_MouseUp, nullptr},
        {p.bot_left, &Kelvaro::bot_left_MouseDown, &Kelvaro::bot_left_MouseUp, nullptr},
        {p.bot_right, &Kelvaro::bot_right_MouseDown, &Kelvaro::bot_right_MouseUp, nullptr},
        {p.bot_func_b, &Kelvaro::bot_func_b_MouseDown, &Kelvaro::bot_func_b_MouseUp,
         &Kelvaro::bot_func_b_Click},
        {p.bot_fino_1, &Kelvaro::bot_fino_1_MouseDown, &Kelvaro::bot_fino_1_MouseUp,
         &Kelvaro::bot_fino_1_Click},
        {p.bot_fino_2, &Kelvaro::bot_fino_2_MouseDown, &Kelvaro::bot_fino_2_MouseUp,
         &Kelvaro::bot_fino_2_Click},
        {p.bot_menu, nullptr, nullptr, &Kelvaro::bot_menu_Click},
    };
    for (const Manejadores& m : tabla) {
        if (&m.s != &objetivo) continue;
        // Each handler is entered through core.entrar, so that the end of the
        // program unwinds it. The second press of a double click comes as a
        // press of its own before the double click: a quick tap twice on LEFT
        // moves twice, not three times.
        switch (evento) {
            case Raton::abajo:
                if (m.abajo) core.entrar([&] { (core.*m.abajo)(boton, 0, x, y); });
                break;
            case Raton::dobleclic:
                break;
            case Raton::arriba:
                if (m.arriba) core.entrar([&] { (core.*m.arriba)(boton, 0, x, y); });
                break;
            case Raton::clic:
                if (m.clic) core.entrar([&] { (core.*m.clic)(); });
                break;
        }
        return;
    }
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

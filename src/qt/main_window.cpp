#include "qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kel {

namespace {

// With KEL_TRAZA set, every key and mouse event that reaches a handler is
// written to standard error with the state it finds: how the end-to-end run
// sees what a real X server delivered.
void trazar(const Kelvaro& core, const char* que, const std::string& detalle) {
    static const bool activa = std::getenv("KEL_TRAZA") != nullptr;
    if (!activa) return;
    const Estado& st = core.st;
    std::fprintf(stderr, "ZT-Kelv: %s %s char_pos=%d jugando=%d bot_a_pulsado=%d time_apretado=%d\n", que,
                 detalle.c_str(), st.char_pos, st.jugando, st.bot_a_pulsado, st.time_apretado);
}

const char* nombre_evento(Raton e) {
    switch (e) {
        case Raton::abajo: return "raton abajo";
        case Raton::arriba: return "raton arriba";
        case Raton::clic: return "raton clic";
        case Raton::dobleclic: return "raton dobleclic";
    }
    return "raton";
}

}  // namespace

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
        {p.Image1, nullptr, nullptr, &Kelvaro::Image1_Click},
        {p.marco, &Kelvaro::marco_MouseDown, nullptr, &Kelvaro::marco_Click},
    };
    trazar(core, nombre_evento(evento), objetivo.nombre);
    // Each handler is entered through core.entrar, so that the end of the
    // program unwinds it. The second press of a double click is the face's
    // double click, and a button's press: a quick tap twice on LEFT moves
    // twice.
    if (evento == Raton::dobleclic && &objetivo == &p.marco) {
        core.entrar([&] { core.marco_DblClick(); });
        return;
    }
    for (const Manejadores& m : tabla) {
        if (&m.s != &objetivo) continue;
        switch (evento) {
            case Raton::abajo:
            case Raton::dobleclic:
                if (m.abajo) core.entrar([&] { (core.*m.abajo)(boton, 0, x, y); });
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

Ventana::Ventana(Kelvaro& core, PlataformaQt& pf) : core_(core), pf_(pf), cara_(new Cara(core.p, this)) {
    // As designed: a fixed window with its title, the face inset at 60, 60
    // twips. Start-up turns it into the device view before it is shown.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(8295 / 15, 8505 / 15);
    cara_->sincronizar();
    setWindowTitle(QStringLiteral("Quorvane Kelvaro Simulator (Beta)"));
    // The message boxes carry it too.
    QApplication::setWindowIcon(cara_->arte().icono_ventana());
    setWindowIcon(QApplication::windowIcon());
    cara_->al_raton = [&core](const Segmento& objetivo, Raton evento, int boton, float x, float y) {
        despachar_raton(core, objetivo, evento, boton, x, y);
    };
    cara_->al_pintar = [&core] { core.entrar([&] { core.Form_Paint(); }); };
    pf_.poner_cara(cara_);
    qApp->installEventFilter(this);
}

void Ventana::showEvent(QShowEvent* e) {
    // Shown as start-up left it: the device view is in place before the first paint.
    cara_->sincronizar();
    QWidget::showEvent(e);
}

void Ventana::mostrar() {
    if (const QScreen* s = screen()) move(s->geometry().x() + (s->geometry().width() - frameGeometry().width()) / 2, y());
    show();
}

bool Ventana::eventFilter(QObject* objeto, QEvent* e) {
    // Keys held as the window loses the keyboard are let go where it cannot see.
    if (e->type() == QEvent::WindowDeactivate && objeto == this) teclado_.olvidar_todas();
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    // Each key reaches Qt's window first, then the widget with the focus.
    if (!objeto->isWidgetType()) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    // Only this window's keys: a box, the menu or a prompt takes its own,
    // and a key that went down here and is let go there is up.
    if (static_cast<QWidget*>(objeto)->window() != this) {
        if (e->type() == QEvent::KeyRelease && !k->isAutoRepeat()) teclado_.olvidar(*k);
        return false;
    }
    const int codigo = teclado_.codigo(*k);
    const int shift = (k->modifiers() & Qt::ShiftModifier ? 1 : 0) | (k->modifiers() & Qt::ControlModifier ? 2 : 0) |
                      (k->modifiers() & Qt::AltModifier ? 4 : 0);
    if (e->type() == QEvent::KeyRelease) {
        // Where the server cannot hold a repeating key's releases back, Qt
        // marks those it pairs with the next press: it is let go only once.
        if (k->isAutoRepeat()) return true;
        trazar(core_, "tecla arriba", std::to_string(codigo));
        core_.entrar([&] { core_.Form_KeyUp(codigo, shift); });
        return true;
    }
    const int tecleado = caracter(*k);
    trazar(core_, "tecla abajo", std::to_string(codigo));
    core_.entrar([&] { core_.Form_KeyDown(codigo, shift); });
    if (tecleado != 0) core_.entrar([&] { core_.Form_KeyPress(tecleado); });
    return true;
}

Ventana::~Ventana() { pf_.poner_cara(nullptr); }

void Ventana::closeEvent(QCloseEvent* e) {
    pf_.terminar();
    e->accept();
}

}  // namespace kel

#include "qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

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
        {p.Image1, nullptr, nullptr, &Kelvaro::Image1_Click},
        {p.marco, &Kelvaro::marco_MouseDown, nullptr, &Kelvaro::marco_Click},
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
                if (&objetivo == &p.marco) core.entrar([&] { core.marco_DblClick(); });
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

int codigo_tecla(const QKeyEvent& e) {
    const int k = e.key();
    if (e.modifiers() & Qt::KeypadModifier) return 0;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // letters: their capital's code
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    switch (k) {
        case Qt::Key_Escape: return 27;
        case Qt::Key_Menu: return 93;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Space: return 32;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        default: return 0;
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
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    // Only this window's keys: a box, the menu or a prompt takes its own.
    if (!objeto->isWidgetType() || static_cast<QWidget*>(objeto)->window() != this) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    const int codigo = codigo_tecla(*k);
    const int shift = (k->modifiers() & Qt::ShiftModifier ? 1 : 0) | (k->modifiers() & Qt::ControlModifier ? 2 : 0) |
                      (k->modifiers() & Qt::AltModifier ? 4 : 0);
    if (e->type() == QEvent::KeyRelease) {
        // A held key repeats as release and press pairs marked as repeats:
        // it is let go only once.
        if (!k->isAutoRepeat()) core_.entrar([&] { core_.Form_KeyUp(codigo, shift); });
        return true;
    }
    const QString texto = k->text();
    core_.entrar([&] { core_.Form_KeyDown(codigo, shift); });
    if (texto.size() == 1 && texto[0].unicode() < 256)
        core_.entrar([&] { core_.Form_KeyPress(texto[0].unicode()); });
    return true;
}

Ventana::~Ventana() { pf_.poner_cara(nullptr); }

void Ventana::closeEvent(QCloseEvent* e) {
    pf_.terminar();
    e->accept();
}

}  // namespace kel

/*
 * Implements the program's platform on Qt. One object owns the clocks, the face's periodic tick,
 * the pop-up menu, the random generator, the settings store and the sound, and forwards window
 * requests to the face set through poner_cara. Positions and sizes arrive in twips and are
 * converted with Cara::kTwipsPorPixel. Deadlines are milliseconds on reloj_, compared in
 * nanoseconds. Without a face, the window methods do nothing, return defaults, or open their
 * dialogs without a parent.
 */
#include "qt/qt_platform.h"

#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QStringList>
#include <QTime>
#include <bit>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "qt/about_box.h"
#include "qt/face_widget.h"
#include "comun/textos.h"
#include "settings/ruta.h"
#include "sound/archivos.h"

namespace kel {

// Order matters here: each "\n\r" pair becomes one "\n" first, then any lone "\r" becomes "\n".
// Swapping the two steps would turn "\n\r" into two line breaks.
QString texto_mensaje(const std::string& texto) {
    QString t = QString::fromStdString(texto);
    t.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace {

// How early the loop is woken before a deadline, to finish with a short
// sleep: waking from a long sleep takes longer than from a short one (about
// 0.15 against 0.07 ms where this was measured).
constexpr std::int64_t kAntesNs = 1'000'000;

// The pop-up menu chooses with the left button only: another button on an
// item does nothing and leaves the menu open; outside it, any button closes
// the menu as usual.
class MenuIzquierdo : public QMenu {
protected:
    // Only a non-left button inside the menu's own rect is swallowed; presses outside fall through
    // to QMenu, which closes the menu.
    bool otro_boton(const QMouseEvent* e) const {
        return e->button() != Qt::LeftButton && rect().contains(e->position().toPoint());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (otro_boton(e)) e->accept();
        else QMenu::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (otro_boton(e)) e->accept();
        else QMenu::mouseReleaseEvent(e);
    }
};

}  // namespace

// The clock starts here, so reloj_ms and every wait deadline count from the platform's
// construction.
PlataformaQt::PlataformaQt() : ajustes_(ruta_ajustes()) {
    reloj_.start();
    // The waits are the game's pace: the kernel may otherwise end this
    // thread's sleeps up to 50 us late to batch its wake-ups.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    // A coarse timer would round 988 ms up to whole seconds.
    tic_.setTimerType(Qt::PreciseTimer);
    tic_.setInterval(988);
    QObject::connect(&tic_, &QTimer::timeout, [this] {
        // Ticks are dropped once terminar has been called, or while no handler is set.
        if (al_tic && !terminando_) al_tic();
    });
}

PlataformaQt::~PlataformaQt() = default;

void PlataformaQt::tim_fuego(bool encendido) {
    // Starting only when inactive avoids restarting a running timer, which would push its next
    // tick back a full interval.
    if (!encendido) tic_.stop();
    else if (!tic_.isActive()) tic_.start();
}

int PlataformaQt::menu_emergente(const std::vector<ItemMenu>& items, int x, int y) {
    if (!menu_) menu_ = std::make_unique<MenuIzquierdo>();
    menu_->clear();
    std::vector<QAction*> acciones;
    for (const ItemMenu& it : items) {
        // A caption of "-" becomes a separator that is still pushed onto acciones, so the indexes
        // match the positions in items.
        QAction* a = it.caption == "-" ? menu_->addSeparator()
                                       : menu_->addAction(QString::fromStdString(it.caption));
        a->setCheckable(it.checked);
        a->setChecked(it.checked);
        a->setEnabled(it.enabled);
        a->setVisible(it.visible);
        acciones.push_back(a);
    }
    QWidget* ventana = cara_ ? cara_->window() : nullptr;
    // x and y are twips relative to the window's client area; they become pixels and then screen
    // coordinates through mapToGlobal.
    const QPoint cliente(static_cast<int>(x / Cara::kTwipsPorPixel), static_cast<int>(y / Cara::kTwipsPorPixel));
    const QPoint donde = ventana ? ventana->mapToGlobal(cliente) : cliente;
    QAction* elegida = menu_->exec(donde);
    // The result is the chosen item's index in items, or -1 when the menu was dismissed.
    for (std::size_t i = 0; i < acciones.size(); ++i)
        if (elegida && acciones[i] == elegida) return static_cast<int>(i);
    return -1;
}

void PlataformaQt::posicion_ventana(int& left, int& top) {
    const QPoint esquina = cara_ ? cara_->window()->frameGeometry().topLeft() : QPoint();
    left = static_cast<int>(esquina.x() * Cara::kTwipsPorPixel);
    top = static_cast<int>(esquina.y() * Cara::kTwipsPorPixel);
}

void PlataformaQt::mostrar_acerca(kelabout& caja) {
    if (cara_) cara_->sincronizar();
    mostrar_kelabout(caja, cara_ ? cara_->window() : nullptr);
}

std::string PlataformaQt::pedir_texto(const std::string& prompt) {
    // The prompt gets the window as its parent only when the window is visible, for example not
    // during start-up.
    QWidget* padre = cara_ && cara_->window()->isVisible() ? cara_->window() : nullptr;
    QInputDialog caja(padre);
    caja.setWindowTitle(QString::fromUtf8(kTitulo));
    caja.setLabelText(QString::fromStdString(prompt));
    caja.setTextValue(QString());
    if (cara_) cara_->sincronizar();
    return caja.exec() == QDialog::Accepted ? caja.textValue().toStdString() : std::string();
}

std::string PlataformaQt::titulo_ventana() {
    return cara_ ? cara_->window()->windowTitle().toStdString() : std::string();
}

void PlataformaQt::poner_titulo_ventana(const std::string& titulo) {
    if (!cara_) return;
    QWidget* w = cara_->window();
    w->setWindowTitle(QString::fromStdString(titulo));
    // Without a title, system menu or buttons there is no title bar at all.
    if (titulo.empty()) w->setWindowFlag(Qt::FramelessWindowHint, true);
}

void PlataformaQt::poner_top_ventana(int top) {
    if (!cara_) return;
    QWidget* w = cara_->window();
    w->move(w->pos().x(), static_cast<int>(std::lround(top / Cara::kTwipsPorPixel)));
}

void PlataformaQt::poner_tamano_ventana(int ancho, int alto) {
    if (!cara_) return;
    // Frameless, the outer size is the client size.
    cara_->window()->setFixedSize(static_cast<int>(std::lround(ancho / Cara::kTwipsPorPixel)),
                                  static_cast<int>(std::lround(alto / Cara::kTwipsPorPixel)));
    cara_->sincronizar();
}

bool PlataformaQt::ventana_normal() {
    if (!cara_) return false;
    const QWidget* w = cara_->window();
    return !w->isMinimized() && !w->isMaximized();
}

void PlataformaQt::mover_ventana() {
    if (cara_) cara_->arrastrar();
}

void PlataformaQt::abrir_web(const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

std::int64_t PlataformaQt::reloj_ms() { return reloj_.elapsed(); }

HoraDelDia PlataformaQt::hora_del_dia() {
    const QTime t = QTime::currentTime();
    return {t.hour(), t.minute(), t.second(), t.msec()};
}

void PlataformaQt::despachar() {
    if (cara_) cara_->sincronizar();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PlataformaQt::esperar_evento(std::int64_t hasta) {
    if (cara_) cara_->sincronizar();
    // A negative deadline waits for the next event with no time limit.
    if (hasta < 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    // To the nanosecond: the wait clock reaches `hasta` at hasta * 1e6 ns.
    const std::int64_t resto = hasta * 1'000'000 - reloj_.nsecsElapsed();
    if (resto <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Only there to wake the loop, a little early; a nested wait may re-arm
    // it, and the outer one re-arms it on its next call.
    despertador_.armar(std::chrono::nanoseconds(std::max<std::int64_t>(resto - kAntesNs, 0)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Woken early by the time, not by an event: sleep out the rest without
    // dispatching (an event meanwhile waits for the next dispatch).
    const std::int64_t falta = hasta * 1'000'000 - reloj_.nsecsElapsed();
    // The short sleep happens only when the alarm fired and at most kAntesNs remain; when an event
    // woke the loop, the method returns at once so the event can be handled.
    if (despertador_.sonado() && falta > 0 && falta <= kAntesNs)
        std::this_thread::sleep_for(std::chrono::nanoseconds(falta));
}

void PlataformaQt::pausa_hasta(std::int64_t hasta) {
    // No events are processed during this pause. A deadline already past gives a negative
    // duration, and sleep_until then returns at once.
    const auto resto = std::chrono::nanoseconds(hasta * 1'000'000 - reloj_.nsecsElapsed());
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + resto);
}

void PlataformaQt::sonar(const std::string& ruta, int modo) { sonido_.sonar(ruta, modo); }

Respuesta PlataformaQt::mensaje(const Mensaje& m) {
    QMessageBox::Icon icono = QMessageBox::NoIcon;
    switch (m.icono) {
        case Icono::critico: icono = QMessageBox::Critical; break;
        case Icono::pregunta: icono = QMessageBox::Question; break;
        case Icono::exclamacion: icono = QMessageBox::Warning; break;
        case Icono::informacion: icono = QMessageBox::Information; break;
        case Icono::ninguno: break;
    }
    const bool si_no = m.botones == Botones::si_no;
    QWidget* padre = cara_ && cara_->window()->isVisible() ? cara_->window() : nullptr;
    QMessageBox caja(icono, QString::fromStdString(m.titulo), texto_mensaje(m.texto),
                     si_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, padre);
    // Plain text, so characters that look like markup in a message are shown as written.
    caja.setTextFormat(Qt::PlainText);
    if (si_no) caja.setDefaultButton(m.defecto == Respuesta::no ? QMessageBox::No : QMessageBox::Yes);
    switch (caja.exec()) {
        case QMessageBox::Yes: return Respuesta::si;
        case QMessageBox::No: return Respuesta::no;
        // Any other result, such as a box closed without choosing, counts as No for a yes/no box
        // and OK otherwise.
        default: return si_no ? Respuesta::no : Respuesta::ok;
    }
}

void PlataformaQt::avisar_en_consola(const std::string& texto) {
    std::string t = texto_mensaje(texto).toStdString();
    while (!t.empty() && t.back() == '\n') t.pop_back();
    std::fprintf(stderr, "ZT-Kelv: %s\n", t.c_str());
}

std::string PlataformaQt::leer_ajuste(const std::string& seccion, const std::string& clave) {
    return ajustes_.leer(seccion, clave);
}

bool PlataformaQt::escribir_ajuste(const std::string& seccion, const std::string& clave,
                                   const std::string& valor) {
    return ajustes_.escribir(seccion, clave, valor);
}

bool PlataformaQt::escribir_ajuste_si(const std::string& seccion, const std::string& clave,
                                      const std::string& valor,
                                      const std::function<bool(const std::string&)>& condicion) {
    return ajustes_.escribir_si(seccion, clave, valor, condicion);
}

void PlataformaQt::repintar_ya(const Segmento& s) {
    if (cara_) cara_->repintar(s);
}

std::string PlataformaQt::carpeta_programa() {
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string PlataformaQt::linea_comandos() { return linea_; }

// The flag is set before quitting, so the tick and the caller see that the program is ending even
// before the event loop returns.
void PlataformaQt::terminar() {
    terminando_ = true;
    QCoreApplication::quit();
}

bool PlataformaQt::terminando() const { return terminando_; }

// bit_cast seeds from the double's exact bits, so the same seed always repeats the same sequence
// and close seeds still differ.
void PlataformaQt::sembrar(double semilla) { azar_.seed(std::bit_cast<std::uint64_t>(semilla)); }

// The top 53 bits of a 64-bit draw, scaled by 2^-53, give an evenly spaced double in [0, 1).
double PlataformaQt::azar() { return static_cast<double>(azar_() >> 11) * 0x1.0p-53; }

Monitor PlataformaQt::monitor() {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {};
    // Twips per pixel is 1440 twips per inch over the logical dots per inch, for example 15 at 96
    // dpi.
    return {s->size().width(), s->size().height(), s->depth(), 1440.0 / s->logicalDotsPerInchX(),
            1440.0 / s->logicalDotsPerInchY()};
}

std::string PlataformaQt::buscar_archivo(const std::string& ruta) { return kel::buscar_archivo(ruta); }

}  // namespace kel

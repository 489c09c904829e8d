#include "qt/qt_platform.h"

#include <sys/prctl.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <bit>
#include <chrono>
#include <memory>
#include <thread>

#include "qt/face_widget.h"

namespace kel {

namespace {

// Under $XDG_CONFIG_HOME/ZT-Kelv/ZT-Kelv.ini.
std::unique_ptr<QSettings> ajustes() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("ZT-Kelv"), QStringLiteral("ZT-Kelv"));
}

QString ruta_ajuste(const std::string& seccion, const std::string& clave) {
    return QString::fromStdString(seccion) + QLatin1Char('/') + QString::fromStdString(clave);
}

}  // namespace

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

}  // namespace

PlataformaQt::PlataformaQt() {
    reloj_.start();
    // The waits are the game's pace: the kernel may otherwise end this
    // thread's sleeps up to 50 us late to batch its wake-ups.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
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
    if (despertador_.sonado() && falta > 0 && falta <= kAntesNs)
        std::this_thread::sleep_for(std::chrono::nanoseconds(falta));
}

void PlataformaQt::pausa_hasta(std::int64_t hasta) {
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
    caja.setTextFormat(Qt::PlainText);
    if (si_no) caja.setDefaultButton(m.defecto == Respuesta::no ? QMessageBox::No : QMessageBox::Yes);
    switch (caja.exec()) {
        case QMessageBox::Yes: return Respuesta::si;
        case QMessageBox::No: return Respuesta::no;
        default: return si_no ? Respuesta::no : Respuesta::ok;
    }
}

std::string PlataformaQt::leer_ajuste(const std::string& seccion, const std::string& clave) {
    const QVariant v = ajustes()->value(ruta_ajuste(seccion, clave));
    // An INI text with unquoted commas comes back as a list.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(',')).toStdString();
    return v.toString().toStdString();
}

bool PlataformaQt::escribir_ajuste(const std::string& seccion, const std::string& clave,
                                   const std::string& valor) {
    const auto s = ajustes();
    s->setValue(ruta_ajuste(seccion, clave), QString::fromStdString(valor));
    s->sync();
    return s->status() == QSettings::NoError;
}

void PlataformaQt::repintar_ya(const Segmento& s) {
    if (cara_) cara_->repintar(s);
}

std::string PlataformaQt::carpeta_programa() {
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string PlataformaQt::linea_comandos() {
    return QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')).toStdString();
}

void PlataformaQt::terminar() {
    terminando_ = true;
    QCoreApplication::quit();
}

bool PlataformaQt::terminando() const { return terminando_; }

void PlataformaQt::sembrar(double semilla) { azar_.seed(std::bit_cast<std::uint64_t>(semilla)); }

double PlataformaQt::azar() { return static_cast<double>(azar_() >> 11) * 0x1.0p-53; }

}  // namespace kel

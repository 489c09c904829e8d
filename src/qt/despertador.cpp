/*
 * Wakes the event loop once at a set delay through a CLOCK_MONOTONIC timerfd that a
 * QSocketNotifier watches. The notifier's slot reads the expiry count, which clears the fd, and
 * records that the timer went off. If no timerfd can be made, a single-shot precise QTimer stands
 * in.
 */
#include "qt/despertador.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>

namespace kel {

Despertador::Despertador() {
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        respaldo_.setSingleShot(true);
        respaldo_.setTimerType(Qt::PreciseTimer);
        connect(&respaldo_, &QTimer::timeout, this, [this] { sonado_ = true; });
        return;
    }
    aviso_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    // Its event is what wakes the loop; the read clears the fd.
    connect(aviso_, &QSocketNotifier::activated, this, [this] {
        std::uint64_t veces = 0;
        // The fd is non-blocking: a read with no expiry pending fails at once and leaves the flag
        // false.
        sonado_ = ::read(fd_, &veces, sizeof veces) == sizeof veces;
    });
}

Despertador::~Despertador() {
    // The notifier goes before the fd it watches is closed.
    delete aviso_;
    if (fd_ >= 0) ::close(fd_);
}

void Despertador::armar(std::chrono::nanoseconds dentro_de) {
    using namespace std::chrono;
    sonado_ = false;
    if (fd_ < 0) {
        // Rounded up so the fallback never fires early: 1.2 ms becomes 2 ms.
        respaldo_.start(ceil<milliseconds>(dentro_de));
        return;
    }
    // A zero time would disarm it instead.
    dentro_de = std::max(dentro_de, nanoseconds(1));
    itimerspec t{};
    // Split into seconds and the remainder: 1.5 s gives tv_sec 1, tv_nsec 500000000. A zero
    // interval keeps it one-shot, and flags 0 make the time relative.
    t.it_value.tv_sec = static_cast<time_t>(duration_cast<seconds>(dentro_de).count());
    t.it_value.tv_nsec = static_cast<long>((dentro_de % seconds(1)).count());
    ::timerfd_settime(fd_, 0, &t, nullptr);
}

}  // namespace kel

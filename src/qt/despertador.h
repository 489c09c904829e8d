// Wakes Qt's event loop at an exact moment. Qt's timers count whole
// milliseconds, and the loop's poll() oversleeps its timeout by the kernel's
// slack on it, a thousandth of the timeout (0.22 ms on a 220 ms wait); a
// timerfd that the loop watches fires on time, with no slack.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QSocketNotifier;

namespace kel {

class Despertador : public QObject {
public:
    Despertador();
    ~Despertador() override;

    // Wake the loop once, this long from now; replaces the previous time.
    void armar(std::chrono::nanoseconds dentro_de);
    // Whether it went off since it was last armed.
    bool sonado() const { return sonado_; }

private:
    int fd_ = -1;
    QSocketNotifier* aviso_ = nullptr;
    QTimer respaldo_;  // whole milliseconds, should there be no timerfd
    bool sonado_ = false;
};

}  // namespace kel

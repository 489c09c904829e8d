// The real program on Qt's offscreen platform, started and shown, its notice
// already seen.
#pragma once

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "kelvaro.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

class Encendido : public ::testing::Test {
protected:
    kel::PlataformaQt pf;
    kel::Kelvaro k{pf};
    kel::Ventana ventana{k, pf};

    // Started and shown at `donde`; the first paint then places the window.
    void encender(QPoint donde) {
        pf.escribir_ajuste("General", "Viewed", "1");
        ASSERT_TRUE(k.entrar([&] { k.Form_Load(); }));
        ventana.move(donde);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return k.st.pintado == 1; }, 5000));
    }
};

// The mouse as the window system sends it, through Qt's own input path to
// the window: Qt itself turns a second press soon after the first into a
// double click, and each event is handled before the call returns.
class RatonReal {
public:
    explicit RatonReal(QWindow* w) : w_(w) {}
    // `ms` after the previous event.
    void pulsar(QPoint p, Qt::MouseButton b = Qt::LeftButton, int ms = 100) {
        botones_ |= b;
        enviar(p, b, QEvent::MouseButtonPress, ms);
    }
    void soltar(QPoint p, Qt::MouseButton b = Qt::LeftButton, int ms = 60) {
        botones_ &= ~b;
        enviar(p, b, QEvent::MouseButtonRelease, ms);
    }
    void mover(QPoint p, int ms = 10) { enviar(p, Qt::NoButton, QEvent::MouseMove, ms); }

private:
    void enviar(QPoint p, Qt::MouseButton b, QEvent::Type tipo, int ms) {
        QTest::lastMouseTimestamp += ms;
        qt_handleMouseEvent(w_, QPointF(p), w_->mapToGlobal(QPointF(p)), botones_, b, tipo, Qt::NoModifier,
                            QTest::lastMouseTimestamp);
    }
    QWindow* w_;
    Qt::MouseButtons botones_;
};

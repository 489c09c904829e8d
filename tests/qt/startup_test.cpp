// The program as start-up leaves it on Qt: the window centred across the
// screen, and the face's tick running at its pace, which TIME leaves alone.
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "encendido.h"

namespace {

class Arrancado : public Encendido {
protected:
    // Started as the program starts: shown by the window itself.
    void arrancar() {
        pf.escribir_ajuste("General", "Viewed", "1");
        ASSERT_TRUE(k.entrar([&] { k.Form_Load(); }));
        // Off the middle, so that only the window's own placing centres it.
        ventana.move(7, 40);
        ventana.mostrar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return k.st.pintado == 1; }, 5000));
    }
    void tecla(QEvent::Type tipo, bool repite) {
        QKeyEvent e(tipo, Qt::Key_3, {}, QStringLiteral("3"), repite);
        QCoreApplication::sendEvent(&ventana.cara(), &e);
    }
};

TEST_F(Arrancado, TheWindowIsCentredAcrossTheScreen) {
    arrancar();
    const QRect pantalla = ventana.screen()->geometry();
    const QRect marco = ventana.frameGeometry();
    EXPECT_LE(std::abs(marco.x() - (pantalla.x() + (pantalla.width() - marco.width()) / 2)), 1)
        << marco.x() << " on a screen " << pantalla.width() << " wide";
}

TEST_F(Arrancado, TheTickRunsEvery988msAndTimeDoesNotRestartIt) {
    arrancar();
    const QTimer& tic = pf.tic();
    ASSERT_TRUE(tic.isActive());
    EXPECT_EQ(tic.interval(), 988);
    EXPECT_EQ(tic.timerType(), Qt::PreciseTimer);
    ASSERT_EQ(k.st.modo_reloj, 1);

    QSignalSpy tics(&tic, &QTimer::timeout);
    // Some way into its period, so that a restart would show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tic.isActive() && tic.remainingTime() < 900; }, 5000));
    const std::function<void()> pasos[] = {
        [&] { tecla(QEvent::KeyPress, false); },
        // Held: the repeats come as release and press pairs.
        [&] {
            tecla(QEvent::KeyRelease, true);
            tecla(QEvent::KeyPress, true);
        },
        [&] {
            tecla(QEvent::KeyRelease, true);
            tecla(QEvent::KeyPress, true);
        },
        [&] { tecla(QEvent::KeyRelease, false); },
        // Pressed again, and by the handler itself.
        [&] { tecla(QEvent::KeyPress, false); },
        [&] { k.entrar([&] { k.bot_func_t_MouseDown(1, 0, 0, 0); }); },
    };
    int n = 0, medidos = 0;
    for (const auto& paso : pasos) {
        const auto vistos = tics.count();
        const int falta = tic.remainingTime();
        paso();
        EXPECT_TRUE(tic.isActive()) << n;
        // Left to run, it only comes nearer; a tick meanwhile re-arms it.
        if (tics.count() == vistos) {
            EXPECT_LE(tic.remainingTime(), falta) << n;
            ++medidos;
        }
        ++n;
    }
    EXPECT_GT(medidos, 0);
    EXPECT_EQ(k.st.time_apretado, 1);
}

}  // namespace

// The real program on Qt's offscreen platform, started and shown, its notice
// already seen.
#pragma once

#include <QTest>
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

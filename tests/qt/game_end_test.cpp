// A running game on the real platform: the end of the program, from a closed
// window or from Exit answered in its box, unwinds the game loop cleanly.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "encendido.h"

namespace {

class FinDePartida : public Encendido {
protected:
    void SetUp() override {
        encender({0, 0});
        // Ready as the GAME A release leaves it; the loop then runs here.
        k.st.jugando = 1;
        k.st.vidas = k.st.vidas_arriba = k.st.vidas_abajo = 3;
        k.st.velocidad = k.st.velocidad_ini;
        k.st.primer_paso = 0;
        k.st.char_pos = 4;
    }
};

TEST_F(FinDePartida, ClosingTheWindowEndsTheGame) {
    QTimer::singleShot(900, &ventana, [&] { ventana.close(); });
    const auto desde = pf.reloj_ms();
    EXPECT_FALSE(k.entrar([&] { k.Run_game_KEL(); }));
    EXPECT_TRUE(pf.terminando());
    EXPECT_GE(pf.reloj_ms() - desde, 900);
    EXPECT_LT(pf.reloj_ms() - desde, 1500);
    EXPECT_EQ(k.st.jugando, 1) << "dropped where it stood, without a game over";
}

TEST_F(FinDePartida, ExitAnsweredInItsBoxEndsTheGame) {
    bool respondido = false;
    // Exit is chosen during a wait of the loop, its box answered Yes later.
    QTimer::singleShot(600, &ventana, [&] { k.entrar([&] { k.salir(); }); });
    QTimer::singleShot(800, &ventana, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        EXPECT_EQ(caja->text(), "Are you sure?");
        caja->button(QMessageBox::Yes)->click();
        respondido = true;
    });
    EXPECT_FALSE(k.entrar([&] { k.Run_game_KEL(); }));
    EXPECT_TRUE(respondido);
    EXPECT_TRUE(pf.terminando());
    EXPECT_EQ(pf.leer_ajuste("Setup", "Use DirectionKeys"), "-1");
}

}  // namespace

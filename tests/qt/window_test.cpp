// The device window on Qt: its placement and title, dragging by the picture,
// the right press, the double click, and the keys with their repeats.
#include <QApplication>
#include <QAbstractButton>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "encendido.h"

namespace {

class Dispositivo : public Encendido {
protected:
    void SetUp() override { encender({100, 200}); }
    kel::Cara& cara() { return ventana.cara(); }
    // A spot of the case that no segment covers.
    QPoint liso() {
        const QPoint p(230, 282);
        EXPECT_EQ(cara().objetivo_en(p), &k.p.marco);
        return p;
    }
    void tecla(QEvent::Type tipo, int key, bool repite = false, Qt::KeyboardModifiers m = {},
               const QString& texto = {}) {
        QKeyEvent e(tipo, key, m, texto, repite);
        QCoreApplication::sendEvent(&cara(), &e);
    }
};

TEST_F(Dispositivo, NoTitleFixedSizeAndPlacedByTheFirstPaint) {
    EXPECT_TRUE(ventana.windowTitle().isEmpty());
    EXPECT_TRUE(ventana.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(ventana.size(), QSize(460, 560));
    EXPECT_EQ(ventana.minimumSize(), ventana.maximumSize());
    EXPECT_EQ(cara().pos(), QPoint(0, 0));
    EXPECT_EQ(ventana.pos(), QPoint(100, 3));
    // Later paints leave it where it is.
    ventana.move(150, 250);
    cara().repaint();
    QTest::qWait(20);
    EXPECT_EQ(ventana.pos(), QPoint(150, 250));
}

TEST_F(Dispositivo, LeftAndMiddlePressesDragTheWindowHotSpotsDoNot) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton}) {
        const QPoint desde = ventana.pos();
        const QPoint p = liso();
        QTimer::singleShot(30, &ventana, [&] {
            QTest::mouseMove(&cara(), p + QPoint(40, 25));
            QTest::mouseRelease(&cara(), b, {}, p + QPoint(40, 25));
        });
        QTest::mousePress(&cara(), b, {}, p);
        EXPECT_EQ(ventana.pos(), desde + QPoint(40, 25));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        QTest::qWait(500);  // no double click with the next press
    }
    // On a hot spot only its own handlers run.
    const QPoint desde = ventana.pos();
    const QPoint boton = cara().zona(k.p.bot_func_b).center();
    QTest::mousePress(&cara(), Qt::LeftButton, {}, boton);
    QTest::mouseMove(&cara(), boton + QPoint(30, 30));
    QTest::mouseRelease(&cara(), Qt::LeftButton, {}, boton + QPoint(30, 30));
    EXPECT_EQ(ventana.pos(), desde);
}

TEST_F(Dispositivo, ARightPressOpensTheMenuAtThePointer) {
    const QPoint p = liso();
    QPoint donde;
    QTimer::singleShot(50, &ventana, [&] {
        QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr);
        donde = m->pos();
        m->close();
    });
    const QPoint antes = ventana.pos();
    QTest::mousePress(&cara(), Qt::RightButton, {}, p);
    QTest::mouseRelease(&cara(), Qt::RightButton, {}, p);
    // At the pointer, measured inside the picture's border.
    EXPECT_EQ(donde, cara().mapToGlobal(p - QPoint(2, 2)));
    EXPECT_EQ(ventana.pos(), antes);
}

TEST_F(Dispositivo, ADoubleClickShowsTheBetaNoticeOnceAndItsSecondPressDragsNothing) {
    // The second press is let go while the notice is open, or held past it.
    for (bool sostenida : {false, true}) {
        SCOPED_TRACE(sostenida ? "held past the notice" : "let go in the notice");
        int cajas = 0;
        bool suelta = false, arrastraba = false;
        const QPoint p = liso();
        RatonReal raton(ventana.windowHandle());
        // Were the second press to drag, this would come inside its drag.
        const auto mover_y_soltar = [&] {
            if (suelta) return;
            suelta = true;
            // A drag begun once the notice has closed gets no moves, yet holds
            // the program until the release.
            arrastraba = cara().arrastrando();
            raton.mover(p + QPoint(30, 20));
            raton.soltar(p + QPoint(30, 20));
        };
        std::function<void()> mirar = [&] {
            if (auto* c = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++cajas;
                EXPECT_TRUE(c->text().startsWith("This is a BETA release"));
                c->button(QMessageBox::Ok)->click();
                if (sostenida) QTimer::singleShot(10, &ventana, mover_y_soltar);
            }
        };
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, mirar);
        vigia.start(20);
        // Should no notice come, the mouse is let go all the same.
        QTimer plazo;
        plazo.setSingleShot(true);
        QObject::connect(&plazo, &QTimer::timeout, mover_y_soltar);
        plazo.start(1500);
        // The first press drags until its release; the rest of the double
        // click comes while it holds the mouse.
        const QPoint antes = ventana.pos();
        QTimer::singleShot(10, &ventana, [&] {
            raton.soltar(p);
            if (!sostenida) QTimer::singleShot(10, &ventana, mover_y_soltar);
            raton.pulsar(p, Qt::LeftButton, 90);
        });
        raton.pulsar(p, Qt::LeftButton, 1000);  // no double click with what came before
        EXPECT_TRUE(QTest::qWaitFor([&] { return suelta; }, 3000));
        QTest::qWait(100);
        EXPECT_EQ(cajas, 1);
        EXPECT_FALSE(arrastraba);
        EXPECT_EQ(ventana.pos(), antes);
    }
}

TEST_F(Dispositivo, AClickOnTheFaceCancelsThePendingPresses) {
    const QPoint p = liso();
    RatonReal raton(ventana.windowHandle());
    const auto clic = [&] {
        // The press drags until its release; released in place, it clicks.
        QTimer::singleShot(10, &ventana, [&] { raton.soltar(p); });
        raton.pulsar(p, Qt::LeftButton, 600);
    };
    tecla(QEvent::KeyPress, Qt::Key_1);
    ASSERT_EQ(k.st.bot_a_pulsado, 1);
    clic();
    EXPECT_EQ(k.st.bot_a_pulsado, 0);
    // Were the press still pending, its release would start a game here.
    bool jugo = false;
    QTimer::singleShot(200, &ventana, [&] {
        jugo = k.st.jugando == 1;
        if (jugo) pf.terminar();
    });
    tecla(QEvent::KeyRelease, Qt::Key_1);
    QTest::qWait(250);
    EXPECT_FALSE(jugo);

    tecla(QEvent::KeyPress, Qt::Key_3);
    ASSERT_EQ(k.st.bot_t_pulsado, 1);
    clic();
    tecla(QEvent::KeyRelease, Qt::Key_3);
    EXPECT_EQ(k.st.bot_t_pulsado, 0);
    EXPECT_EQ(k.st.time_apretado, 1) << "the release found no press to end";
    EXPECT_EQ(ventana.pos(), QPoint(100, 3));
}

TEST_F(Dispositivo, HeldDigitKeysAsEitherKindOfXServerSendsThem) {
    // With detectable repeat the server sends presses only; without it,
    // each repeat is a release and a press that Qt marks as repeats.
    for (bool pares : {false, true}) {
        SCOPED_TRACE(pares ? "release and press pairs" : "presses only");
        const auto sostener = [&](int key, const char* texto, const std::function<void()>& durante) {
            tecla(QEvent::KeyPress, key, false, {}, texto);
            for (int i = 0; i < 5; ++i) {
                if (pares) tecla(QEvent::KeyRelease, key, true, {}, texto);
                tecla(QEvent::KeyPress, key, pares, {}, texto);
                durante();
            }
        };
        sostener(Qt::Key_3, "3", [&] { EXPECT_EQ(k.st.viendo_alarma, 1); });
        tecla(QEvent::KeyRelease, Qt::Key_3, false, {}, "3");
        EXPECT_EQ(k.st.viendo_alarma, 0);
        sostener(Qt::Key_1, "1", [&] {
            EXPECT_EQ(k.st.bot_a_pulsado, 1);
            EXPECT_EQ(k.st.jugando, 0);
        });
        // Back to the clock for the next round, the GAME A press cancelled.
        k.st.bot_a_pulsado = 0;
        tecla(QEvent::KeyRelease, Qt::Key_1, false, {}, "1");
    }
}

TEST_F(Dispositivo, KeysWithTheirRepeats) {
    // The keypad's 3 is no TIME key; the main keyboard's is.
    tecla(QEvent::KeyPress, Qt::Key_3, false, Qt::KeypadModifier, "3");
    EXPECT_EQ(k.st.time_apretado, 0);
    tecla(QEvent::KeyPress, Qt::Key_3, false, {}, "3");
    EXPECT_EQ(k.st.time_apretado, 1);
    tecla(QEvent::KeyRelease, Qt::Key_3, false, {}, "3");
    EXPECT_EQ(k.st.time_apretado, 0);

    tecla(QEvent::KeyPress, Qt::Key_1, false, {}, "1");
    ASSERT_EQ(k.st.bot_a_pulsado, 1);
    // Held Q: repeats come as release and press pairs marked as repeats.
    tecla(QEvent::KeyPress, Qt::Key_Q, false, {}, "q");
    for (int i = 0; i < 2; ++i) {
        tecla(QEvent::KeyRelease, Qt::Key_Q, true, {}, "q");
        tecla(QEvent::KeyPress, Qt::Key_Q, true, {}, "q");
    }
    tecla(QEvent::KeyRelease, Qt::Key_Q, false, {}, "q");
    EXPECT_EQ(k.st.char_pos, 1);
    // The arrows are no move keys unless the settings ask for them.
    tecla(QEvent::KeyPress, Qt::Key_Right, false);
    tecla(QEvent::KeyRelease, Qt::Key_Right, false);
    EXPECT_EQ(k.st.char_pos, 1);
    tecla(QEvent::KeyPress, Qt::Key_P, false, {}, "p");
    EXPECT_EQ(k.st.char_pos, 2);
}

TEST_F(Dispositivo, ShiftAndTheLayoutsSymbolsChangeNoKey) {
    // As X sends them: the key's keycode, the state with Shift (bit 0) and
    // the layout group (bits 13-14), and the text the key types.
    const auto x = [&](QEvent::Type tipo, int key, quint32 keycode, quint32 estado, const QString& texto) {
        QKeyEvent e(tipo, key, estado & 1 ? Qt::ShiftModifier : Qt::NoModifier, keycode, 0, estado, texto);
        QCoreApplication::sendEvent(&cara(), &e);
    };
    ventana.teclado().usar_mapa("us,fr");
    // The French layout (group 1) types " on the 3 key: TIME.
    x(QEvent::KeyPress, Qt::Key_QuoteDbl, 12, 1 << 13, "\"");
    EXPECT_EQ(k.st.time_apretado, 1);
    x(QEvent::KeyRelease, Qt::Key_QuoteDbl, 12, 1 << 13, "\"");
    EXPECT_EQ(k.st.time_apretado, 0);
    x(QEvent::KeyPress, Qt::Key_Exclam, 10, 1, "!");  // Shift+1
    EXPECT_EQ(k.st.bot_a_pulsado, 1);
    x(QEvent::KeyPress, Qt::Key_Q, 24, 1, "Q");  // Shift+Q: LEFT
    EXPECT_EQ(k.st.char_pos, 3);
    x(QEvent::KeyRelease, Qt::Key_Q, 24, 1, "Q");
    // On the French layout Q's place types a: no LEFT there.
    x(QEvent::KeyPress, Qt::Key_A, 24, 1 << 13, "a");
    EXPECT_EQ(k.st.char_pos, 3);
    x(QEvent::KeyPress, Qt::Key_P, 33, 1 << 13, "p");
    EXPECT_EQ(k.st.char_pos, 4);
}

TEST_F(Dispositivo, EscAndTheMenuKeyOpenTheMenu) {
    for (int key : {Qt::Key_Escape, Qt::Key_Menu}) {
        bool abierto = false;
        QTimer::singleShot(50, &ventana, [&] {
            QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            abierto = m != nullptr;
            if (m) m->close();
        });
        tecla(QEvent::KeyPress, key);
        tecla(QEvent::KeyRelease, key);
        EXPECT_TRUE(abierto) << key;
    }
}

TEST_F(Dispositivo, ThePromptIsAnEmptyInputBoxUnderTheProgramsTitle) {
    k.st.modo_truco = 1;
    QString titulo, etiqueta, texto = "x";
    QTimer::singleShot(50, &ventana, [&] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        titulo = d->windowTitle();
        etiqueta = d->labelText();
        texto = d->textValue();
        d->setTextValue("42abc");
        d->accept();
    });
    tecla(QEvent::KeyPress, Qt::Key_Z, false, {}, "z");
    EXPECT_EQ(titulo, "Quorvane Kelvaro Simulator");
    EXPECT_EQ(etiqueta, "Input new Lives value");
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_EQ(k.st.vidas_arriba, 42);
}

}  // namespace

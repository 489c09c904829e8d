// Draws the main window to a PNG, as start-up leaves it or, with --all, with
// every figure shown, so the fit of the artwork can be judged; with --game, a
// few seconds into a game. Uses a settings
// store of its own, never the user's.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "kelvaro.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

namespace {

// The real platform, but a message box would wait for a hand that never comes.
class PlataformaCaptura : public kel::PlataformaQt {
public:
    kel::Respuesta mensaje(const kel::Mensaje& m) override {
        std::cerr << "message: " << kel::texto_mensaje(m.texto).toStdString() << '\n';
        if (m.botones == kel::Botones::ok) return kel::Respuesta::ok;
        return m.defecto == kel::Respuesta::no ? kel::Respuesta::no : kel::Respuesta::si;
    }
};

void mostrar_todo(kel::Pantalla& p) {
    for (int k = 3; k <= 5; ++k) kel::copiar(p.s_placa[k], p.i_placas[3]);
    // 12:59 PM
    kel::copiar(p.digit[0], p.i_digi[10]);
    kel::copiar(p.digit[1], p.i_digi[2]);
    kel::copiar(p.digit[2], p.i_digi[5]);
    kel::copiar(p.digit[3], p.i_digi[9]);
    kel::copiar(p.ampm, p.i_ampm[1]);
    p.points.imagen = "colon";
    p.s_fuego.imagen = "smoke";
    for (kel::Segmento* s : p.orden) {
        if (s->imagen.empty()) continue;
        for (kel::Segmento* e = s; e && e != &p.marco; e = e->contenedor) e->visible = true;
    }
}

// A player that stands under every falling drop, for a picture of a game
// in progress; the game runs in real time inside the GAME A release.
void jugar_y_capturar(kel::Kelvaro& core, kel::PlataformaQt& pf, kel::Ventana& ventana, const QString& salida,
                      bool& escrito) {
    auto* piloto = new QTimer(&ventana);
    QObject::connect(piloto, &QTimer::timeout, [&core] {
        kel::Estado& st = core.st;
        const int col = st.gota1 ? 1 : st.gota2 ? 2 : st.gota3 ? 3 : 0;
        if (!col || st.char_pos == col + 2) return;
        core.entrar([&] {
            if (st.char_pos > col + 2) core.bot_left_MouseDown(1, 0, 0, 0);
            else core.bot_right_MouseDown(1, 0, 0, 0);
        });
    });
    piloto->start(40);
    QTimer::singleShot(7000, &ventana, [&] {
        escrito = ventana.grab().save(salida);
        pf.terminar();
    });
    core.entrar([&] {
        core.bot_func_a_MouseDown(1, 0, 0, 0);
        core.bot_func_a_MouseUp(1, 0, 0, 0);
    });
}

class PrimeraPintura : public QObject {
public:
    explicit PrimeraPintura(const QElapsedTimer& t) : t_(t) {}
    qint64 ms = -1;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && ms < 0) ms = t_.elapsed();
        return QObject::eventFilter(o, e);
    }

private:
    const QElapsedTimer& t_;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer desde_inicio;
    desde_inicio.start();
    QTemporaryDir ajustes;
    if (!ajustes.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", ajustes.path().toLocal8Bit());

    QApplication app(argc, argv);
    QString salida;
    bool todo = false, juego = false;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--all")) todo = true;
        else if (a == QLatin1String("--game")) juego = true;
        else salida = a;
    }
    if (salida.isEmpty()) {
        std::cerr << "usage: kel_screenshot OUT.png [--all | --game]\n";
        return 2;
    }

    PlataformaCaptura pf;
    kel::Kelvaro core(pf);
    kel::Ventana ventana(core, pf);
    pf.escribir_ajuste("General", "Viewed", "1");
    if (!core.entrar([&] { core.Form_Load(); }) || pf.terminando()) {
        std::cerr << "kel_screenshot: the program ended during start-up\n";
        return 1;
    }
    if (todo) mostrar_todo(core.p);

    PrimeraPintura pintura(desde_inicio);
    ventana.cara().installEventFilter(&pintura);
    ventana.show();
    QElapsedTimer espera;
    espera.start();
    while (pintura.ms < 0 && espera.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The barrel man shows from the first tick of the timer on.
    if (!todo)
        while (espera.elapsed() < 1100) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    if (juego) {
        bool escrito = false;
        jugar_y_capturar(core, pf, ventana, salida, escrito);
        if (!escrito) std::cerr << "kel_screenshot: cannot write " << salida.toStdString() << '\n';
        return escrito ? 0 : 1;
    }
    if (!ventana.grab().save(salida)) {
        std::cerr << "kel_screenshot: cannot write " << salida.toStdString() << '\n';
        return 1;
    }
    std::fprintf(stderr, "first paint %lld ms after start\n", static_cast<long long>(pintura.ms));
    return 0;
}

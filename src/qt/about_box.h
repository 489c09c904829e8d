// The about box on screen, drawn from the program's model of it.
#pragma once

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <unordered_map>

#include "qt/art_store.h"

class QLabel;

namespace kel {

class kelabout;

// Every element stands where the design puts it and carries its design name
// as object name (Frame3D1, Label3, Picture3, Image10, Command1, Timer2...).
// Mouse moves, the link's click, OK, a close request and Timer2 go to the
// model's handlers; what a handler changed is drawn at once.
class CajaAcerca : public QDialog {
public:
    explicit CajaAcerca(kelabout& caja, QWidget* padre = nullptr);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Esc asks for it: the box has no cancel button.
    void reject() override {}

private:
    using Manejador = void (kelabout::*)();
    void atender(Manejador m);
    void dibujar();

    kelabout& caja_;
    Arte arte_;
    // The elements whose mouse moves reach the model, with their handler.
    std::unordered_map<QObject*, Manejador> al_mover_;
    QWidget* picture3_ = nullptr;  // the inside of the panel, where Image10 moves
    QLabel* label3_ = nullptr;
    QLabel* image10_ = nullptr;
    QTimer timer2_;
    bool pulsado_label3_ = false;  // a left press on the link, until it is released
    std::uint32_t color_dibujado_ = 0;
};

// Shows the box modally over `padre` and returns when it has been closed.
void mostrar_kelabout(kelabout& caja, QWidget* padre);

}  // namespace kel

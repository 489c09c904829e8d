// The main window: the face and nothing else, its handlers routed to the core.
#pragma once

#include <QWidget>

#include "kelvaro.h"
#include "qt/face_widget.h"
#include "qt/qt_platform.h"

class QKeyEvent;

namespace kel {

// The one place where the face's mouse events reach the core's handlers.
void despachar_raton(Kelvaro& core, const Segmento& objetivo, Raton evento, int boton, float x,
                     float y);

// The key code of the keyboard handlers for a Qt key, 0 for keys that work
// nothing. The keypad's digits are keys of their own.
int codigo_tecla(const QKeyEvent& e);

class Ventana : public QWidget {
public:
    // Ties the face to the core's segments and the platform to the face.
    Ventana(Kelvaro& core, PlataformaQt& pf);
    ~Ventana() override;

    Cara& cara() { return *cara_; }
    // Shows the window centred across the screen.
    void mostrar();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Every key of the window comes here first, whichever widget has the focus.
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    Kelvaro& core_;
    PlataformaQt& pf_;
    Cara* cara_;
};

}  // namespace kel

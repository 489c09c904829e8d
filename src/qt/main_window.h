// The main window: the face and nothing else, its handlers routed to the core.
#pragma once

#include <QWidget>

#include "kelvaro.h"
#include "qt/face_widget.h"
#include "qt/qt_platform.h"
#include "qt/teclado.h"

class QKeyEvent;

namespace kel {

// The one place where the face's mouse events reach the core's handlers.
void despachar_raton(Kelvaro& core, const Segmento& objetivo, Raton evento, int boton, float x,
                     float y);

class Ventana : public QWidget {
public:
    // Ties the face to the core's segments and the platform to the face.
    Ventana(Kelvaro& core, PlataformaQt& pf);
    ~Ventana() override;

    Cara& cara() { return *cara_; }
    Teclado& teclado() { return teclado_; }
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
    Teclado teclado_;
};

}  // namespace kel

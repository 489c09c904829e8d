// The face on screen: the face picture in its sunken border and every seen
// segment over it, bottom to top. Mouse input goes to the hot spot under the
// pointer, or to the face itself where no segment lies.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "qt/art_store.h"
#include "screen/segmentos.h"

namespace kel {

// The mouse events of the window handlers.
enum class Raton { abajo, arriba, clic, dobleclic };

class Cara : public QWidget {
public:
    static constexpr int kBorde = 2, kAncho = 460, kAlto = 560;
    static constexpr float kTwipsPorPixel = 15.0f;

    // `objetivo` is a hot spot or the face (`marco`); `boton` 1 left, 2 right,
    // 4 middle; x and y in twips from the target's top-left.
    using Receptor =
        std::function<void(const Segmento& objetivo, Raton evento, int boton, float x, float y)>;

    explicit Cara(Pantalla& p, QWidget* parent = nullptr, QString raiz_arte = QStringLiteral(":/art/"));

    Receptor al_raton;
    // Runs after every paint of the face.
    std::function<void()> al_pintar;

    // The window follows the pointer until the button that pressed it is let
    // go; returns then. A drag that moved the window makes no click.
    void arrastrar();
    bool arrastrando() const { return arrastre_; }

    // Schedule a repaint of every element whose look changed since last time.
    void sincronizar();
    // Paint this element now, as it is in the model; for the face, all of it.
    void repintar(const Segmento& s);

    Arte& arte() { return arte_; }
    // Where the element is drawn and takes the mouse, in widget pixels:
    // its rectangle cut to the boxes around it.
    QRect zona(const Segmento& s) const;
    // Who takes the mouse at `pos`: a hot spot, the face, or nobody.
    const Segmento* objetivo_en(QPointF pos) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct Foto {
        bool visto = false;
        std::string imagen;
        bool operator==(const Foto&) const = default;
    };
    Foto foto(const Segmento& s) const;
    void emitir(const Segmento& objetivo, Raton evento, int boton, QPointF pos);
    void poner_puntero(QPointF pos);

    Pantalla& p_;
    Arte arte_;
    std::vector<Foto> fotos_;  // parallel to p_.orden
    std::unordered_map<const Segmento*, std::size_t> indice_;
    const Segmento* capturado_ = nullptr;  // took the press; gets the release
    bool tras_doble_ = false;              // this release ends a double-click: no click

    bool arrastre_ = false;
    bool arrastre_movio_ = false;
    QPointF pulsado_en_;      // global pointer position at the last press
    QPointF arrastre_desde_;
    QPoint ventana_desde_;
};

}  // namespace kel

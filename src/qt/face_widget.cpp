/*
 * Draws the face from the model p_ and turns mouse input into events for the model's handlers. The
 * constructor records each element's visibility and picture key in fotos_, parallel to p_.orden.
 * sincronizar runs whenever the loop is about to block; it compares fresh records and schedules
 * repaints only for changed zones. repintar paints at once. A press makes capturado_ the target
 * until all buttons are up, and arrastrar moves the window through a nested event loop that
 * mouseMoveEvent and mouseReleaseEvent drive.
 */
#include "qt/face_widget.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>

namespace kel {

namespace {

// Uses the handlers' numbering. Any other button maps to 0, and each mouse handler ignores it.
int numero_boton(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

Qt::CursorShape forma(Puntero p) {
    switch (p) {
        case Puntero::mano: return Qt::PointingHandCursor;
        case Puntero::cruz: return Qt::CrossCursor;
        case Puntero::flecha: break;
    }
    return Qt::ArrowCursor;
}

}  // namespace

Cara::Cara(Pantalla& p, QWidget* parent, QString raiz_arte)
    : QWidget(parent), p_(p), arte_(std::move(raiz_arte)) {
    // 460 by 560 is the 456 by 556 face picture plus a 2-pixel border on each side.
    setFixedSize(kAncho, kAlto);
    // Moves arrive with no button down, so the pointer shape can follow the hot spots.
    setMouseTracking(true);
    // Every pixel is painted here: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fotos_.resize(p_.orden.size());
    for (std::size_t i = 0; i < p_.orden.size(); ++i) {
        // indice_ lets repintar find an element's position in orden.
        indice_[p_.orden[i]] = i;
        fotos_[i] = foto(*p_.orden[i]);
    }
    // Whatever a handler changed is drawn before the window goes idle.
    if (auto* d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &Cara::sincronizar);
}

// A hidden element's picture does not show: changing it repaints nothing.
Cara::Foto Cara::foto(const Segmento& s) const {
    const bool v = visto(s);
    return {v, v ? s.imagen : std::string()};
}

QRect Cara::zona(const Segmento& s) const {
    // The face takes everything inside the border: 456 by 556 from (2, 2).
    if (s.clase == Clase::cara) return {kBorde, kBorde, kAncho - 2 * kBorde, kAlto - 2 * kBorde};
    int x, y;
    posicion_px(s, x, y);
    QRect r(x + kBorde, y + kBorde, px(s.w), px(s.h));
    // The rectangle is cut by each enclosing box, stopping at the first container that is not a
    // box. An empty result neither draws nor takes the mouse.
    for (const Segmento* c = s.contenedor; c && c->clase == Clase::caja; c = c->contenedor) {
        int cx, cy;
        posicion_px(*c, cx, cy);
        r &= QRect(cx + kBorde, cy + kBorde, px(c->w), px(c->h));
    }
    return r;
}

const Segmento* Cara::objetivo_en(QPointF pos) const {
    // floor, not truncation: x -0.5 becomes -1, so it stays outside a zone starting at 0.
    const QPoint punto(static_cast<int>(std::floor(pos.x())), static_cast<int>(std::floor(pos.y())));
    for (auto it = p_.orden.rbegin(); it != p_.orden.rend(); ++it) {
        const Segmento& s = **it;
        // Searched top to bottom, since the last element in orden is painted last. The topmost
        // seen element under the point decides. One that is not a button yields nobody, hiding
        // whatever lies beneath it, the face included.
        if (visto(s) && zona(s).contains(punto)) return s.boton ? &s : nullptr;
    }
    // The border belongs to nobody.
    return zona(p_.marco).contains(punto) ? &p_.marco : nullptr;
}

void Cara::sincronizar() {
    // The face stands where the window's layout puts it.
    const QPoint donde(px(p_.marco.x), px(p_.marco.y));
    if (pos() != donde) move(donde);
    bool cambio = false;
    for (std::size_t i = 0; i < p_.orden.size(); ++i) {
        Foto ahora = foto(*p_.orden[i]);
        // A change of visibility or picture key repaints that zone; anything else is ignored here.
        if (ahora == fotos_[i]) continue;
        fotos_[i] = std::move(ahora);
        update(zona(*p_.orden[i]));
        cambio = true;
    }
    // A hot spot may have come or gone under a still pointer.
    if (cambio && underMouse()) poner_puntero(mapFromGlobal(QCursor::pos()));
}

void Cara::repintar(const Segmento& s) {
    auto it = indice_.find(&s);
    // An element not found in indice_ refreshes every record and repaints the whole widget at
    // once.
    if (it == indice_.end()) {
        for (std::size_t i = 0; i < p_.orden.size(); ++i) fotos_[i] = foto(*p_.orden[i]);
        repaint();
        return;
    }
    // A box takes its own segments along.
    for (std::size_t i = it->second; i < p_.orden.size(); ++i) {
        const Segmento* e = p_.orden[i];
        bool dentro = e == &s;
        for (const Segmento* c = e->contenedor; c && !dentro; c = c->contenedor) dentro = c == &s;
        if (dentro) fotos_[i] = foto(*e);
        else if (i > it->second) break;
    }
    // repaint paints before returning. The records are already updated, so sincronizar will not
    // schedule this change again.
    repaint(zona(s));
}

void Cara::paintEvent(QPaintEvent* e) {
    QPainter g(this);
    const QRect pedido = e->rect();
    const qreal dpr = devicePixelRatioF();

    // A sunken frame: dark above and left, light below and right.
    const int r = kAncho - 1, b = kAlto - 1;
    g.setPen(QColor(0x80, 0x80, 0x80));
    g.drawLine(0, 0, r - 1, 0);
    g.drawLine(0, 0, 0, b - 1);
    g.setPen(QColor(0x40, 0x40, 0x40));
    g.drawLine(1, 1, r - 2, 1);
    g.drawLine(1, 1, 1, b - 2);
    g.setPen(Qt::white);
    g.drawLine(0, b, r, b);
    g.drawLine(r, 0, r, b);
    g.setPen(QColor(0xd4, 0xd0, 0xc8));
    g.drawLine(1, b - 1, r - 1, b - 1);
    g.drawLine(r - 1, 1, r - 1, b - 1);

    g.drawPixmap(kBorde, kBorde, arte_.cara(dpr));
    for (const Segmento* s : p_.orden) {
        if (s->imagen.empty() || !visto(*s)) continue;
        const QRect z = zona(*s);
        if (!z.intersects(pedido)) continue;
        const QPixmap pm = arte_.imagen(*s, dpr);
        if (pm.isNull()) continue;
        int x, y;
        posicion_px(*s, x, y);
        // The clip cuts a segment at its boxes' edges. Each drawn segment sets its own clip.
        g.setClipRect(z);
        g.drawPixmap(x + kBorde, y + kBorde, pm);
    }
    g.end();
    if (al_pintar) al_pintar();
}

void Cara::emitir(const Segmento& objetivo, Raton evento, int boton, QPointF pos) {
    if (!al_raton) return;
    // The face gets coordinates from its inner corner; any other target from its own unclipped
    // top-left. Pointer at (52, 42) over a segment at (40, 30) gives (10, 10) pixels, so 150 by
    // 150 twips.
    const QRect z = objetivo.clase == Clase::cara ? zona(objetivo) : [&] {
        int x, y;
        posicion_px(objetivo, x, y);
        return QRect(x + kBorde, y + kBorde, 0, 0);
    }();
    al_raton(objetivo, evento, boton, static_cast<float>(pos.x() - z.x()) * kTwipsPorPixel,
             static_cast<float>(pos.y() - z.y()) * kTwipsPorPixel);
}

void Cara::mousePressEvent(QMouseEvent* e) {
    const int boton = numero_boton(e->button());
    if (!boton) return;
    // Kept for arrastrar, which measures the drag from the press.
    pulsado_en_ = e->globalPosition();
    // The first button down decides who holds the mouse until all are up.
    if (e->buttons() == e->button()) {
        capturado_ = objetivo_en(e->position());
        tras_doble_ = false;
    }
    // A target of nobody, such as a non-button segment, swallows the whole press.
    if (capturado_) emitir(*capturado_, Raton::abajo, boton, e->position());
}

void Cara::arrastrar() {
    QWidget* w = window();
    arrastre_ = true;
    arrastre_movio_ = false;
    arrastre_desde_ = pulsado_en_;
    ventana_desde_ = w->pos();
    // Wayland lets no program place its own window: there the desktop moves it.
    if (QGuiApplication::platformName() == QLatin1String("wayland") && w->windowHandle() &&
        w->windowHandle()->startSystemMove()) {
        arrastre_ = false;
        arrastre_movio_ = true;
        return;
    }
    // The moves and the release come to this widget, which holds the mouse.
    while (arrastre_ && QGuiApplication::mouseButtons() != Qt::NoButton)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    arrastre_ = false;
}

void Cara::mouseDoubleClickEvent(QMouseEvent* e) {
    const int boton = numero_boton(e->button());
    if (!boton) return;
    // Qt gives the second press of a double click only as this event: it
    // takes the mouse like a press (and starts no drag).
    pulsado_en_ = e->globalPosition();
    if (e->buttons() == e->button()) capturado_ = objetivo_en(e->position());
    tras_doble_ = true;
    if (capturado_) emitir(*capturado_, Raton::dobleclic, boton, e->position());
}

void Cara::mouseReleaseEvent(QMouseEvent* e) {
    const int boton = numero_boton(e->button());
    if (!boton) return;
    const Segmento* objetivo = capturado_;
    // Read before the line below may clear it.
    const bool movio = arrastre_movio_;
    if (e->buttons() == Qt::NoButton) arrastre_ = arrastre_movio_ = false;
    // Decided before the handlers run: they may change what lies here.
    const bool clic = objetivo && !tras_doble_ && !movio && objetivo_en(e->position()) == objetivo;
    if (e->buttons() == Qt::NoButton) {
        capturado_ = nullptr;
        tras_doble_ = false;
    }
    if (!objetivo) return;
    emitir(*objetivo, Raton::arriba, boton, e->position());
    if (clic) emitir(*objetivo, Raton::clic, boton, e->position());
}

void Cara::poner_puntero(QPointF pos) {
    const Segmento* s = objetivo_en(pos);
    const Qt::CursorShape f = s && s->boton ? forma(s->puntero) : Qt::ArrowCursor;
    // The cursor is set only when its shape changes.
    if (cursor().shape() != f) setCursor(f);
}

void Cara::mouseMoveEvent(QMouseEvent* e) {
    if (arrastre_) {
        const QPoint paso = (e->globalPosition() - arrastre_desde_).toPoint();
        // No move until the pointer leaves the press point. After the first move, every event
        // places the window.
        if (!paso.isNull() || arrastre_movio_) {
            window()->move(ventana_desde_ + paso);
            arrastre_movio_ = true;
        }
        return;
    }
    poner_puntero(e->position());
}

bool Cara::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        const auto* h = static_cast<QHelpEvent*>(e);
        const Segmento* s = objetivo_en(h->pos());
        if (s && s->boton && !s->tooltip.empty()) {
            // Passing the zone hides the tip once the pointer leaves it. Elsewhere the tip is
            // hidden and the event ignored.
            QToolTip::showText(h->globalPos(), QString::fromStdString(s->tooltip), this, zona(*s));
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
    return QWidget::event(e);
}

}  // namespace kel

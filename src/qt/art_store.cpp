/*
 * Renders the artwork's SVG files into pixmaps at a screen's pixel ratio and caches them. figura
 * draws one key at its SVG's default size. cara lays the "face" figure on a plain grey fill.
 * imagen picks what a segment shows: the whole face, a transparent icon, or an opaque bitmap that
 * componer builds from what lies beneath plus the figure. Each entry calls preparar first, so a
 * new ratio empties all three caches. A missing file is cached as a null pixmap and reported on
 * stderr once per key for the whole run.
 */
#include "qt/art_store.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <array>
#include <cmath>
#include <iostream>

#include "screen/segmentos.h"

namespace kel {

namespace {

// The face picture inside its border.
constexpr int kCaraAncho = 456, kCaraAlto = 556;

// Rounds the logical size times the ratio up, at least one pixel: 25 wide at ratio 1.5 gives 37.5,
// so 38 device pixels. The ratio set on it lets painters use logical coordinates.
QPixmap lienzo(int w, int h, qreal dpr) {
    QPixmap pm(std::max(1, static_cast<int>(std::ceil(w * dpr))),
               std::max(1, static_cast<int>(std::ceil(h * dpr))));
    pm.setDevicePixelRatio(dpr);
    return pm;
}

}  // namespace

Arte::Arte(QString raiz) : raiz_(std::move(raiz)) {}

bool Arte::es_icono(const std::string& clave) {
    // Built once, on the first call: placas1 to placas3 and digit0 to digit9 join the fixed keys.
    static const std::set<std::string> iconos = [] {
        std::set<std::string> s{"drop", "fire", "digit_narrow1", "colon", "ampm_both", "am", "pm", "icon"};
        for (int k = 1; k <= 3; ++k) s.insert("placas" + std::to_string(k));
        for (int k = 0; k <= 9; ++k) s.insert("digit" + std::to_string(k));
        return s;
    }();
    return iconos.count(clave) != 0;
}

void Arte::preparar(qreal dpr) {
    // Moved to a screen of another ratio: every picture is drawn anew.
    if (dpr == dpr_) return;
    dpr_ = dpr;
    figuras_.clear();
    compuestos_.clear();
    cara_ = QPixmap();
}

QPixmap Arte::figura(const std::string& clave, qreal dpr) {
    preparar(dpr);
    if (clave.empty()) return {};
    auto it = figuras_.find(clave);
    if (it != figuras_.end()) return it->second;

    QPixmap pm;
    // The root is joined with no separator, so it must end in one.
    const QString ruta = raiz_ + QString::fromStdString(clave) + QStringLiteral(".svg");
    QSvgRenderer svg;
    if (QFile::exists(ruta) && svg.load(ruta) && svg.isValid()) {
        const QSize tam = svg.defaultSize();
        pm = lienzo(tam.width(), tam.height(), dpr);
        pm.fill(Qt::transparent);
        QPainter g(&pm);
        g.setRenderHint(QPainter::Antialiasing);
        svg.render(&g, QRectF(0, 0, tam.width(), tam.height()));
    } else if (ausentes_.insert(clave).second) {
        std::cerr << "kelvaro: no artwork " << ruta.toStdString() << '\n';
    }
    figuras_.emplace(clave, pm);
    return pm;
}

QPixmap Arte::cara(qreal dpr) {
    preparar(dpr);
    if (cara_.isNull()) {
        cara_ = lienzo(kCaraAncho, kCaraAlto, dpr);
        // The grey fill shows wherever "face" is missing or transparent.
        cara_.fill(fondo_liso());
        const QPixmap f = figura("face", dpr);
        if (!f.isNull()) {
            QPainter g(&cara_);
            g.drawPixmap(0, 0, f);
        }
    }
    return cara_;
}

QPixmap Arte::imagen(const Segmento& s, qreal dpr) {
    preparar(dpr);
    if (s.imagen.empty()) return {};
    if (s.clase == Clase::cara) return cara(dpr);
    if (es_icono(s.imagen)) return figura(s.imagen, dpr);

    // A bitmap's background depends on the pictures of the boxes around it.
    std::string clave = s.imagen;
    // Besides the segment's address, the key names each enclosing box's picture. A bitmap "b"
    // inside box "p" gets "b|p", so a changed box picture gives a fresh composite.
    for (const Segmento* c = s.contenedor; c && c->clase == Clase::caja; c = c->contenedor)
        clave += '|' + c->imagen;
    // operator[] inserts a null pixmap, which componer fills. std::map keeps this reference valid
    // while componer's call of imagen on the container inserts its own entry.
    auto& pm = compuestos_[{&s, clave}];
    if (pm.isNull()) pm = componer(s, dpr);
    return pm;
}

QPixmap Arte::componer(const Segmento& s, qreal dpr) {
    const int w = px(s.w), h = px(s.h);
    QPixmap pm = lienzo(w, h, dpr);
    pm.fill(fondo_liso());
    QPainter g(&pm);
    const Segmento* c = s.contenedor;
    // Under a face container, the face is drawn shifted by the segment's position, so exactly the
    // slice beneath it fills the bitmap. Any other container leaves only the grey.
    if (c && c->clase == Clase::cara) {
        int x, y;
        posicion_px(s, x, y);
        g.drawPixmap(-x, -y, cara(dpr));
    } else if (c && c->clase == Clase::caja) {
        const QPixmap fondo = imagen(*c, dpr);
        if (!fondo.isNull()) g.drawPixmap(-px(s.x), -px(s.y), fondo);
    }
    const QPixmap f = figura(s.imagen, dpr);
    if (!f.isNull()) g.drawPixmap(0, 0, f);
    return pm;
}

QIcon Arte::icono_ventana() {
    QIcon icono;
    QSvgRenderer svg;
    const QString ruta = raiz_ + QStringLiteral("icon.svg");
    if (!QFile::exists(ruta) || !svg.load(ruta) || !svg.isValid()) {
        if (ausentes_.insert("icon").second)
            std::cerr << "kelvaro: no artwork " << ruta.toStdString() << '\n';
        return icono;
    }
    // The window icon is not cached and ignores the pixel ratio. One square pixmap is drawn per
    // listed size.
    for (int lado : std::array{16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(lado, lado);
        pm.fill(Qt::transparent);
        QPainter g(&pm);
        g.setRenderHint(QPainter::Antialiasing);
        svg.render(&g, QRectF(0, 0, lado, lado));
        // The painter is ended before the pixmap is handed to the icon.
        g.end();
        icono.addPixmap(pm);
    }
    return icono;
}

}  // namespace kel

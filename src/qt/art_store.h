// The artwork: every picture key of the face rendered from its SVG at the
// screen's pixel ratio, so a HiDPI screen gets crisp figures at the same
// logical size.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace kel {

struct Segmento;

class Arte {
public:
    // `raiz` is the folder of the SVG files, e.g. ":/art/" or a path ending in '/'.
    explicit Arte(QString raiz = QStringLiteral(":/art/"));

    // Icons keep their transparency; every other key is a bitmap.
    static bool es_icono(const std::string& clave);

    // What is drawn for `s` at its top-left: an icon's shape on transparency,
    // or a bitmap made opaque with what lies beneath it (the face, or the box
    // holding it). Null when there is nothing to draw.
    QPixmap imagen(const Segmento& s, qreal dpr);
    // The face picture, opaque.
    QPixmap cara(qreal dpr);
    // A key's SVG alone at its own size; null when missing.
    QPixmap figura(const std::string& clave, qreal dpr);
    // The window icon at the usual sizes.
    QIcon icono_ventana();

    // What a missing picture leaves on an opaque bitmap.
    static QColor fondo_liso() { return QColor(0xc0, 0xc0, 0xc0); }

private:
    void preparar(qreal dpr);
    QPixmap componer(const Segmento& s, qreal dpr);

    QString raiz_;
    qreal dpr_ = 0;
    std::unordered_map<std::string, QPixmap> figuras_;
    std::map<std::pair<const Segmento*, std::string>, QPixmap> compuestos_;
    QPixmap cara_;
    std::set<std::string> ausentes_;
};

}  // namespace kel

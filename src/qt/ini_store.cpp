/*
 * Reads and writes single entries of the settings file using only whole-file operations. A read
 * loads the regular file at the store's path, up to kMaximo bytes, and looks the entry up in its
 * text. A write checks the path, creates its folders, resolves where it finally leads, takes a
 * lock beside that target, reads it again under the lock, applies the optional condition, and
 * replaces the file only when the text changes. utilizable decides which read outcomes can be used
 * and reports an unusable path once per store through avisado_, which reads and writes share.
 * Write failures go to standard error through fallo, which always returns false so callers can
 * return it directly.
 */
#include "qt/ini_store.h"

#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "qt/archivo.h"
#include "qt/cerrojo.h"
#include "qt/ini_texto.h"

namespace kel {

namespace {

using archivo::Leido;
using namespace std::chrono_literals;

// How long a write waits for another copy of the program before giving up.
constexpr auto kEsperaCerrojo = 2000ms;

// Qt's file-name encoding makes the byte string handed to the archivo functions name the same file
// that Qt would open.
std::string nombre(const QString& ruta) { return QFile::encodeName(ruta).toStdString(); }

// Shifting by 20 divides by 1 MiB: with kMaximo at 4 << 20 bytes this reads "4 MiB".
const std::string kTope = std::to_string(AlmacenIni::kMaximo >> 20) + " MiB";

// Whether what was found can be used; a path that is left alone is said once
// per store on standard error, since start-up alone reads several entries.
bool utilizable(const Leido& l, const std::string& ruta, bool& avisado) {
    // A missing file counts as usable: it reads as empty, and the first write creates it.
    if (l.estado == Leido::falta || l.estado == Leido::leido) return true;
    if (!avisado) {
        avisado = true;
        // Any state other than grande or no_regular is treated as a read error, explained by
        // l.error.
        const std::string por_que =
            l.estado == Leido::grande       ? "is larger than " + kTope
            : l.estado == Leido::no_regular ? "is not a regular file"
                                            : std::string("cannot be read (") + std::strerror(l.error) + ")";
        std::fprintf(stderr, "ZT-Kelv: the settings file %s %s; it is neither read nor written.\n", ruta.c_str(),
                     por_que.c_str());
    }
    return false;
}

bool fallo(const std::string& ruta, const std::string& por_que) {
    std::fprintf(stderr, "ZT-Kelv: the settings file %s could not be written: %s.\n", ruta.c_str(), por_que.c_str());
    return false;
}

bool fallo(const std::string& ruta, int error) { return fallo(ruta, std::strerror(error)); }

}  // namespace

AlmacenIni::AlmacenIni(QString ruta) : ruta_(std::move(ruta)) {}

std::string AlmacenIni::leer(const std::string& seccion, const std::string& clave) const {
    // No lock: a write replaces the file in one step.
    if (ruta_.isEmpty()) return {};
    const std::string ruta = nombre(ruta_);
    const Leido l = archivo::leer_regular(ruta, kMaximo);
    // An unusable path gives the same empty value as a missing section or key, so a caller cannot
    // tell the two apart.
    if (!utilizable(l, ruta, avisado_)) return {};
    return ini::leer(l.texto, seccion, clave);
}

bool AlmacenIni::escribir(const std::string& seccion, const std::string& clave, const std::string& valor) {
    return escribir_si(seccion, clave, valor, nullptr);
}

bool AlmacenIni::escribir_si(const std::string& seccion, const std::string& clave, const std::string& valor,
                             const std::function<bool(const std::string&)>& condicion) {
    // An empty path means there is no settings file, and values that ini::escribible rejects are
    // refused before the disk is touched.
    if (ruta_.isEmpty() || !ini::escribible(seccion, clave, valor)) return false;
    const std::string ruta = nombre(ruta_);
    // What is no settings file gets no lock beside it either.
    if (!utilizable(archivo::examinar(ruta, kMaximo), ruta, avisado_)) return false;
    int error = 0;
    std::string destino;
    // destino is where the path finally leads, so the lock and the replacement act on the
    // linked-to file; folders are created first so that a first write into a missing folder works.
    if (!archivo::crear_carpetas(archivo::carpeta_de(ruta), error) || !archivo::destino(ruta, destino, error))
        return fallo(ruta, error);

    Cerrojo cerrojo;
    // The lock is the target's name plus ".lock", and tomar waits up to kEsperaCerrojo for it.
    switch (cerrojo.tomar(destino + ".lock", kEsperaCerrojo)) {
        case Cerrojo::tomado: break;
        case Cerrojo::ocupado: return fallo(ruta, "another copy of the program kept it locked");
        case Cerrojo::no_regular: return fallo(ruta, "its lock " + destino + ".lock is not a regular file");
        case Cerrojo::fallo: return fallo(ruta, cerrojo.error());
    }
    // The file is read again under the lock rather than trusting the earlier check, so another
    // copy's write since then is kept and the condition sees the current value.
    const Leido l = archivo::leer_regular(destino, kMaximo);
    if (!utilizable(l, ruta, avisado_)) return false;
    if (condicion && !condicion(ini::leer(l.texto, seccion, clave))) return false;
    const std::string despues = ini::con_valor(l.texto, seccion, clave, valor);
    // Unchanged text means the value is already stored: success without touching the file.
    if (despues == l.texto) return true;
    // The limit is checked on the new text, so no write pushes the file past kMaximo.
    if (static_cast<long long>(despues.size()) > kMaximo)
        return fallo(ruta, "it would grow larger than " + kTope);
    // The old stat is passed only when a file was actually read, so its owner, group and mode can
    // carry over; a new file gets null.
    if (!archivo::reemplazar(destino, despues, l.estado == Leido::leido ? &l.st : nullptr, error))
        return fallo(ruta, error);
    return true;
}

}  // namespace kel

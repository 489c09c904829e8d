/*
 * AlmacenIni reads and writes single entries of one INI file at ruta_. Every call walks the path
 * again with hallar and works through the folder handle that the walk reached. leer reuses the
 * text kept in ultimo_ when leer_en reports the file as unchanged. escribir_si takes a lock beside
 * the file, reads it again, applies ini::con_valor and replaces the file with archivo::reemplazar.
 * avisado_ is shared by every report of an unusable path, so each store prints only the first one,
 * and a successful write clears ultimo_.
 */
#include "settings/ini_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "settings/archivo.h"
#include "settings/cerrojo.h"
#include "settings/ini_texto.h"

namespace kel {

namespace {

using namespace std::chrono_literals;

// How long a write waits for another copy of the program before giving up.
constexpr auto kEsperaCerrojo = 2000ms;

// kMaximo is 4 << 20 bytes, and shifting it right by 20 gives "4 MiB".
const std::string kTope = std::to_string(AlmacenIni::kMaximo >> 20) + " MiB";

// Whether what was found can be used; a path that is left alone is said once
// per store on standard error, since start-up alone reads several entries.
bool utilizable(archivo::Leido::Estado estado, int error, const std::string& ruta, bool& avisado) {
    // A missing file is usable: it reads as empty, and a write makes it.
    if (estado == archivo::Leido::falta || estado == archivo::Leido::leido) return true;
    // After the first report, later calls return false without printing anything.
    if (!avisado) {
        avisado = true;
        const std::string por_que =
            estado == archivo::Leido::grande       ? "is larger than " + kTope
            : estado == archivo::Leido::no_regular ? "is not a regular file"
                                                   : std::string("cannot be read (") + std::strerror(error) + ")";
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

// A file is replaced only where it could have been written in place: by
// its owner, and by this writer.
bool fallo_de_permiso(int carpeta, const std::string& nombre, const struct stat& st, std::string& por_que) {
    // A file without its owner's write bit is refused even for root, who could otherwise write it.
    if (!(st.st_mode & S_IWUSR)) {
        por_que = "it is read-only";
        return true;
    }
    // AT_EACCESS checks with the effective ids, as an open for writing would.
    if (::faccessat(carpeta, nombre.c_str(), W_OK, AT_EACCESS) != 0) {
        por_que = std::strerror(errno);
        return true;
    }
    return false;
}

}  // namespace

AlmacenIni::AlmacenIni(std::string ruta) : ruta_(std::move(ruta)) {}

bool AlmacenIni::hallar(archivo::Destino& d, bool crear) const {
    d = archivo::destino(ruta_, crear);
    switch (d.estado) {
        case archivo::Destino::hallado: return true;
        // When reading, a missing folder is treated like a missing file, with no message. When
        // writing, it is reported as a failure.
        case archivo::Destino::falta: return crear && fallo(ruta_, d.error);
        // utilizable returns false for ilegible, so a failed walk is reported once as unreadable.
        case archivo::Destino::fallo: return utilizable(archivo::Leido::ilegible, d.error, ruta_, avisado_);
        case archivo::Destino::sin_hacer: return fallo(ruta_, d.error);
        case archivo::Destino::ajeno:
            // exchange sets avisado_ and returns its old value, so the message is printed only the
            // first time any problem is found.
            if (!std::exchange(avisado_, true))
                std::fprintf(stderr,
                             "ZT-Kelv: the settings file %s lies in %s, which someone other than root may change; a "
                             "run as root neither reads nor writes it.\n",
                             ruta_.c_str(), d.donde.c_str());
            return false;
    }
    return false;
}

std::string AlmacenIni::leer(const std::string& seccion, const std::string& clave) const {
    // No lock: a write replaces the file in one step.
    archivo::Destino d;
    if (ruta_.empty() || !hallar(d, false) || !d.hay) {
        ultimo_.reset();
        return {};
    }
    // Passes the stat of the last read when there is one, so leer_en can report that the file is
    // unchanged.
    archivo::Leido l = archivo::leer_en(d.carpeta.get(), d.nombre, kMaximo, ultimo_ ? &ultimo_->st : nullptr);
    if (!utilizable(l.estado, l.error, ruta_, avisado_) || l.estado == archivo::Leido::falta) {
        ultimo_.reset();
        return {};
    }
    // When the file is unchanged, ultimo_ keeps the text from the earlier read.
    if (!l.igual) ultimo_ = {l.st, std::move(l.texto)};
    return ini::leer(ultimo_->texto, seccion, clave);
}

bool AlmacenIni::escribir(const std::string& seccion, const std::string& clave, const std::string& valor) {
    return escribir_si(seccion, clave, valor, nullptr);
}

bool AlmacenIni::escribir_si(const std::string& seccion, const std::string& clave, const std::string& valor,
                             const std::function<bool(const std::string&)>& condicion) {
    // Names or values that would not read back as themselves are refused before the disk is
    // touched.
    if (ruta_.empty() || !ini::escribible(seccion, clave, valor)) return false;
    archivo::Destino destino;
    if (!hallar(destino, true)) return false;
    // What is no settings file gets no lock beside it either.
    if (destino.hay && !utilizable(archivo::clase(destino.st, kMaximo), 0, ruta_, avisado_)) return false;
    // Everything from here on in this folder, whatever its path becomes.
    const int carpeta = destino.carpeta.get();
    const std::string& nombre = destino.nombre;
    // Used only in messages; the lock itself is opened by name inside carpeta.
    const std::string cerrojo_ruta = destino.ruta + ".lock";

    Cerrojo cerrojo;
    // The lock is held until cerrojo is destroyed, which happens at every return below.
    switch (cerrojo.tomar(carpeta, nombre + ".lock", kEsperaCerrojo)) {
        case Cerrojo::tomado: break;
        case Cerrojo::ocupado: return fallo(ruta_, "another copy of the program kept it locked");
        case Cerrojo::no_regular: return fallo(ruta_, "its lock " + cerrojo_ruta + " is not a regular file");
        case Cerrojo::fallo:
            return fallo(ruta_,
                         "its lock " + cerrojo_ruta + " cannot be opened (" + std::strerror(cerrojo.error()) + ")");
    }
    archivo::limpiar_temporales(carpeta, nombre);
    // Read again under the lock rather than taken from ultimo_, so another copy's write since the
    // last read is kept.
    archivo::Leido l = archivo::leer_en(carpeta, nombre, kMaximo);
    if (!utilizable(l.estado, l.error, ruta_, avisado_)) return false;
    // A refusal by condicion prints nothing.
    if (condicion && !condicion(ini::leer(l.texto, seccion, clave))) return false;
    const std::string despues = ini::con_valor(l.texto, seccion, clave, valor);
    // When nothing changed, the file is not touched and the call still succeeds.
    if (despues == l.texto) return true;
    // Example: a new text of 4194305 bytes is one byte over kMaximo, so it is refused and the old
    // file is left as it was.
    if (static_cast<long long>(despues.size()) > kMaximo) return fallo(ruta_, "it would grow larger than " + kTope);
    const bool hay = l.estado == archivo::Leido::leido;
    if (std::string por_que; hay && fallo_de_permiso(carpeta, nombre, l.st, por_que)) return fallo(ruta_, por_que);
    int error = 0;
    if (!archivo::reemplazar(carpeta, nombre, despues, hay ? &l : nullptr, error)) return fallo(ruta_, error);
    // The cached text is dropped, so the next leer loads the new file.
    ultimo_.reset();
    return true;
}

}  // namespace kel

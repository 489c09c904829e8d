// The settings file: its text is kept as a person wrote it (ini_texto.h),
// and the file itself is only ever read whole or replaced whole.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "settings/camino.h"

namespace kel {

// A write reads the file again and replaces it in one step (archivo.h)
// under a lock that the kernel drops when its holder dies: a reader or a
// crash sees the old file or the new one, two copies of the program keep
// each other's entries, and a write that cannot be completed (a full disk,
// a size limit) leaves the old file byte for byte. The replacement keeps
// all the access the old file gave and no more; a link to the file stays a
// link, and the lock belongs to the file the link leads to. A file that
// its owner, or the writer, may not write is left as it is. Nothing falls
// back to a system-wide file.
//
// Run as root, it reads and writes the file only where nobody but root can
// change the way to it (camino.h); anywhere else it neither reads nor
// writes it, and says so once.
//
// Only a regular file (links followed) of at most kMaximo bytes is read or
// replaced, and no write makes it larger. Anything else at the path (a FIFO,
// a device, a socket, a folder, a larger file, a loop of links, a path
// through something that is not a folder) reads as empty and refuses every
// write, and is left as it is; a line on standard error says so, once per
// store. A missing file reads as empty and the first write makes it. A
// write that fails says why in a line on standard error.
class AlmacenIni {
public:
    static constexpr long long kMaximo = 4LL << 20;  // bytes

    explicit AlmacenIni(std::string ruta);

    // The entry's value (ini::leer); empty when the file, section or key is
    // missing or the file cannot be read. The file is read again only when
    // it has changed since the last read.
    std::string leer(const std::string& seccion, const std::string& clave) const;

    // Whether the value is now stored. Refused: names or values that would
    // not read back as themselves (ini::escribible), a lock still held by a
    // live writer after two seconds, and every failure above.
    bool escribir(const std::string& seccion, const std::string& clave, const std::string& valor);

    // The same, only when `condicion` accepts the entry's value as it is
    // stored now (empty when there is none), read again under the lock: so
    // another copy's write in between is seen before this one replaces it.
    bool escribir_si(const std::string& seccion, const std::string& clave, const std::string& valor,
                     const std::function<bool(const std::string&)>& condicion);

    const std::string& ruta() const { return ruta_; }

private:
    // The way to the file, walked; false when it leads nowhere usable,
    // which is said once (a missing file is no fault).
    bool hallar(archivo::Destino& d, bool crear) const;

    std::string ruta_;
    mutable bool avisado_ = false;  // the unusable path has been reported
    // The text last read, and the file it was read from.
    struct Lectura {
        struct stat st;
        std::string texto;
    };
    mutable std::optional<Lectura> ultimo_;
};

}  // namespace kel

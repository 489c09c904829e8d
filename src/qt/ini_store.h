// The settings file: its text is kept as a person wrote it (ini_texto.h),
// and the file itself is only ever read whole or replaced whole.
#pragma once

#include <QString>
#include <functional>
#include <string>

namespace kel {

// A write reads the file again and replaces it in one step (a temporary file
// beside it, written whole and synced, then renamed over it), under a lock
// that the kernel drops when its holder dies: a reader or a crash sees the
// old file or the new one, two copies of the program keep each other's
// entries, and a write that cannot be completed (a full disk, say) leaves
// the old file byte for byte. The replacement keeps the old file's owner,
// group and mode; a link to the file stays a link, and the lock belongs to
// the file the link leads to. What a run as root makes (the folder, the
// file) belongs to the owner of the folder it is made in. Nothing falls
// back to a system-wide file.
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

    explicit AlmacenIni(QString ruta);

    // The entry's value (ini::leer); empty when the file, section or key is
    // missing or the file cannot be read.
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

    const QString& ruta() const { return ruta_; }

private:
    QString ruta_;
    mutable bool avisado_ = false;  // the unusable path has been reported
};

}  // namespace kel

// The settings file as a person writes it: an INI text of which the program
// changes only the one entry it writes, every other byte left as it was.
#pragma once

#include <QString>
#include <functional>
#include <string>

namespace kel {

// Reading. A line "[Name]" opens a section (the name runs to the first ']',
// or to the end of the line when there is none); a line "Name=text" is an
// entry. Section and key names are found whatever their ASCII letter case and
// the blanks around them. A value is the raw text after the first '=' up to
// the end of the line, only the CR of a CRLF taken off: blanks, commas, quotes
// and comments after it are the value's, and the reading rule decides what it
// means. Lines starting with ';' or '#' are comments; lines without '=', and
// entries before the first section, mean nothing. A UTF-8 BOM is skipped.
// When a key appears more than once, the first one from the top wins; a
// second section of the same name is searched after the first.
//
// Writing replaces the raw text after '=' of that first entry whole, so what
// is written reads back the same. A new key goes right after the last entry
// of the first section of its name (after its header when it has none); a new
// section goes at the end of the file, after a blank line. Added lines end the
// way the file's first line does (LF in a new file).
//
// The file is replaced in one step (temporary file, sync, rename), so a
// reader or a crash sees the old file or the new one, never half of one; the
// read-change-write runs under a lock file, so two copies of the program keep
// each other's entries. The replacement keeps the old file's owner, group and
// mode; a link to the file stays a link. Nothing falls back to a system-wide
// file.
//
// Only a regular file (links followed) of at most kMaximo bytes is read or
// replaced. Anything else at the path (a FIFO, a device, a socket, a folder,
// a larger file) reads as empty and refuses every write, and is left as it is;
// a line on standard error says so, once per store. A missing file reads as
// empty and the first write makes it.
class AlmacenIni {
public:
    static constexpr long long kMaximo = 4LL << 20;  // bytes

    explicit AlmacenIni(QString ruta);

    // The value's raw text; empty when the file, section or key is missing or
    // the file cannot be read.
    std::string leer(const std::string& seccion, const std::string& clave) const;

    // Whether the value is now stored. Refused: names that would not read back
    // as themselves (empty, blanks around them, a line break, ']' in a
    // section, '=' in a key or a key starting with ';', '#' or '['), values
    // with a line break, and a lock still held by a live writer after two
    // seconds.
    bool escribir(const std::string& seccion, const std::string& clave, const std::string& valor);

    // The same, only when `condicion` accepts the entry's raw text as it is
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

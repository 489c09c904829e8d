// Files as the settings store needs them, on whatever file system holds
// them: only a regular file is read, and a replacement is all or nothing,
// never seen half-made by anyone, and leaves nothing behind.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>

namespace kel::archivo {

std::string carpeta_de(const std::string& ruta);
std::string nombre_de(const std::string& ruta);

// An open file descriptor, closed with the object.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept;
    ~Fd();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Opens `nombre` in the folder `carpeta` with the flags `modo` only when it
// is a regular file, not following a link there: it is looked at through a
// handle that opens nothing and opened again through that handle (in
// /proc), so that nothing put in its place meanwhile (a FIFO, a device) is
// ever opened. Without /proc it is opened by name, without blocking, and
// used only when it is the file looked at. -1 with errno; `no_regular` says
// that something else stands there.
int abrir_regular(int carpeta, const char* nombre, int modo, struct stat& st, bool& no_regular);

// What was found at a path.
struct Leido {
    enum Estado { falta, leido, ilegible, no_regular, grande } estado = falta;
    int error = 0;  // errno, when it could not be read
    std::string texto;
    struct stat st {};  // of the file read
    Fd fd;              // that file, open for reading
    bool igual = false;  // it is the file last read, unchanged: `texto` was not read again
};

// What stands at the path, links followed, without opening it.
Leido examinar(const std::string& ruta, long long maximo);

// Reads `nombre` in the folder `carpeta` when it is a regular file of at
// most `maximo` bytes. A link there is not followed, nothing else than a
// regular file is opened, and what was opened is checked again, so that
// nothing put in its place meanwhile (a FIFO, a device) is read. When
// `conocido` is the file as it was last read (same inode, size and times),
// its text is not read again and `igual` is set.
Leido leer_en(int carpeta, const std::string& nombre, long long maximo, const struct stat* conocido = nullptr);

// The same for a path, through the links to it (destino).
Leido leer_regular(const std::string& ruta, long long maximo, const struct stat* conocido = nullptr);

// The file that a write to `ruta` replaces: links followed to their end,
// also to a file that is not there yet, in its folder's real path, so that
// two names of one file give one name. The folder is opened as it is
// resolved, and that handle is what the file is then read and written in. A link in a sticky folder that
// anyone may write is followed only when it is the follower's or the
// folder owner's, as the kernel can have it. False with `error` set when a
// link cannot be read or followed, loops, or the folder is missing.
struct Destino {
    Fd carpeta;
    std::string ruta;    // the file's real path
    std::string nombre;  // its name in `carpeta`
};
bool destino(const std::string& ruta, Destino& d, int& error);

// Makes the folder and those above it that are missing (mode 0700).
bool crear_carpetas(const std::string& carpeta, int& error);

// Removes what a killed replacement of `nombre` left in `carpeta`: names
// that only this program gives. Only while holding the file's lock.
void limpiar_temporales(int carpeta, const std::string& nombre);

// Replaces `nombre` in `carpeta` (no link) with `texto` in one step. The
// new file is made unnamed where the file system can (else under a name
// only this program gives, readable by its owner alone), written whole and
// synced, given its final owner, group, mode, ACL and extended attributes,
// and only then named and renamed over the old one. `viejo` is the file
// replaced, read and still open, all of whose access the new one keeps: a
// write that cannot keep it fails. Null for a new file, which gets what a
// new file gets (a folder's default ACL, else the umask `mascara`). On any
// failure (a full disk, a size limit, a failed sync) the old file stays as
// it was, nothing is left beside it, and `error` says why.
bool reemplazar(int carpeta, const std::string& nombre, std::string_view texto, const Leido* viejo,
                mode_t mascara, int& error);

}  // namespace kel::archivo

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

// Looks at `nombre` in the folder `carpeta` through a handle that opens
// nothing, not following a link there. On FUSE such a handle dies with its
// name: when another copy replaced the name meanwhile, it is looked at
// again, for up to two seconds while that goes on; then EAGAIN. An empty
// handle, with errno, when it cannot be looked at.
Fd mirar(int carpeta, const char* nombre, struct stat& st);

// Opens `nombre` in the folder `carpeta` with the flags `modo` only when it
// is a regular file, not following a link there: it is looked at (mirar)
// and opened again through that handle (in /proc), so that nothing put in
// its place meanwhile (a FIFO, a device) is ever opened. A file replaced
// between the look and the open is looked at again, as long as mirar
// would. Without /proc it is opened by name, without blocking, and used
// only when it is the file looked at. -1 with errno; `no_regular` says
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

// What `st` is to the store: a regular file of at most `maximo` bytes, or not.
Leido::Estado clase(const struct stat& st, long long maximo);

// Reads `nombre` in the folder `carpeta` when it is a regular file of at
// most `maximo` bytes. A link there is not followed, nothing else than a
// regular file is opened, and what was opened is checked again, so that
// nothing put in its place meanwhile (a FIFO, a device) is read. When
// `conocido` is the file as it was last read (same inode, size and times
// to the nanosecond), its text is not read again and `igual` is set.
Leido leer_en(int carpeta, const std::string& nombre, long long maximo, const struct stat* conocido = nullptr);

// Removes what a killed replacement of `nombre` left in `carpeta`: names
// that only this program gives. Only while holding the file's lock.
void limpiar_temporales(int carpeta, const std::string& nombre);

// Replaces `nombre` in `carpeta` (no link) with `texto` in one step. The
// new text is written under a name only this program gives, synced, and
// renamed over the old file. `viejo` is the file replaced, read and still
// open (it is closed before the rename): the new one is made for its owner alone and, once whole, given the
// old one's owner and group, mode, ACL and extended attributes (but for
// the system's and security ones), each only where it differs; where one
// cannot be given, the write fails. Null for a new file, which is made as
// any new file is (the umask, a folder's default ACL). On any failure (a
// full disk, a size limit, a failed sync) the old file stays as it was,
// nothing is left beside it, and `error` says why.
bool reemplazar(int carpeta, const std::string& nombre, std::string_view texto, Leido* viejo, int& error);

}  // namespace kel::archivo

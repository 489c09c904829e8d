#include "settings/cerrojo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "settings/archivo.h"

namespace kel {

namespace {

using Reloj = std::chrono::steady_clock;

// Made when missing; else opened when it is a regular file, read-only when
// it is another user's, which locks as well. Without following links or
// blocking, and nothing else is opened: `no_regular` says so. `st` is what
// was opened.
int abrir(int carpeta, const char* nombre, struct stat& st, bool& no_regular) {
    for (int intento = 0; intento < 100; ++intento) {
        int fd = ::openat(carpeta, nombre, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          0600);
        if (fd >= 0 && ::fstat(fd, &st) != 0) {
            ::close(fd);
            return -1;
        }
        if (fd >= 0 || errno != EEXIST) return fd;
        fd = archivo::abrir_regular(carpeta, nombre, O_RDWR | O_NONBLOCK, st, no_regular);
        if (fd < 0 && errno == EACCES) fd = archivo::abrir_regular(carpeta, nombre, O_RDONLY | O_NONBLOCK, st, no_regular);
        // Removed by its holder in between: make it again.
        if (fd >= 0 || no_regular || errno != ENOENT) return fd;
    }
    return -1;
}

bool mismo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

Cerrojo::~Cerrojo() {
    if (fd_ >= 0) {
        // Removed while still held: a copy waiting on this file sees it gone
        // and takes a new one.
        ::unlinkat(carpeta_, nombre_.c_str(), 0);
        ::close(fd_);
    }
    if (carpeta_ >= 0) ::close(carpeta_);
}

Cerrojo::Resultado Cerrojo::tomar(int carpeta, const std::string& nombre, std::chrono::milliseconds plazo) {
    const Reloj::time_point fin = Reloj::now() + plazo;
    for (;;) {
        bool otra_cosa = false;
        struct stat st {};
        const int fd = abrir(carpeta, nombre.c_str(), st, otra_cosa);
        if (fd < 0) {
            if (otra_cosa) return no_regular;
            error_ = errno;
            return fallo;
        }
        bool tiene = false;
        while (!(tiene = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK && Reloj::now() < fin)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The holder before may have removed the file meanwhile: then it
        // locks nothing, and the lock is the one now at the path.
        struct stat ahora {};
        if (tiene && ::fstatat(carpeta, nombre.c_str(), &ahora, AT_SYMLINK_NOFOLLOW) == 0 && mismo(ahora, st)) {
            carpeta_ = ::fcntl(carpeta, F_DUPFD_CLOEXEC, 0);
            fd_ = fd;
            nombre_ = nombre;
            return tomado;
        }
        const int e = errno;
        ::close(fd);
        if (!tiene && e != EWOULDBLOCK) {
            error_ = e;
            return fallo;
        }
        if (Reloj::now() >= fin) return ocupado;
    }
}

}  // namespace kel

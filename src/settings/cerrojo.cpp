#include "settings/cerrojo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace kel {

namespace {

using Reloj = std::chrono::steady_clock;

// Without following links or blocking; read-only when the file is another
// user's, which locks as well.
int abrir(int carpeta, const char* nombre) {
    constexpr int kBanderas = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int intento = 0; intento < 100; ++intento) {
        int fd = ::openat(carpeta, nombre, O_RDWR | O_CREAT | O_EXCL | kBanderas, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
        fd = ::openat(carpeta, nombre, O_RDWR | kBanderas);
        if (fd < 0 && errno == EACCES) fd = ::openat(carpeta, nombre, O_RDONLY | kBanderas);
        // Removed by its holder in between: make it again.
        if (fd >= 0 || errno != ENOENT) return fd;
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
        struct stat st {};
        // Looked at before the open, which must not touch a device.
        if (::fstatat(carpeta, nombre.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
            return no_regular;
        const int fd = abrir(carpeta, nombre.c_str());
        if (fd < 0) {
            if (errno == ELOOP) return no_regular;
            error_ = errno;
            return fallo;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return no_regular;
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

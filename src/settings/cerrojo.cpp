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
// blocking, and nothing else is opened: `no_regular` says so.
int abrir(int carpeta, const char* nombre, bool& no_regular) {
    struct stat st {};
    for (int intento = 0; intento < 100; ++intento) {
        int fd = ::openat(carpeta, nombre, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          0600);
        if (fd >= 0 || errno != EEXIST) return fd;
        fd = archivo::abrir_regular(carpeta, nombre, O_RDWR | O_NONBLOCK, st, no_regular);
        if (fd < 0 && errno == EACCES) fd = archivo::abrir_regular(carpeta, nombre, O_RDONLY | O_NONBLOCK, st, no_regular);
        // Removed by someone in between: make it again.
        if (fd >= 0 || no_regular || errno != ENOENT) return fd;
    }
    return -1;
}

}  // namespace

Cerrojo::~Cerrojo() {
    if (fd_ >= 0) ::close(fd_);
}

Cerrojo::Resultado Cerrojo::tomar(int carpeta, const std::string& nombre, std::chrono::milliseconds plazo) {
    const Reloj::time_point fin = Reloj::now() + plazo;
    bool otra_cosa = false;
    const int fd = abrir(carpeta, nombre.c_str(), otra_cosa);
    if (fd < 0) {
        if (otra_cosa) return no_regular;
        error_ = errno;
        return fallo;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        if (e != EWOULDBLOCK || Reloj::now() >= fin) {
            ::close(fd);
            error_ = e;
            return e == EWOULDBLOCK ? ocupado : fallo;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fd_ = fd;
    return tomado;
}

}  // namespace kel

#include "qt/cerrojo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "qt/archivo.h"

namespace kel {

namespace {

using Reloj = std::chrono::steady_clock;

// Without following links or blocking; read-only when the file is another
// user's, which locks as well. Sets `creado` when this call made it.
int abrir(const std::string& ruta, bool& creado) {
    constexpr int kBanderas = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int intento = 0; intento < 100; ++intento) {
        int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_EXCL | kBanderas, 0600);
        creado = fd >= 0;
        if (fd >= 0 || errno != EEXIST) return fd;
        fd = ::open(ruta.c_str(), O_RDWR | kBanderas);
        if (fd < 0 && errno == EACCES) fd = ::open(ruta.c_str(), O_RDONLY | kBanderas);
        // Removed by its holder in between: make it again.
        if (fd >= 0 || errno != ENOENT) return fd;
    }
    return -1;
}

bool mismo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

Cerrojo::~Cerrojo() {
    if (fd_ < 0) return;
    // Removed while still held: a copy waiting on this file sees it gone and
    // takes a new one.
    ::unlink(ruta_.c_str());
    ::close(fd_);
}

Cerrojo::Resultado Cerrojo::tomar(const std::string& ruta, std::chrono::milliseconds plazo) {
    const Reloj::time_point fin = Reloj::now() + plazo;
    for (;;) {
        struct stat st {};
        // Checked before the open, which must not touch a device.
        if (::lstat(ruta.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return no_regular;
        bool creado = false;
        const int fd = abrir(ruta, creado);
        if (fd < 0) {
            if (errno == ELOOP) return no_regular;
            error_ = errno;
            return fallo;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return no_regular;
        }
        if (creado) archivo::dar_a_la_carpeta(fd, archivo::carpeta_de(ruta));
        bool tiene = false;
        while (!(tiene = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK && Reloj::now() < fin)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The holder before may have removed the file meanwhile: then it
        // locks nothing, and the lock is the one now at the path.
        struct stat ahora {};
        if (tiene && ::lstat(ruta.c_str(), &ahora) == 0 && mismo(ahora, st)) {
            fd_ = fd;
            ruta_ = ruta;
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

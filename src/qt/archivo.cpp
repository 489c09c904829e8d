#include "qt/archivo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace kel::archivo {

namespace {

Leido::Estado comprobar(const struct stat& st, long long maximo) {
    if (!S_ISREG(st.st_mode)) return Leido::no_regular;
    return st.st_size > maximo ? Leido::grande : Leido::leido;
}

bool escribir_todo(int fd, std::string_view t) {
    while (!t.empty()) {
        const ssize_t n = ::write(fd, t.data(), t.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        t.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The replacement keeps the replaced file's owner, group and mode: a run as
// root must not hand the user's file to root. Giving a file away is for root
// only; anyone else's replacement is theirs, as any new file.
void conservar_dueno(int fd, const struct stat& st) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not root: at least the group, when the writer is in it.
        [[maybe_unused]] const int r = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    }
    // After the chown, which clears set-user and set-group bits.
    ::fchmod(fd, st.st_mode & 07777);
}

std::string nombre_temporal(const std::string& ruta) {
    static std::mt19937_64 azar{std::random_device{}()};
    char sufijo[20];
    std::snprintf(sufijo, sizeof sufijo, ".%06llx", static_cast<unsigned long long>(azar() & 0xffffff));
    return ruta + sufijo;
}

}  // namespace

std::string carpeta_de(const std::string& ruta) {
    const std::size_t barra = ruta.find_last_of('/');
    if (barra == std::string::npos) return ".";
    return barra == 0 ? "/" : ruta.substr(0, barra);
}

std::string nombre_de(const std::string& ruta) {
    const std::size_t barra = ruta.find_last_of('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

Leido examinar(const std::string& ruta, long long maximo) {
    Leido l;
    struct stat st {};
    if (::stat(ruta.c_str(), &st) != 0) {
        l.error = errno;
        l.estado = errno == ENOENT ? Leido::falta : Leido::ilegible;
        return l;
    }
    l.estado = comprobar(st, maximo);
    return l;
}

Leido leer_regular(const std::string& ruta, long long maximo) {
    // stat first: opening a FIFO would wait for a writer.
    Leido l = examinar(ruta, maximo);
    if (l.estado != Leido::leido) return l;
    // Non-blocking and checked again on the open file, in case the path
    // changed in between.
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        l.error = errno;
        l.estado = errno == ENOENT ? Leido::falta : Leido::ilegible;
        return l;
    }
    if (::fstat(fd, &l.st) != 0) {
        l.error = errno;
        l.estado = Leido::ilegible;
    } else {
        l.estado = comprobar(l.st, maximo);
    }
    // One byte past the bound tells a file that grew meanwhile.
    const std::size_t tope = static_cast<std::size_t>(maximo) + 1;
    if (l.estado == Leido::leido) l.texto.reserve(static_cast<std::size_t>(l.st.st_size));
    char buf[64 * 1024];
    while (l.estado == Leido::leido) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, tope - l.texto.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            l.error = errno;
            l.estado = Leido::ilegible;
        }
        if (n <= 0) break;
        l.texto.append(buf, static_cast<std::size_t>(n));
        if (l.texto.size() == tope) l.estado = Leido::grande;
    }
    ::close(fd);
    if (l.estado != Leido::leido) l.texto.clear();
    return l;
}

bool destino(const std::string& ruta, std::string& resultado, int& error) {
    std::string p = ruta;
    for (int saltos = 0;; ++saltos) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error = errno;
                return false;
            }
            break;  // a file to be made
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (saltos == 40) {
            error = ELOOP;
            return false;
        }
        char t[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), t, sizeof t);
        if (n < 0 || n == static_cast<ssize_t>(sizeof t)) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string enlace(t, static_cast<std::size_t>(n));
        p = enlace.front() == '/' ? enlace : carpeta_de(p) + "/" + enlace;
    }
    char* real = ::realpath(carpeta_de(p).c_str(), nullptr);
    if (!real) {
        error = errno;
        return false;
    }
    resultado = std::string(real) + (real[1] ? "/" : "") + nombre_de(p);
    std::free(real);
    return true;
}

void dar_a_la_carpeta(int fd, const std::string& carpeta) {
    if (::geteuid() != 0) return;
    struct stat st {};
    if (::stat(carpeta.c_str(), &st) != 0) return;
    [[maybe_unused]] const int r = ::fchown(fd, st.st_uid, st.st_gid);
}

bool crear_carpetas(const std::string& carpeta, int& error) {
    struct stat st {};
    if (::stat(carpeta.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) {
        error = errno;
        return false;
    }
    const std::string arriba = carpeta_de(carpeta);
    if (arriba != carpeta && !crear_carpetas(arriba, error)) return false;
    if (::mkdir(carpeta.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
    const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        dar_a_la_carpeta(fd, arriba);
        ::close(fd);
    }
    return true;
}

bool reemplazar(const std::string& ruta, std::string_view texto, const struct stat* viejo, int& error) {
    std::string temporal;
    int fd = -1;
    for (int intento = 0; fd < 0; ++intento) {
        temporal = nombre_temporal(ruta);
        // 0666: a new file gets what the umask leaves, as any other.
        fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || intento == 100)) {
            error = errno;
            return false;
        }
    }
    bool bien = escribir_todo(fd, texto);
    if (bien) {
        if (viejo) conservar_dueno(fd, *viejo);
        else dar_a_la_carpeta(fd, carpeta_de(ruta));
        // A full disk may only show here.
        bien = ::fsync(fd) == 0;
    }
    if (!bien) error = errno;
    if (::close(fd) != 0 && bien) {
        bien = false;
        error = errno;
    }
    if (bien && ::rename(temporal.c_str(), ruta.c_str()) != 0) {
        bien = false;
        error = errno;
    }
    if (!bien) {
        ::unlink(temporal.c_str());
        return false;
    }
    // The rename itself lasts once the folder is synced too.
    const int d = ::open(carpeta_de(ruta).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

}  // namespace kel::archivo

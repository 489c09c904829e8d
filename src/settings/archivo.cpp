#include "settings/archivo.h"

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>

#include "settings/llamadas.h"

namespace kel::archivo {

namespace {

using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

constexpr int kIntentos = 8;  // reads of an attribute that keeps growing

// Whether to look again at a name that keeps being replaced: at once, then
// after waits that double, for two seconds in all. A FUSE file system can
// show the name missing for as long as the renaming copy waits for a
// processor, which on a busy machine is many milliseconds.
class Paciencia {
public:
    bool otra_vez() {
        if (Reloj::now() >= fin_) return false;
        std::this_thread::sleep_for(espera_);
        espera_ = std::clamp(espera_ * 2, 1ms, 64ms);
        return true;
    }

private:
    Reloj::time_point fin_ = Reloj::now() + 2s;
    std::chrono::milliseconds espera_ = 0ms;
};

bool mismo_archivo(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool escribir_todo(int fd, std::string_view t) {
    while (!t.empty()) {
        const ssize_t n = llamadas.write(fd, t.data(), t.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        t.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A replacement's temporary name: ".<name>.kel~" and twelve hex digits,
// which no person gives a file, so that a stale one can be known and removed.
std::string prefijo_temporal(const std::string& nombre) { return "." + nombre + ".kel~"; }
constexpr std::size_t kCifras = 12;

std::string nombre_temporal(const std::string& nombre) {
    static std::mt19937_64 azar{std::random_device{}()};
    char cifras[kCifras + 1];
    std::snprintf(cifras, sizeof cifras, "%012llx", static_cast<unsigned long long>(azar() & 0xffffffffffffULL));
    return prefijo_temporal(nombre) + cifras;
}

bool es_temporal(std::string_view n, const std::string& prefijo) {
    return n.size() == prefijo.size() + kCifras && n.starts_with(prefijo) &&
           std::all_of(n.begin() + static_cast<long>(prefijo.size()), n.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string propio(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool sin_soporte(int e) { return e == ENOTSUP || e == ENOSYS; }

// What a call that tells the size it needs and then fills a buffer gives:
// an extended attribute's value, or the list of their names. nullopt, with
// errno, when the call fails.
template <class Llamada>
std::optional<std::string> por_tamano(const Llamada& llamada) {
    for (int intento = 0; intento < kIntentos; ++intento) {
        const ssize_t n = llamada(nullptr, 0);
        if (n < 0) return std::nullopt;
        std::string v(static_cast<std::size_t>(n), '\0');
        const ssize_t m = llamada(v.data(), v.size());
        if (m >= 0) {
            v.resize(static_cast<std::size_t>(m));
            return v;
        }
        if (errno != ERANGE) return std::nullopt;  // else it grew meanwhile
    }
    return std::nullopt;
}

std::optional<std::string> atributo(int fd, const char* nombre) {
    return por_tamano([&](char* v, size_t n) { return ::fgetxattr(fd, nombre, v, n); });
}

// The old file's own attributes, on the new one. The system's (its ACL,
// kept apart) and the security ones (labels that the system's policy
// gives) are not the file's to carry over.
bool dar_atributos(int origen, int fd) {
    const auto nombres = por_tamano([origen](char* v, size_t n) { return ::flistxattr(origen, v, n); });
    if (!nombres) return sin_soporte(errno);
    // Names one after another, each ending in a NUL.
    for (const char* nombre = nombres->c_str(); nombre < nombres->c_str() + nombres->size();
         nombre += std::string_view(nombre).size() + 1) {
        const std::string_view n(nombre);
        if (n.starts_with("system.") || n.starts_with("security.")) continue;
        const auto valor = atributo(origen, nombre);
        if (!valor) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return false;
        }
        if (atributo(fd, nombre) != valor && llamadas.fsetxattr(fd, nombre, valor->data(), valor->size(), 0) != 0)
            return false;
    }
    return true;
}

// The old file's ACL, on the new one; where the file system has none, the
// mode says it all.
bool dar_acl(int origen, int fd) {
    const acl_t viejo = ::acl_get_fd(origen);
    if (!viejo) return sin_soporte(errno);
    const acl_t nuevo = ::acl_get_fd(fd);
    const bool bien = (nuevo && ::acl_cmp(viejo, nuevo) == 0) || llamadas.acl_set_fd(fd, viejo) == 0;
    if (nuevo) ::acl_free(nuevo);
    ::acl_free(viejo);
    return bien;
}

// The new file gets all the access the old one gave, and no more, each part
// set only where it differs: some file systems (FAT through FUSE) refuse to
// set even what a file already has.
bool dar_acceso(int fd, const Leido& viejo) {
    const struct stat& v = viejo.st;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if ((st.st_uid != v.st_uid || st.st_gid != v.st_gid) && llamadas.fchown(fd, v.st_uid, v.st_gid) != 0) return false;
    // After the chown, which clears set-user and set-group bits.
    if (::fstat(fd, &st) != 0) return false;
    if ((st.st_mode & 07777) != (v.st_mode & 07777) && llamadas.fchmod(fd, v.st_mode & 07777) != 0) return false;
    return dar_acl(viejo.fd.get(), fd) && dar_atributos(viejo.fd.get(), fd);
}

}  // namespace

Fd& Fd::operator=(Fd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

Leido::Estado clase(const struct stat& st, long long maximo) {
    if (!S_ISREG(st.st_mode)) return Leido::no_regular;
    return st.st_size > maximo ? Leido::grande : Leido::leido;
}

Fd mirar(int carpeta, const char* nombre, struct stat& st) {
    Paciencia paciencia;
    do {
        Fd fd(::openat(carpeta, nombre, O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!fd || ::fstat(fd.get(), &st) == 0) return fd;
        if (errno != ENOENT) return Fd();
    } while (paciencia.otra_vez());
    errno = EAGAIN;
    return Fd();
}

int abrir_regular(int carpeta, const char* nombre, int modo, struct stat& st, bool& no_regular) {
    no_regular = false;
    constexpr int kSiempre = O_NOCTTY | O_CLOEXEC;
    Paciencia paciencia;
    do {
        const Fd camino = mirar(carpeta, nombre, st);
        if (!camino) return -1;
        if (!S_ISREG(st.st_mode)) {
            no_regular = true;
            return -1;
        }
        const std::string por_proc = propio(camino.get());
        int fd = llamadas.openat(AT_FDCWD, por_proc.c_str(), modo | kSiempre, 0);
        if (fd >= 0 || errno != ENOENT) return fd;
        // Where /proc shows the handle, the file is gone since it was looked
        // at: look again.
        struct stat enlace {};
        if (::lstat(por_proc.c_str(), &enlace) == 0) continue;
        // No /proc: by its name, and only when it is the file looked at.
        fd = ::openat(carpeta, nombre, modo | O_NOFOLLOW | O_NONBLOCK | kSiempre);
        if (fd < 0) return -1;
        struct stat abierto {};
        if (::fstat(fd, &abierto) == 0 && abierto.st_dev == st.st_dev && abierto.st_ino == st.st_ino) return fd;
        ::close(fd);
    } while (paciencia.otra_vez());
    errno = EAGAIN;
    return -1;
}

Leido leer_en(int carpeta, const std::string& nombre, long long maximo, const struct stat* conocido) {
    Leido l;
    bool no_regular = false;
    l.fd = Fd(abrir_regular(carpeta, nombre.c_str(), O_RDONLY | O_NONBLOCK, l.st, no_regular));
    if (!l.fd) {
        l.error = errno;
        l.estado = no_regular ? Leido::no_regular : errno == ENOENT ? Leido::falta : Leido::ilegible;
        return l;
    }
    if ((l.estado = clase(l.st, maximo)) != Leido::leido) {
        l.fd = Fd();
        return l;
    }
    if (conocido && mismo_archivo(*conocido, l.st)) {
        l.igual = true;
        return l;
    }
    // One byte past the bound tells a file that grew meanwhile.
    const std::size_t tope = static_cast<std::size_t>(maximo) + 1;
    l.texto.reserve(static_cast<std::size_t>(l.st.st_size));
    char buf[64 * 1024];
    while (l.estado == Leido::leido) {
        const ssize_t n = llamadas.read(l.fd.get(), buf, std::min(sizeof buf, tope - l.texto.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            l.error = errno;
            l.estado = Leido::ilegible;
        }
        if (n <= 0) break;
        l.texto.append(buf, static_cast<std::size_t>(n));
        if (l.texto.size() == tope) l.estado = Leido::grande;
    }
    if (l.estado != Leido::leido) {
        l.texto = std::string();
        l.fd = Fd();
    }
    return l;
}

void limpiar_temporales(int carpeta, const std::string& nombre) {
    const int fd = ::openat(carpeta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    const std::string prefijo = prefijo_temporal(nombre);
    while (const dirent* e = ::readdir(d))
        if (es_temporal(e->d_name, prefijo)) ::unlinkat(carpeta, e->d_name, 0);
    ::closedir(d);
}

bool reemplazar(int carpeta, const std::string& nombre, std::string_view texto, Leido* viejo, int& error) {
    std::string temporal;
    int fd = -1;
    for (int intento = 0; fd < 0; ++intento) {
        temporal = nombre_temporal(nombre);
        // A rewrite's text is its owner's alone until it is whole.
        fd = llamadas.openat(carpeta, temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             viejo ? 0600 : 0666);
        if (fd < 0 && (errno != EEXIST || intento == 100)) {
            error = errno;
            return false;
        }
    }
    const auto fallar = [&](int e) {
        error = e;
        if (fd >= 0) ::close(fd);
        ::unlinkat(carpeta, temporal.c_str(), 0);
        return false;
    };
    if (!escribir_todo(fd, texto) || (viejo && !dar_acceso(fd, *viejo))) return fallar(errno);
    // Renamed over while this handle is open, the old file's text is lost
    // to the new one on FAT through FUSE.
    if (viejo) viejo->fd = Fd();
    // A full disk may only show here; and the text must be on the disk
    // before its name is.
    if (llamadas.fsync(fd) != 0) return fallar(errno);
    const int cerrado = llamadas.close(fd);
    fd = -1;
    if (cerrado != 0) return fallar(errno);
    if (llamadas.renameat(carpeta, temporal.c_str(), carpeta, nombre.c_str()) != 0) return fallar(errno);
    // The rename itself lasts once the folder is synced too.
    ::fsync(carpeta);
    return true;
}

}  // namespace kel::archivo

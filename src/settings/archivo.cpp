#include "settings/archivo.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "settings/llamadas.h"

namespace kel::archivo {

namespace {

Leido::Estado comprobar(const struct stat& st, long long maximo) {
    if (!S_ISREG(st.st_mode)) return Leido::no_regular;
    return st.st_size > maximo ? Leido::grande : Leido::leido;
}

Leido::Estado por_error(int e) { return e == ENOENT ? Leido::falta : Leido::ilegible; }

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

// Whether the link `enlace` may be followed, by the kernel's rule for links
// in a sticky folder that anyone may write, whatever the system has it set
// to: only the follower's own links there, or the folder owner's.
bool se_sigue(const std::string& enlace, const struct stat& st) {
    struct stat carpeta {};
    if (::stat(carpeta_de(enlace).c_str(), &carpeta) != 0) return false;
    if (!(carpeta.st_mode & S_ISVTX) || !(carpeta.st_mode & S_IWOTH)) return true;
    const auto yo = static_cast<uid_t>(::syscall(SYS_setfsuid, -1));
    return st.st_uid == yo || st.st_uid == carpeta.st_uid;
}

// A folder, open, and its real path as the kernel resolves it; where there
// is no /proc, as the C library does. False, with `error`, when they cannot
// be had.
bool abrir_real(const std::string& carpeta, Fd& fd, std::string& real, int& error) {
    fd = Fd(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) {
        error = errno;
        return false;
    }
    char t[PATH_MAX];
    const ssize_t n = ::readlink(propio(fd.get()).c_str(), t, sizeof t);
    if (n > 0 && n < static_cast<ssize_t>(sizeof t) && t[0] == '/') {
        real.assign(t, static_cast<std::size_t>(n));
        return true;
    }
    char* r = ::realpath(carpeta.c_str(), nullptr);
    if (!r) {
        error = errno;
        return false;
    }
    real = r;
    std::free(r);
    return true;
}

// What a new file made with mode 0666 gets in `carpeta`: the folder's
// default ACL, with no one allowed to execute it, where it has one; else the
// mode the umask leaves.
bool acceso_nuevo(int carpeta, int fd, mode_t mascara) {
    acl_t defecto = ::acl_get_file(propio(carpeta).c_str(), ACL_TYPE_DEFAULT);
    if (!defecto) {
        // Where that cannot be told (no /proc), it stays its owner's alone.
        if (errno != ENOTSUP && errno != ENOSYS) return true;
        return ::fchmod(fd, 0666 & ~mascara) == 0;
    }
    if (::acl_entries(defecto) <= 0) {
        ::acl_free(defecto);
        return ::fchmod(fd, 0666 & ~mascara) == 0;
    }
    bool con_mascara = false;
    acl_entry_t e;
    for (int id = ACL_FIRST_ENTRY; ::acl_get_entry(defecto, id, &e) == 1; id = ACL_NEXT_ENTRY) {
        acl_tag_t t;
        con_mascara |= ::acl_get_tag_type(e, &t) == 0 && t == ACL_MASK;
    }
    for (int id = ACL_FIRST_ENTRY; ::acl_get_entry(defecto, id, &e) == 1; id = ACL_NEXT_ENTRY) {
        acl_tag_t t;
        acl_permset_t p;
        if (::acl_get_tag_type(e, &t) != 0 || ::acl_get_permset(e, &p) != 0) continue;
        // The named entries are bounded by the mask, as the kernel leaves them.
        if (t == ACL_USER_OBJ || t == ACL_MASK || t == ACL_OTHER || (t == ACL_GROUP_OBJ && !con_mascara))
            ::acl_delete_perm(p, ACL_EXECUTE);
    }
    const bool bien = ::acl_set_fd(fd, defecto) == 0;
    ::acl_free(defecto);
    return bien;
}

// The new file gets all the access the old one gave, and no more: its
// owner and group, mode, extended attributes and ACL. A new file gets what
// any new file gets; an unnamed one was made so.
bool dar_acceso(int carpeta, int fd, const Leido* viejo, bool sin_nombre, mode_t mascara) {
    if (!viejo) return sin_nombre || acceso_nuevo(carpeta, fd, mascara);
    const struct stat& v = viejo->st;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if ((st.st_uid != v.st_uid || st.st_gid != v.st_gid) && ::fchown(fd, v.st_uid, v.st_gid) != 0) return false;
    // After the chown, which clears set-user and set-group bits.
    if (::fchmod(fd, v.st_mode & 07777) != 0) return false;
    const int origen = viejo->fd.get();
    return ::attr_copy_fd("", origen, "", fd, nullptr, nullptr) == 0 &&
           ::perm_copy_fd("", origen, "", fd, nullptr) == 0;
}

// Gives the unnamed file a temporary name; false when this system cannot.
bool nombrar(int fd, int carpeta, const std::string& nombre, std::string& temporal) {
    const std::string por_proc = propio(fd);
    for (int intento = 0; intento < 100; ++intento) {
        temporal = nombre_temporal(nombre);
        // Root may name it from the descriptor; anyone else through /proc.
        if (::linkat(fd, "", carpeta, temporal.c_str(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, por_proc.c_str(), carpeta, temporal.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST) break;
    }
    temporal.clear();
    return false;
}

enum class Intento { hecho, fallo, sin_nombre_imposible };

Intento intentar(bool sin_nombre, int carpeta, const std::string& nombre, std::string_view texto, const Leido* viejo,
                 mode_t mascara, int& error) {
    std::string temporal;
    int fd = -1;
    if (sin_nombre) {
        // Mode 0600 until it is whole; a new one is made as any new file.
        fd = llamadas.openat(carpeta, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, viejo ? 0600 : 0666);
        if (fd < 0) {
            error = errno;
            return error == EOPNOTSUPP || error == EISDIR || error == EINVAL ? Intento::sin_nombre_imposible
                                                                               : Intento::fallo;
        }
    } else {
        for (int intento = 0; fd < 0; ++intento) {
            temporal = nombre_temporal(nombre);
            fd = llamadas.openat(carpeta, temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && (errno != EEXIST || intento == 100)) {
                error = errno;
                return Intento::fallo;
            }
        }
    }
    const auto fallar = [&](int e) {
        error = e;
        if (fd >= 0) ::close(fd);
        if (!temporal.empty()) ::unlinkat(carpeta, temporal.c_str(), 0);
        return Intento::fallo;
    };
    if (!escribir_todo(fd, texto) || !dar_acceso(carpeta, fd, viejo, sin_nombre, mascara)) return fallar(errno);
    // A full disk may only show here; and the text must be on the disk
    // before its name is.
    if (llamadas.fsync(fd) != 0) return fallar(errno);
    if (sin_nombre && !nombrar(fd, carpeta, nombre, temporal)) {
        ::close(fd);
        return Intento::sin_nombre_imposible;
    }
    const int cerrado = llamadas.close(fd);
    fd = -1;
    if (cerrado != 0) return fallar(errno);
    if (llamadas.renameat(carpeta, temporal.c_str(), carpeta, nombre.c_str()) != 0) return fallar(errno);
    // The rename itself lasts once the folder is synced too.
    ::fsync(carpeta);
    return Intento::hecho;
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
    if (::stat(ruta.c_str(), &l.st) != 0) {
        l.error = errno;
        l.estado = por_error(errno);
        return l;
    }
    l.estado = comprobar(l.st, maximo);
    return l;
}

int abrir_regular(int carpeta, const char* nombre, int modo, struct stat& st, bool& no_regular) {
    no_regular = false;
    const Fd camino(::openat(carpeta, nombre, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!camino) return -1;
    if (::fstat(camino.get(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        no_regular = true;
        return -1;
    }
    constexpr int kSiempre = O_NOCTTY | O_CLOEXEC;
    int fd = ::open(propio(camino.get()).c_str(), modo | kSiempre);
    if (fd < 0 && errno == ENOENT) {
        // No /proc: by its name, and only when it is the file looked at.
        fd = ::openat(carpeta, nombre, modo | O_NOFOLLOW | O_NONBLOCK | kSiempre);
        struct stat abierto {};
        if (fd >= 0 && (::fstat(fd, &abierto) != 0 || abierto.st_dev != st.st_dev || abierto.st_ino != st.st_ino)) {
            ::close(fd);
            fd = -1;
            no_regular = true;
        }
    }
    return fd;
}

Leido leer_en(int carpeta, const std::string& nombre, long long maximo, const struct stat* conocido) {
    Leido l;
    bool no_regular = false;
    l.fd = Fd(abrir_regular(carpeta, nombre.c_str(), O_RDONLY | O_NONBLOCK, l.st, no_regular));
    if (!l.fd) {
        l.error = errno;
        l.estado = no_regular ? Leido::no_regular : por_error(errno);
        return l;
    }
    if ((l.estado = comprobar(l.st, maximo)) != Leido::leido) {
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

Leido leer_regular(const std::string& ruta, long long maximo, const struct stat* conocido) {
    Destino d;
    int error = 0;
    if (!destino(ruta, d, error)) {
        Leido l;
        l.error = error;
        l.estado = por_error(error);
        return l;
    }
    return leer_en(d.carpeta.get(), d.nombre, maximo, conocido);
}

bool destino(const std::string& ruta, Destino& d, int& error) {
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
        if (!se_sigue(p, st)) {
            error = EACCES;
            return false;
        }
        char t[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), t, sizeof t);
        if (n <= 0 || n == static_cast<ssize_t>(sizeof t)) {
            error = n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        const std::string enlace(t, static_cast<std::size_t>(n));
        p = enlace.front() == '/' ? enlace : carpeta_de(p) + "/" + enlace;
    }
    std::string real;
    if (!abrir_real(carpeta_de(p), d.carpeta, real, error)) return false;
    d.nombre = nombre_de(p);
    d.ruta = real + (real.size() > 1 ? "/" : "") + d.nombre;
    return true;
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
    return true;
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

bool reemplazar(int carpeta, const std::string& nombre, std::string_view texto, const Leido* viejo,
                mode_t mascara, int& error) {
    Intento r = intentar(true, carpeta, nombre, texto, viejo, mascara, error);
    // Where no unnamed file can be made or named, a named one, made for its
    // owner alone.
    if (r == Intento::sin_nombre_imposible) r = intentar(false, carpeta, nombre, texto, viejo, mascara, error);
    return r == Intento::hecho;
}

}  // namespace kel::archivo

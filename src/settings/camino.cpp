/*
 * Resolves a path one name at a time, starting from an O_PATH handle on "/" and keeping a stack of
 * the folder handles walked so far. Each name is looked at with mirar relative to the handle on
 * top of the stack. A link's target is read through the link's own handle, and its names are put
 * in front of what is left to walk. When run as root, every folder and link is checked before it
 * is used, and the walk stops with ajeno and the place it failed. The result holds a read handle
 * on the last folder and the final name, so later reads and replacements go through that handle
 * rather than through the path.
 */
#include "settings/camino.h"

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <utility>
#include <vector>

namespace kel::archivo {

namespace {

constexpr int kSaltos = 40;  // links followed, as the kernel allows
constexpr long kFuse = 0x65735546;

// Splits on '/' and drops empty pieces, so "//a/./b/" gives "a", ".", "b". The walk handles "."
// and "..". An empty path gives nothing.
std::deque<std::string> partes(const std::string& ruta) {
    std::deque<std::string> p;
    std::size_t i = 0;
    while (i < ruta.size()) {
        const std::size_t barra = ruta.find('/', i);
        const std::size_t fin = barra == std::string::npos ? ruta.size() : barra;
        if (fin > i) p.push_back(ruta.substr(i, fin - i));
        i = fin + 1;
    }
    return p;
}

// A folder that was walked through, open for nothing but walking on.
struct Nivel {
    Fd fd;
    struct stat st;
    std::string ruta;
};

bool de_otros(const struct stat& st) { return st.st_mode & (S_IWGRP | S_IWOTH); }
bool pegajosa(const struct stat& st) { return st.st_mode & S_ISVTX; }

bool en_fuse(int fd) {
    struct statfs fs {};
    // A failed fstatfs counts as FUSE, so a folder whose file system cannot be asked is refused
    // like one that is FUSE.
    return ::fstatfs(fd, &fs) != 0 || fs.f_type == kFuse;
}

// A folder on root's way: root's, and changed by nobody else.
bool de_root(int fd, const struct stat& st) {
    // A sticky folder that others may write still passes here. Its entries are then checked one at
    // a time in destino's loop, where only root's own entries pass.
    return st.st_uid == 0 && (!de_otros(st) || pegajosa(st)) && !en_fuse(fd);
}

// Links that another user put in a sticky folder that anyone may write
// lead where that user chooses.
bool se_sigue(const struct stat& carpeta, const struct stat& enlace) {
    // Example: in a root-owned folder with mode 1777, a link owned by uid 1000 and followed with
    // euid 0 is neither the follower's nor the owner's, so it is refused. In a folder that is not
    // sticky, or that others cannot write, every link is followed.
    if (!pegajosa(carpeta) || !(carpeta.st_mode & S_IWOTH)) return true;
    return enlace.st_uid == ::geteuid() || enlace.st_uid == carpeta.st_uid;
}

std::string junto(const std::string& carpeta, const std::string& nombre) {
    // Avoids a doubled slash: junto("/", "etc") gives "/etc", and junto("/etc", "x") gives
    // "/etc/x".
    return carpeta + (carpeta.back() == '/' ? "" : "/") + nombre;
}

}  // namespace

Destino destino(const std::string& ruta, bool crear) {
    Destino d;
    const auto acabar = [&d](Destino::Estado e, int error = 0, std::string donde = {}) {
        d.estado = e;
        d.error = error;
        d.donde = std::move(donde);
        return std::move(d);
    };
    const bool raiz = ::geteuid() == 0;
    std::deque<std::string> resto = partes(ruta);
    // A relative path gets the working folder's names put in front, so the walk always starts from
    // "/". If getcwd fails, the result is fallo with its errno.
    if (ruta.empty() || ruta.front() != '/') {
        char aqui[PATH_MAX];
        if (!::getcwd(aqui, sizeof aqui)) return acabar(Destino::fallo, errno);
        const std::deque<std::string> delante = partes(aqui);
        resto.insert(resto.begin(), delante.begin(), delante.end());
    }
    std::vector<Nivel> pila;
    pila.push_back({Fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), {}, "/"});
    if (!pila[0].fd || ::fstat(pila[0].fd.get(), &pila[0].st) != 0) return acabar(Destino::fallo, errno);
    if (raiz && !de_root(pila[0].fd.get(), pila[0].st)) return acabar(Destino::ajeno, 0, "/");
    std::string nombre;
    // The loop ends when no names are left, or when a final name has been set in nombre.
    for (int saltos = 0; !resto.empty() && nombre.empty();) {
        std::string parte = std::move(resto.front());
        resto.pop_front();
        if (parte == ".") continue;
        if (parte == "..") {
            // Popping returns to the handle that was walked, not to whatever the parent's name
            // leads to now. ".." at "/" stays at "/".
            if (pila.size() > 1) pila.pop_back();
            continue;
        }
        const Nivel& c = pila.back();
        const std::string camino = junto(c.ruta, parte);
        const bool ultimo = resto.empty();
        struct stat st {};
        Fd fd = mirar(c.fd.get(), parte.c_str(), st);
        // Only a missing name in the middle of the path is made, never the last one. As root,
        // nothing is made in a folder that others may write. EEXIST means the folder appeared in
        // between, so the name is looked at again.
        if (!fd && errno == ENOENT && !ultimo && crear && !(raiz && de_otros(c.st))) {
            if (::mkdirat(c.fd.get(), parte.c_str(), 0700) != 0 && errno != EEXIST)
                return acabar(Destino::sin_hacer, errno);
            // Looked at again, so that the new folder, or whatever stands there now, goes through
            // the same checks below.
            fd = mirar(c.fd.get(), parte.c_str(), st);
        }
        // In a folder that others may write, they may make what is missing
        // and swap what is theirs.
        if (raiz && de_otros(c.st) && (!fd || st.st_uid != 0)) return acabar(Destino::ajeno, 0, fd ? camino : c.ruta);
        if (!fd) {
            if (errno != ENOENT) return acabar(Destino::fallo, errno);
            if (!ultimo) return acabar(Destino::falta, ENOENT);
            // A missing last name is allowed: d.hay stays false, and the file is made later.
            nombre = std::move(parte);  // a file to be made
        } else if (S_ISLNK(st.st_mode)) {
            if (raiz && st.st_uid != 0) return acabar(Destino::ajeno, 0, camino);
            if (!se_sigue(c.st, st)) return acabar(Destino::fallo, EACCES);
            if (++saltos > kSaltos) return acabar(Destino::fallo, ELOOP);
            char t[PATH_MAX];
            const ssize_t n = ::readlinkat(fd.get(), "", t, sizeof t);
            // A result that fills the whole buffer may be cut short, so it is refused with
            // ENAMETOOLONG. An empty target gives ENOENT.
            if (n <= 0 || n == static_cast<ssize_t>(sizeof t))
                return acabar(Destino::fallo, n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG);
            const std::deque<std::string> delante = partes(std::string(t, static_cast<std::size_t>(n)));
            resto.insert(resto.begin(), delante.begin(), delante.end());
            // An absolute target starts again from "/" by keeping only the root handle. A relative
            // target goes on from the link's folder, which is still on top of the stack.
            if (t[0] == '/') pila.resize(1);
        } else if (ultimo) {
            // The file at the end may be anyone's, but as root it may not lie on FUSE.
            if (raiz && en_fuse(fd.get())) return acabar(Destino::ajeno, 0, camino);
            d.hay = true;
            d.st = st;
            nombre = std::move(parte);
        } else if (!S_ISDIR(st.st_mode)) {
            return acabar(Destino::fallo, ENOTDIR);
        } else if (raiz && !de_root(fd.get(), st)) {
            return acabar(Destino::ajeno, 0, camino);
        } else {
            pila.push_back({std::move(fd), st, camino});
        }
    }
    // What is left names a folder, not a file.
    if (nombre.empty()) return acabar(Destino::fallo, EISDIR);
    // The walked handle is reopened through "." with O_RDONLY, so the folder that carpeta holds is
    // the one the walk reached.
    d.carpeta = Fd(::openat(pila.back().fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d.carpeta) return acabar(Destino::fallo, errno);
    // Built from the walked names with links resolved, e.g. "/etc/app/x.ini".
    d.ruta = junto(pila.back().ruta, nombre);
    d.nombre = std::move(nombre);
    return acabar(Destino::hallado);
}

}  // namespace kel::archivo

#include "settings/identidad.h"

#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <thread>
#include <utility>

#include <linux/capability.h>

#include "settings/cuenta.h"

namespace kel::ajustes {

namespace {

// The 32-bit id calls where a platform has both.
#ifdef SYS_setgroups32
constexpr long kSetgroups = SYS_setgroups32, kSetfsgid = SYS_setfsgid32, kSetfsuid = SYS_setfsuid32;
#else
constexpr long kSetgroups = SYS_setgroups, kSetfsgid = SYS_setfsgid, kSetfsuid = SYS_setfsuid;
#endif

constexpr gid_t kSinGrupo = 65534;  // the kernel's overflow group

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

Dueno ajeno(std::string carpeta) { return {Dueno::ajeno, {}, std::move(carpeta), {}}; }

// The user's, from `ruta` on.
Dueno de_la_cuenta(const struct stat& st, std::string ruta) {
    Dueno d{Dueno::usuario, {st.st_uid, st.st_gid != 0 ? st.st_gid : kSinGrupo, {}}, {}, std::move(ruta)};
    Identidad& q = d.quien;
    const auto cuenta = cuenta_de(st.st_uid);
    if (!cuenta) return d;
    q.gid = cuenta->gid;
    int n = 32;
    for (int intento = 0; intento < 8; ++intento) {
        q.grupos.resize(static_cast<std::size_t>(n));
        const int antes = n;
        if (::getgrouplist(cuenta->nombre.c_str(), cuenta->gid, q.grupos.data(), &n) >= 0) break;
        if (n <= antes) n = antes * 2;
    }
    q.grupos.resize(static_cast<std::size_t>(std::max(n, 0)));
    return d;
}

}  // namespace

Dueno dueno_de(const std::string& ruta) {
    std::deque<std::string> resto = partes(ruta);
    if (ruta.empty() || ruta.front() != '/') {
        char aqui[PATH_MAX];
        if (!::getcwd(aqui, sizeof aqui)) return ajeno(".");
        std::deque<std::string> delante = partes(aqui);
        resto.insert(resto.begin(), delante.begin(), delante.end());
    }
    std::string hecho = "/";  // a real folder, root's, as everything above it
    struct stat carpeta {};
    if (::lstat("/", &carpeta) != 0) return {};
    // What is left of the path after `donde`, which is the user's.
    const auto desde = [&resto](std::string donde) {
        for (const std::string& p : resto) donde += (donde.back() == '/' ? "" : "/") + p;
        return donde;
    };
    if (carpeta.st_uid != 0) return de_la_cuenta(carpeta, desde("/"));
    for (int saltos = 0; !resto.empty();) {
        const std::string parte = resto.front();
        resto.pop_front();
        if (parte == ".") continue;
        if (parte == "..") {
            hecho.resize(std::max<std::size_t>(hecho.find_last_of('/'), 1));
            ::lstat(hecho.c_str(), &carpeta);
            continue;
        }
        std::string siguiente = hecho;
        if (siguiente.back() != '/') siguiente += '/';
        siguiente += parte;
        // Others may make, in a folder they may write, what is missing, and
        // swap what is there unless the folder is sticky and it is root's.
        const bool compartida = carpeta.st_mode & (S_IWGRP | S_IWOTH);
        const bool pegajosa = carpeta.st_mode & S_ISVTX;
        struct stat st {};
        if (::lstat(siguiente.c_str(), &st) != 0) return compartida ? ajeno(hecho) : Dueno{};
        if (st.st_uid != 0) {
            // A file of someone's at the end of root's own folders is
            // root's to rewrite, keeping its owner.
            if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode) || compartida) return de_la_cuenta(st, desde(siguiente));
            return {};
        }
        if (compartida && !pegajosa) return ajeno(hecho);
        if (S_ISDIR(st.st_mode)) {
            hecho = siguiente;
            carpeta = st;
        } else if (S_ISLNK(st.st_mode)) {
            // Root's own link: only root could have put it there.
            char t[PATH_MAX];
            const ssize_t n = ::readlink(siguiente.c_str(), t, sizeof t);
            if (n <= 0 || n == static_cast<ssize_t>(sizeof t) || ++saltos > 40) return {};
            const std::string enlace(t, static_cast<std::size_t>(n));
            std::deque<std::string> delante = partes(enlace);
            resto.insert(resto.begin(), delante.begin(), delante.end());
            if (enlace.front() == '/') {
                hecho.resize(1);  // back to "/"
                ::lstat("/", &carpeta);
            }
        } else {
            return {};
        }
    }
    return {};
}

bool como(const Identidad& quien, const std::function<void()>& trabajo, int& error) {
    // Taking another identity makes the process undumpable, and so out of
    // that user's reach while it is theirs; it is given back once the thread
    // has ended.
    const int volcable = ::prctl(PR_GET_DUMPABLE);
    bool hecho = false;
    std::thread hilo([&] {
        // setfsuid says nothing of a failure: asked again, it tells.
        if (::syscall(kSetgroups, quien.grupos.size(), quien.grupos.data()) != 0) {
            error = errno;
            return;
        }
        ::syscall(kSetfsgid, quien.gid);
        ::syscall(kSetfsuid, quien.uid);
        if (static_cast<gid_t>(::syscall(kSetfsgid, -1)) != quien.gid ||
            static_cast<uid_t>(::syscall(kSetfsuid, -1)) != quien.uid) {
            error = EPERM;
            return;
        }
        // The file-system ones are gone with root's file-system id; the
        // others (quotas, reserved blocks, trusted attributes) go too.
        __user_cap_header_struct cabeza{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct datos[2]{};
        if (::syscall(SYS_capget, &cabeza, datos) != 0) {
            error = errno;
            return;
        }
        datos[0].effective = datos[1].effective = 0;
        if (::syscall(SYS_capset, &cabeza, datos) != 0) {
            error = errno;
            return;
        }
        hecho = true;
        trabajo();
    });
    hilo.join();
    if (volcable == 1) ::prctl(PR_SET_DUMPABLE, 1);
    return hecho;
}

}  // namespace kel::ajustes

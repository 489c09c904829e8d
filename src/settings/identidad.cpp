#include "settings/identidad.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <deque>
#include <thread>

namespace kel::ajustes {

namespace {

// The 32-bit id calls where a platform has both.
#ifdef SYS_setgroups32
constexpr long kSetgroups = SYS_setgroups32, kSetresgid = SYS_setresgid32, kSetresuid = SYS_setresuid32;
#else
constexpr long kSetgroups = SYS_setgroups, kSetresgid = SYS_setresgid, kSetresuid = SYS_setresuid;
#endif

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

Identidad de_la_cuenta(uid_t uid, gid_t gid) {
    Identidad q{uid, gid, {}};
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* hay = nullptr;
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &hay) != 0 || !hay) {
        q.grupos = {gid};
        return q;
    }
    q.gid = pw.pw_gid;
    int n = 32;
    for (int intento = 0; intento < 8; ++intento) {
        q.grupos.resize(static_cast<std::size_t>(n));
        const int antes = n;
        if (::getgrouplist(pw.pw_name, pw.pw_gid, q.grupos.data(), &n) >= 0) break;
        if (n <= antes) n = antes * 2;
    }
    q.grupos.resize(static_cast<std::size_t>(std::max(n, 0)));
    if (q.grupos.empty()) q.grupos = {q.gid};
    return q;
}

}  // namespace

std::optional<Identidad> dueno_de(const std::string& carpeta) {
    std::deque<std::string> resto = partes(carpeta);
    if (carpeta.empty() || carpeta.front() != '/') {
        char aqui[PATH_MAX];
        if (!::getcwd(aqui, sizeof aqui)) return std::nullopt;
        std::deque<std::string> delante = partes(aqui);
        resto.insert(resto.begin(), delante.begin(), delante.end());
    }
    std::string hecho = "/";  // a real folder: every part of it root's
    struct stat st {};
    if (::lstat("/", &st) != 0) return std::nullopt;
    if (st.st_uid != 0) return de_la_cuenta(st.st_uid, st.st_gid);
    for (int saltos = 0; !resto.empty();) {
        const std::string parte = resto.front();
        resto.pop_front();
        if (parte == ".") continue;
        if (parte == "..") {
            const std::size_t barra = hecho.find_last_of('/');
            hecho.resize(barra == 0 ? 1 : barra);
            continue;
        }
        std::string siguiente = hecho;
        if (siguiente.back() != '/') siguiente += '/';
        siguiente += parte;
        if (::lstat(siguiente.c_str(), &st) != 0) return std::nullopt;
        if (st.st_uid != 0) return de_la_cuenta(st.st_uid, st.st_gid);
        if (S_ISDIR(st.st_mode)) {
            hecho = siguiente;
        } else if (S_ISLNK(st.st_mode)) {
            // Root's own link: only root could have put it there.
            char t[PATH_MAX];
            const ssize_t n = ::readlink(siguiente.c_str(), t, sizeof t);
            if (n <= 0 || n == static_cast<ssize_t>(sizeof t) || ++saltos > 40) return std::nullopt;
            const std::string enlace(t, static_cast<std::size_t>(n));
            std::deque<std::string> delante = partes(enlace);
            resto.insert(resto.begin(), delante.begin(), delante.end());
            if (enlace.front() == '/') hecho.resize(1);  // back to "/"
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool como(const Identidad& quien, const std::function<void()>& trabajo, int& error) {
    // Taking another identity makes the process undumpable, and so out of
    // that user's reach while it is theirs; it is given back once the thread
    // has ended.
    const int volcable = ::prctl(PR_GET_DUMPABLE);
    bool hecho = false;
    std::thread hilo([&] {
        if (::syscall(kSetgroups, quien.grupos.size(), quien.grupos.data()) != 0 ||
            ::syscall(kSetresgid, quien.gid, quien.gid, quien.gid) != 0 ||
            ::syscall(kSetresuid, quien.uid, quien.uid, quien.uid) != 0) {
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

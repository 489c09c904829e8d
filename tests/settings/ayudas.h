// What the settings tests share: files put and looked at, the writer run
// as a process of its own, and another copy of the program holding the lock.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "comun/numeros.h"
#include "settings/ini_store.h"

namespace prueba {

inline kel::AlmacenIni almacen(const QString& ruta) { return kel::AlmacenIni(QFile::encodeName(ruta).toStdString()); }

inline QString q(const std::string& ruta) { return QFile::decodeName(ruta.c_str()); }

inline std::string contenido(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

inline void poner(const QString& ruta, const std::string& t) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(t.data(), static_cast<qint64>(t.size())), static_cast<qint64>(t.size()));
}

// What stands at a path, to see that it was left as it was.
struct Huella {
    bool existe = false;
    mode_t modo = 0;
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    off_t tamano = 0;
    std::string enlace;  // a link's target
    bool operator==(const Huella&) const = default;
};

inline Huella huella(const QString& ruta) {
    Huella h;
    struct stat st {};
    const QByteArray n = QFile::encodeName(ruta);
    if (::lstat(n.constData(), &st) != 0) return h;
    h = {true, st.st_mode, st.st_rdev, st.st_ino, st.st_size, {}};
    char destino[4096];
    const ssize_t largo = ::readlink(n.constData(), destino, sizeof destino);
    if (largo > 0) h.enlace.assign(destino, static_cast<std::size_t>(largo));
    return h;
}

inline std::ostream& operator<<(std::ostream& os, const Huella& h) {
    return os << (h.existe ? "" : "missing ") << std::oct << h.modo << std::dec << " ino " << h.nodo << " size "
              << h.tamano << (h.enlace.empty() ? "" : " -> " + h.enlace);
}

// Everything in a folder, sorted.
inline std::string nombres(const QTemporaryDir& dir) {
    QStringList l = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    l.sort();
    return l.join(' ').toStdString();
}

struct Salida {
    bool a_tiempo = false;
    int codigo = -1;
    std::string out, err;
};

// The writer's run, killed if it outlives its deadline: what could block
// must not hang the tests.
// `en_el_hijo` runs in the child before the writer starts.
inline Salida correr_escritor(const QStringList& args, const std::function<void()>& en_el_hijo = {}) {
    QProcess p;
    if (en_el_hijo) p.setChildProcessModifier(en_el_hijo);
    p.start(KEL_ESCRITOR_INI, args);
    Salida s;
    s.a_tiempo = p.waitForFinished(10000);
    if (!s.a_tiempo) {
        p.kill();
        p.waitForFinished(5000);
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = p.readAllStandardOutput().toStdString();
    s.err = p.readAllStandardError().toStdString();
    return s;
}

// Runs `f` in a child of this process, as `uid` (its group too, no other
// groups) when that is not who runs the tests: what it printed, and `f`'s
// result as its exit code. Ended after 60 seconds, whatever it waits for.
inline Salida en_hijo(uid_t uid, const std::function<int()>& f) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::alarm(60);
        if (uid != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(120);
        const int codigo = f();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(codigo);
    }
    ::close(out[1]);
    ::close(err[1]);
    Salida s;
    char buf[4096];
    for (const auto& [fd, texto] : {std::pair{out[0], &s.out}, std::pair{err[0], &s.err}}) {
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) texto->append(buf, static_cast<std::size_t>(n));
        ::close(fd);
    }
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    s.a_tiempo = !(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGALRM);
    s.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return s;
}

// The record rule as a store sees it: above the number stored now.
inline std::function<bool(const std::string&)> sobre(double puntos) {
    return [puntos](const std::string& guardado) { return puntos > kel::record_guardado(guardado); };
}

// Another copy of the program holding the lock.
struct Tenido {
    int fd = -1;
    bool tomado = false;
    explicit Tenido(const QString& r) {
        fd = ::open(QFile::encodeName(r).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        tomado = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    void soltar() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    ~Tenido() { soltar(); }
};

// How many of what `vigia` watched for (an open, a change) happened, of all
// its inotify events: a watched file replaced adds one of its own.
inline int vistos(int vigia, std::uint32_t que) {
    int n = 0;
    alignas(inotify_event) char eventos[4096];
    for (ssize_t largo; (largo = ::read(vigia, eventos, sizeof eventos)) > 0;)
        for (ssize_t i = 0; i < largo;) {
            const auto* e = reinterpret_cast<const inotify_event*>(eventos + i);
            n += (e->mask & que) != 0;
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    return n;
}

// The child may write no file larger than `bytes`, as `ulimit -f` makes it.
inline std::function<void()> limite_de_archivo(rlim_t bytes) {
    return [bytes] {
        const rlimit l{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &l);
    };
}

}  // namespace prueba

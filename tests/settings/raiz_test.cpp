// A run as root whose settings lie in a user's folder: it reads and writes
// as that user, so whatever the user plants there (links into root's
// folders, a folder or file swapped for such a link while it writes, a
// lock of root's) makes it reach nothing the user could not, and what it
// makes is the user's. Where every folder is root's, root stays root.
#include <QDirIterator>
#include <QThread>
#include <gtest/gtest.h>
#include <grp.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ayudas.h"
#include "settings/identidad.h"

namespace {

using namespace prueba;

constexpr uid_t kUsuario = 65534;

QByteArray n(const QString& ruta) { return QFile::encodeName(ruta); }

// Runs `f` in a child process as the user; `siempre` repeats it until the
// returned process is killed.
pid_t como_usuario(const std::function<void()>& f, bool siempre = false) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUsuario) != 0 || ::setuid(kUsuario) != 0) ::_exit(3);
    do f();
    while (siempre);
    ::_exit(0);
}

void esperar(pid_t pid) {
    int estado = 0;
    ::waitpid(pid, &estado, 0);
}

void parar(pid_t pid) {
    ::kill(pid, SIGKILL);
    esperar(pid);
}

// A user's home beside a folder of root's own with a file only root may
// read and an unrelated lock-named file of root's.
struct CasaAjena : ::testing::Test {
    std::unique_ptr<QTemporaryDir> base;
    QString casa, secreto, config;

    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "only root can run as root";
        preparar();
    }

    // A new home and folder of root's.
    void preparar() {
        base = std::make_unique<QTemporaryDir>();
        ASSERT_EQ(::chmod(n(base->path()).constData(), 0711), 0);
        casa = base->filePath("home");
        config = casa + "/.config";
        secreto = base->filePath("root");
        ASSERT_EQ(::mkdir(n(casa).constData(), 0755), 0);
        ASSERT_EQ(::chown(n(casa).constData(), kUsuario, kUsuario), 0);
        ASSERT_EQ(::mkdir(n(secreto).constData(), 0700), 0);
        poner(secreto + "/root.ini", "[HiScores]\nGameA=1\n");
        ASSERT_EQ(::chmod(n(secreto + "/root.ini").constData(), 0600), 0);
        poner(secreto + "/ZT-Kelv.ini.lock", "root's");
    }

    QString ruta() const { return config + "/ZT-Kelv/ZT-Kelv.ini"; }

    // The settings folder as the user makes it, with a link `enlace` there
    // leading to `a` when one is named.
    void carpetas_del_usuario(const QString& enlace = {}, const QString& a = {}) const {
        esperar(como_usuario([&] {
            ::mkdir(n(config), 0755);
            ::mkdir(n(config + "/ZT-Kelv"), 0755);
            if (!enlace.isEmpty()) ::symlink(n(a), n(enlace));
        }));
    }

    void archivo_del_usuario() const {
        poner(ruta(), "[HiScores]\nGameA=5\n");
        ASSERT_EQ(::chown(n(ruta()), kUsuario, kUsuario), 0);
    }

    // Everything in root's folder: names, modes, owners and texts.
    std::string foto() const {
        std::string f;
        QStringList l = QDir(secreto).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        l.sort();
        for (const QString& e : l) {
            struct stat st {};
            ::lstat(n(secreto + "/" + e).constData(), &st);
            f += e.toStdString() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " " +
                 contenido(secreto + "/" + e) + "\n";
        }
        return f;
    }

    // What in the user's home is root's.
    std::string de_root() const {
        std::string r;
        QDirIterator it(casa, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString e = it.next();
            struct stat st {};
            if (::lstat(n(e).constData(), &st) == 0 && st.st_uid == 0) r += e.toStdString() + " ";
        }
        return r;
    }
};

TEST_F(CasaAjena, LinksTheUserPlantedLeadNowhereTheUserCannotGo) {
    // What the user plants, in the folders of the moment.
    const auto carpetas = [this](bool zt) {
        ::mkdir(n(config), 0755);
        if (zt) ::mkdir(n(config + "/ZT-Kelv"), 0755);
    };
    const struct {
        const char* que;
        std::function<void()> plantar;
        bool por_enlace_de_root = false;  // the file is root's link, in root's folder, to shared.ini at home
    } casos[] = {
        {"the file a link to a file only root may read",
         [&] { carpetas(true), ::symlink(n(secreto + "/root.ini"), n(ruta())); }},
        {"the file a link to a missing file in root's folder, beside a lock of root's",
         [&] { carpetas(true), ::symlink(n(secreto + "/ZT-Kelv.ini"), n(ruta())); }},
        {"the settings folder a link to root's folder",
         [&] { carpetas(false), ::symlink(n(secreto), n(config + "/ZT-Kelv")); }},
        {"the configuration folder a link to root's folder", [&] { ::symlink(n(secreto), n(config)); }},
        {"root's own file a link to the user's, which leads to a file only root may read",
         [&] { ::symlink(n(secreto + "/root.ini"), n(casa + "/shared.ini")); }, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        preparar();
        QString donde = ruta();
        if (c.por_enlace_de_root) {
            donde = base->filePath("rootcfg/ZT-Kelv.ini");
            ASSERT_EQ(::mkdir(n(base->filePath("rootcfg")), 0700), 0);
            ASSERT_EQ(::symlink(n(casa + "/shared.ini"), n(donde)), 0);
        }
        esperar(como_usuario(c.plantar));
        const std::string antes = foto();
        const Salida a = correr_escritor({donde, "General", "Viewed", "leer"});
        const Salida b = correr_escritor({donde, "HiScores", "GameA", "record", "99"});
        EXPECT_EQ(a.out, "\n") << "root's file read";
        EXPECT_EQ(a.codigo, 1);
        EXPECT_EQ(b.codigo, 1);
        EXPECT_NE(a.err, "");
        EXPECT_EQ(foto(), antes);
        EXPECT_EQ(de_root(), "");
    }
}

TEST_F(CasaAjena, AFolderSwappedForALinkWhileRootWritesLeadsNowhere) {
    carpetas_del_usuario(config + "/otro", secreto);
    archivo_del_usuario();
    const std::string antes = foto();
    const QByteArray a = n(config + "/ZT-Kelv"), b = n(config + "/otro");
    const pid_t cambiador = como_usuario([&] { ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE); }, true);
    correr_escritor({ruta(), "Race", "K", "200"});
    parar(cambiador);
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(de_root(), "");
}

TEST_F(CasaAjena, AFileSwappedForALinkIsNeverOpenedThroughIt) {
    carpetas_del_usuario(config + "/ZT-Kelv/otro", secreto + "/root.ini");
    archivo_del_usuario();
    const std::string antes = foto();
    const int vigia = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(vigia, 0);
    ASSERT_GE(::inotify_add_watch(vigia, n(secreto + "/root.ini"), IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB), 0);
    const QByteArray a = n(ruta()), b = n(config + "/ZT-Kelv/otro");
    const pid_t cambiador = como_usuario([&] { ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE); }, true);
    for (int i = 0; i < 10; ++i) correr_escritor({ruta(), "Race", "K" + QString::number(i), "leer"});
    correr_escritor({ruta(), "Race", "K", "1500"});
    parar(cambiador);
    EXPECT_EQ(vistos(vigia, IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB), 0) << "root's file was opened";
    ::close(vigia);
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(de_root(), "");
}

TEST_F(CasaAjena, WhatTheUserCouldNotDoIsRefusedAndSaid) {
    carpetas_del_usuario();
    const std::string r = ruta().toStdString();
    const struct {
        const char* que;
        std::function<void()> poner;
        std::string dice;
    } casos[] = {
        // A group the user is not in cannot be kept.
        {"a file of the user's in root's group",
         [&] { ::chown(n(ruta()), kUsuario, 0), ::chmod(n(ruta()), 0640); }, "Operation not permitted"},
        {"a lock of root's that the user may not open",
         [&] {
             ::chown(n(ruta()), kUsuario, kUsuario);
             poner(ruta() + ".lock", "");
             ::chmod(n(ruta() + ".lock"), 0600);
         },
         "its lock " + r + ".lock cannot be opened (Permission denied)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QFile::remove(ruta() + ".lock");
        poner(ruta(), "[HiScores]\nGameA=5\n");
        c.poner();
        const Huella h = huella(ruta());
        const Salida s = correr_escritor({ruta(), "HiScores", "GameA", "record", "99"});
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + r + " could not be written: " + c.dice + ".\n");
        EXPECT_EQ(huella(ruta()), h);
        EXPECT_EQ(contenido(ruta()), "[HiScores]\nGameA=5\n");
    }
}

TEST_F(CasaAjena, TheOwnerIsTheFirstFolderOnTheWayThatIsNotRoots) {
    using D = kel::ajustes::Dueno;
    const QString raiz_a_casa = base->filePath("root-link"), usuario_a_raiz = base->filePath("user-link");
    ASSERT_EQ(::symlink(n(casa), n(raiz_a_casa)), 0);
    ASSERT_EQ(::symlink(n(secreto), n(usuario_a_raiz)), 0);
    ASSERT_EQ(::lchown(n(usuario_a_raiz), kUsuario, kUsuario), 0);
    // Root's link from root's folder into the user's.
    ASSERT_EQ(::symlink(n(casa + "/shared.ini"), n(secreto + "/linked.ini")), 0);
    poner(secreto + "/users.ini", "");
    ASSERT_EQ(::chown(n(secreto + "/users.ini"), kUsuario, kUsuario), 0);
    // Folders of root's that others may write, sticky or not, with a
    // folder of root's and one of the user's in each.
    for (const auto& [nombre, modo] : {std::pair{"shared", 0777}, std::pair{"sticky", 01777}}) {
        const QString c = base->filePath(nombre);
        ASSERT_EQ(::mkdir(n(c), 0), 0);
        ASSERT_EQ(::chmod(n(c), static_cast<mode_t>(modo)), 0);
        ASSERT_EQ(::mkdir(n(c + "/root"), 0755), 0);
        ASSERT_EQ(::mkdir(n(c + "/user"), 0755), 0);
        ASSERT_EQ(::chown(n(c + "/user"), kUsuario, kUsuario), 0);
    }
    const std::pair<QString, D::Tipo> casos[] = {
        {secreto + "/ZT-Kelv/ZT-Kelv.ini", D::raiz},        // root's all the way, and what is missing
        {secreto + "/users.ini", D::raiz},                  // a file of the user's in root's folder
        {casa + "/.config/ZT-Kelv/ZT-Kelv.ini", D::usuario},  // the user's home, though nothing below is there yet
        {raiz_a_casa + "/.config/x.ini", D::usuario},       // through root's own link
        {usuario_a_raiz + "/ZT-Kelv/x.ini", D::usuario},    // the user's link, wherever it leads
        {base->filePath("root/../home/x.ini"), D::usuario},
        {secreto + "/linked.ini", D::usuario},              // the file itself root's link into the user's home
        {base->filePath("shared/root/x.ini"), D::ajeno},    // anyone may swap it
        {base->filePath("shared/new/x.ini"), D::ajeno},     // anyone may make it
        {base->filePath("shared/user/x.ini"), D::usuario},
        {base->filePath("sticky/root/x.ini"), D::raiz},     // nobody else may swap root's own
        {base->filePath("sticky/new/x.ini"), D::ajeno},
        {base->filePath("sticky/user/x.ini"), D::usuario},
    };
    for (const auto& [ruta, tipo] : casos) {
        SCOPED_TRACE(ruta.toStdString());
        const D d = kel::ajustes::dueno_de(n(ruta).toStdString());
        ASSERT_EQ(d.tipo, tipo);
        if (tipo == D::usuario) {
            EXPECT_EQ(d.quien.uid, kUsuario);
        }
    }
}

TEST_F(CasaAjena, TheUserCanNeitherEndNorLimitTheRunAsRoot) {
    carpetas_del_usuario();
    archivo_del_usuario();
    // The user's lock, held: the run waits for it, two seconds, as the user.
    const QString cerrojo = ruta() + ".lock";
    poner(cerrojo, "");
    ASSERT_EQ(::chown(n(cerrojo), kUsuario, kUsuario), 0);
    const int fd = ::open(n(cerrojo), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    QProcess raiz;
    raiz.start(KEL_ESCRITOR_INI, {ruta(), "HiScores", "GameA", "record", "99"});
    ASSERT_TRUE(raiz.waitForStarted(5000));
    QThread::msleep(500);
    // Every thread of it, signalled and limited by the user: the thread
    // that works as the user among them.
    const std::string tareas = "/proc/" + std::to_string(raiz.processId()) + "/task";
    const pid_t usuario = como_usuario([&] {
        int hechos = 0;
        for (const QString& t : QDir(QString::fromStdString(tareas)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const pid_t tid = t.toInt();
            const rlimit uno{1, 1};
            hechos += ::prlimit(tid, RLIMIT_CPU, &uno, nullptr) == 0;
            hechos += ::syscall(SYS_tgkill, raiz.processId(), tid, SIGKILL) == 0;
        }
        ::_exit(hechos);
    });
    int estado = 0;
    ::waitpid(usuario, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0) << "signals or limits that reached the run";
    ASSERT_TRUE(raiz.waitForFinished(10000));
    ::close(fd);
    EXPECT_EQ(raiz.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(raiz.exitCode(), 1);
    EXPECT_EQ(raiz.readAllStandardError().toStdString(), "ZT-Kelv: the settings file " + ruta().toStdString() +
                                                             " could not be written: another copy of the program "
                                                             "kept it locked.\n");
}

TEST_F(CasaAjena, AFolderOfRootsThatOthersMayChangeIsLeftAlone) {
    const QString compartida = base->filePath("shared");
    ASSERT_EQ(::mkdir(n(compartida), 0), 0);
    ASSERT_EQ(::chmod(n(compartida), 0777), 0);
    const QString ruta = compartida + "/ZT-Kelv/ZT-Kelv.ini";
    ASSERT_EQ(::mkdir(n(compartida + "/ZT-Kelv"), 0755), 0);
    poner(ruta, "[HiScores]\nGameA=5\n");
    const Huella h = huella(ruta);
    const Salida s = correr_escritor({ruta, "HiScores", "GameA", "leer"});
    EXPECT_EQ(s.out, "\n");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + ruta.toStdString() + " lies in " + compartida.toStdString() +
                         ", which others may change; a run as root neither reads nor writes it.\n");
    EXPECT_EQ(huella(ruta), h);
    EXPECT_EQ(contenido(ruta), "[HiScores]\nGameA=5\n");
}

TEST_F(CasaAjena, ThroughAFolderOnlyRootMayEnterTheUsersFileIsStillTheirs) {
    carpetas_del_usuario();
    // Root's folder, closed to the user, with root's link into their home.
    const QString cerrada = base->filePath("closed");
    ASSERT_EQ(::mkdir(n(cerrada), 0700), 0);
    ASSERT_EQ(::symlink(n(config), n(cerrada + "/cfg")), 0);
    const QString ruta = cerrada + "/cfg/ZT-Kelv/ZT-Kelv.ini";
    const Salida s = correr_escritor({ruta, "General", "Viewed", "leer"});
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(contenido(this->ruta()), "[General]\nViewed=1\n");
    EXPECT_EQ(de_root(), "");
}

TEST_F(CasaAjena, ALinkOfAnotherUserInASharedStickyFolderIsNotFollowed) {
    constexpr uid_t kOtro = 65533;
    carpetas_del_usuario();
    // The user's settings folder open to all, sticky, as /tmp is.
    ASSERT_EQ(::chmod(n(config + "/ZT-Kelv"), 01777), 0);
    const QString privado = casa + "/private.ini";
    poner(privado, "mine\n");
    ASSERT_EQ(::chown(n(privado), kUsuario, kUsuario), 0);
    ASSERT_EQ(::chmod(n(privado), 0600), 0);
    ASSERT_EQ(::symlink(n(privado), n(ruta())), 0);
    ASSERT_EQ(::lchown(n(ruta()), kOtro, kOtro), 0);
    const Salida s = correr_escritor({ruta(), "General", "Viewed", "leer"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(contenido(privado), "mine\n");
    // The user's own link there is followed.
    ASSERT_EQ(::lchown(n(ruta()), kUsuario, kUsuario), 0);
    EXPECT_EQ(correr_escritor({ruta(), "General", "Viewed", "leer"}).codigo, 0);
    EXPECT_EQ(contenido(privado), "mine\n\n[General]\nViewed=1\n");
}

TEST_F(CasaAjena, TheWorkAsTheUserHasNoneOfRootsPowers) {
    const kel::ajustes::Identidad usuario{kUsuario, kUsuario, {kUsuario}};
    std::string estado;
    int error = 0;
    ASSERT_TRUE(kel::ajustes::como(
        usuario,
        [&] {
            std::ifstream f("/proc/thread-self/status");
            for (std::string l; std::getline(f, l);)
                if (l.rfind("Uid:", 0) == 0 || l.rfind("Gid:", 0) == 0 || l.rfind("Groups:", 0) == 0 ||
                    l.rfind("CapEff:", 0) == 0)
                    estado += l + "\n";
        },
        error));
    EXPECT_EQ(estado,
              "Uid:\t0\t0\t0\t65534\nGid:\t0\t0\t0\t65534\nGroups:\t65534 \nCapEff:\t0000000000000000\n");
}

TEST(AlmacenIniRaiz, WhatARunAsRootMakesInAUsersFolderIsTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make files for another user";
    constexpr uid_t kNadie = 65534;
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ExeGroup | QFile::ExeOther));
    // The user's home, with no settings folder yet.
    const QString casa = dir.filePath("home");
    ASSERT_TRUE(QDir().mkdir(casa));
    ASSERT_EQ(::chown(QFile::encodeName(casa).constData(), kNadie, kNadie), 0);
    const QString ruta = casa + "/.config/ZT-Kelv/ZT-Kelv.ini";
    ASSERT_TRUE(almacen(ruta).escribir("General", "Viewed", "1"));
    for (const QString& r : {casa + "/.config", casa + "/.config/ZT-Kelv", ruta}) {
        SCOPED_TRACE(r.toStdString());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(r).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, kNadie);
        EXPECT_EQ(st.st_gid, kNadie);
    }

    // A run as root killed in the middle of its writes leaves its lock
    // behind (it holds it most of the time); the user's own run still writes.
    const QString cerrojo = ruta + ".lock";
    for (int k = 0; k < 20 && !QFile::exists(cerrojo); ++k) {
        QProcess raiz;
        raiz.start(KEL_ESCRITOR_INI, {ruta, "Kill", "Count", "0"});
        ASSERT_TRUE(raiz.waitForReadyRead(5000));
        QThread::msleep(5);
        raiz.kill();
        ASSERT_TRUE(raiz.waitForFinished(5000));
    }
    ASSERT_TRUE(QFile::exists(cerrojo)) << "no kill left a lock";
    constexpr int kSinAcceso = 77;
    const Salida s = correr_escritor({ruta, "HiScores", "GameA", "record", "42"}, [] {
        if (::setgid(kNadie) != 0 || ::setuid(kNadie) != 0) ::_exit(3);
        if (::access(KEL_ESCRITOR_INI, X_OK) != 0) ::_exit(kSinAcceso);
    });
    if (s.codigo == kSinAcceso) GTEST_SKIP() << "the user cannot reach the writer in this build folder";
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(almacen(ruta).leer("HiScores", "GameA"), "42");
}

TEST(AlmacenIniRaiz, ARewriteInRootsFolderKeepsTheOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
    constexpr uid_t kNadie = 65534;
    for (const bool por_enlace : {false, true}) {
        SCOPED_TRACE(por_enlace ? "through a link" : "the file itself");
        QTemporaryDir dir;
        const QString ruta = dir.filePath("ZT-Kelv.ini");
        const QString archivo = por_enlace ? dir.filePath("elsewhere.ini") : ruta;
        poner(archivo, "[Alarm]\nHora=7\n");
        const QByteArray n = QFile::encodeName(archivo);
        ASSERT_EQ(::chown(n.constData(), kNadie, kNadie), 0);
        ASSERT_EQ(::chmod(n.constData(), 0604), 0);  // no mode a new file would get
        if (por_enlace) {
            ASSERT_EQ(::symlink(n.constData(), QFile::encodeName(ruta).constData()), 0);
        }
        struct stat antes {};
        ASSERT_EQ(::stat(n.constData(), &antes), 0);

        ASSERT_TRUE(almacen(ruta).escribir("Alarm", "Minuto", "5"));
        struct stat despues {};
        ASSERT_EQ(::stat(n.constData(), &despues), 0);
        EXPECT_NE(despues.st_ino, antes.st_ino) << "replaced, not written in place";
        EXPECT_EQ(contenido(archivo), "[Alarm]\nHora=7\nMinuto=5\n");
        EXPECT_EQ(despues.st_uid, kNadie);
        EXPECT_EQ(despues.st_gid, kNadie);
        EXPECT_EQ(despues.st_mode & 07777, 0604u);
    }
}

}  // namespace

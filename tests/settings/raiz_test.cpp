// A run as root reads and writes the settings file only where nobody but
// root can change the way to it. Wherever a user could (their home, handed
// over by sudo -E; a folder others may write; a link of theirs; an ACL that
// lets them write), it neither reads nor writes, says so once, and reaches
// nothing of root's, whatever the user planted or swaps while it runs.
#include <QDirIterator>
#include <QThread>
#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <functional>
#include <memory>
#include <string>

#include "ayudas.h"
#include "sanitizador.h"

namespace {

using namespace prueba;

// The uid every child in these tests drops to. The chowns, lchowns and the ACL texts below name
// the same number literally, so a change here must reach all of them.
constexpr uid_t kUsuario = 65534;

// Turns a QString path into the local 8-bit encoding the system calls take; every path handed to
// libc in this file goes through it.
QByteArray n(const QString& ruta) { return QFile::encodeName(ruta); }

// Runs `f` in a child process as the user; `siempre` repeats it until the
// returned process is killed.
pid_t como_usuario(const std::function<void()>& f, bool siempre = false) {
    // fork returns twice: the parent gets the child's pid and leaves at once, so only the child
    // goes on to drop its identity and run `f`.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // Groups go first and the gid before the uid, because once the uid is no longer root the
    // process may change neither. Exit status 3 marks a failed drop, in which case `f` never runs
    // as root.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUsuario) != 0 || ::setuid(kUsuario) != 0) ::_exit(3);
    // With `siempre` false the loop body runs exactly once; with true it never ends, so the caller
    // must stop the child with parar. _exit leaves without running the parent's exit handlers or
    // flushing stdio buffers the child inherited.
    do f();
    while (siempre);
    ::_exit(0);
}

// Reaps the child so it leaves no zombie; its exit status is ignored.
void esperar(pid_t pid) {
    int estado = 0;
    ::waitpid(pid, &estado, 0);
}

// SIGKILL cannot be caught, so it ends even an endless swapper. The wait makes sure the swapper is
// gone before the test looks at the files.
void parar(pid_t pid) {
    ::kill(pid, SIGKILL);
    esperar(pid);
}

// A user's home beside a folder of root's own with a file only root may
// read and an unrelated lock-named file of root's.
struct CasaAjena : ::testing::Test {
    // Held by pointer so preparar can drop the previous tree, which removes its directory, and
    // build a fresh one for each case within one test.
    std::unique_ptr<QTemporaryDir> base;
    QString casa, secreto, config;

    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "only root can run as root";
        preparar();
    }

    // A new home and folder of root's.
    void preparar() {
        base = std::make_unique<QTemporaryDir>();
        // With 0711 the user may pass through the base into its home without listing it, and only
        // root may make names in the base itself.
        ASSERT_EQ(::chmod(n(base->path()).constData(), 0711), 0);
        casa = base->filePath("home");
        config = casa + "/.config";
        secreto = base->filePath("root");
        ASSERT_EQ(::mkdir(n(casa).constData(), 0755), 0);
        ASSERT_EQ(::chown(n(casa).constData(), kUsuario, kUsuario), 0);
        ASSERT_EQ(::mkdir(n(secreto).constData(), 0700), 0);
        poner(secreto + "/root.ini", "[HiScores]\nGameA=1\n");
        ASSERT_EQ(::chmod(n(secreto + "/root.ini").constData(), 0600), 0);
        // Its text stays in every foto, so a write or truncation of it through a planted path
        // shows as a difference.
        poner(secreto + "/ZT-Kelv.ini.lock", "root's");
    }

    QString ruta() const { return config + "/ZT-Kelv/ZT-Kelv.ini"; }

    // The settings folder as the user makes it, with a link `enlace` there
    // leading to `a` when one is named.
    void carpetas_del_usuario(const QString& enlace = {}, const QString& a = {}) const {
        // The folders and the link are made in a child running as the user, so they are owned by
        // the user as if the user had planted them. The parent waits, so they exist before the
        // test goes on.
        esperar(como_usuario([&] {
            ::mkdir(n(config), 0755);
            ::mkdir(n(config + "/ZT-Kelv"), 0755);
            // A symlink stores its target unresolved, so the user can make a link to a file of
            // root's it cannot read.
            if (!enlace.isEmpty()) ::symlink(n(a), n(enlace));
        }));
    }

    void archivo_del_usuario() const {
        poner(ruta(), "[HiScores]\nGameA=5\n");
        // poner runs as root, so the file is handed to the user afterwards.
        ASSERT_EQ(::chown(n(ruta()), kUsuario, kUsuario), 0);
    }

    // A folder of root's, with `modo`.
    QString carpeta(const QString& nombre, mode_t modo) const {
        // The folder is made with mode 0 and then chmodded, because mkdir's mode is cut by the
        // umask, while chmod sets bits such as 0777, 01777 or 02775 exactly as given. EXPECT is
        // used because ASSERT cannot return a QString.
        const QString c = base->filePath(nombre);
        EXPECT_EQ(::mkdir(n(c), 0), 0);
        EXPECT_EQ(::chmod(n(c), modo), 0);
        return c;
    }

    // Everything below `desde`, or the base: names, modes, owners and texts.
    std::string foto(const QString& desde = {}) const {
        std::string f;
        // System is included so FIFOs and other special files also enter the snapshot.
        QDirIterator it(desde.isEmpty() ? base->path() : desde, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        QStringList l;
        while (it.hasNext()) l << it.next();
        // Sorted so that the iteration order of the file system cannot change the string.
        l.sort();
        for (const QString& e : l) {
            struct stat st {};
            ::lstat(n(e).constData(), &st);
            // Text is read only for regular files, so taking a snapshot never opens a FIFO or
            // follows a link.
            f += e.toStdString() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " " +
                 (S_ISREG(st.st_mode) ? contenido(e) : "") + "\n";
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
            // lstat keeps a user's link to root's file from counting. Any folder, lock or file
            // that root itself made in the home shows up here.
            if (::lstat(n(e).constData(), &st) == 0 && st.st_uid == 0) r += e.toStdString() + " ";
        }
        return r;
    }
};

// A run as root of the store, in root's folder: it prints GameA, then
// stores a record of 99; 0 when that was stored.
Salida leer_y_guardar(const QString& ruta, const QString& aqui) {
    const std::string r = n(ruta).toStdString(), d = n(aqui).toStdString();
    return en_hijo(0, [&] {
        // The child works from root's folder so that the /proc/self/cwd link case resolves into
        // it. Status 3 for a failed chdir stays apart from 1, a refused write.
        if (::chdir(d.c_str()) != 0) return 3;
        kel::AlmacenIni ini(r);
        // A refused or empty read prints a bare newline, which the refusal cases expect as "\n".
        // The flush puts the line out before the write starts.
        std::printf("%s\n", ini.leer("HiScores", "GameA").c_str());
        std::fflush(stdout);
        return ini.escribir_si("HiScores", "GameA", "99", sobre(99)) ? 0 : 1;
    });
}

// `donde` is the folder the store names as changeable by others, which need not be the file's
// parent. For shared/user/ZT-Kelv.ini it is shared, the world-writable folder higher up.
std::string rehusado(const QString& ruta, const QString& donde) {
    return "ZT-Kelv: the settings file " + ruta.toStdString() + " lies in " + donde.toStdString() +
           ", which someone other than root may change; a run as root neither reads nor writes it.\n";
}

constexpr const char* kRuta = "home/.config/ZT-Kelv/ZT-Kelv.ini";

TEST_F(CasaAjena, NoWayThatAUserCanChangeIsReadOrWritten) {
    const struct {
        const char* que;
        std::function<void()> plantar;
        // Both are joined to the base with filePath, so they must be relative paths.
        QString ruta, donde;  // below the base
    } casos[] = {
        {"the user's home, as sudo -E hands it over",
         [&] { carpetas_del_usuario(), archivo_del_usuario(); }, kRuta, "home"},
        {"the user's home with no settings folder yet", [] {}, kRuta, "home"},
        {"the file the user's link to a file only root may read",
         [&] { carpetas_del_usuario(ruta(), secreto + "/root.ini"); }, kRuta, "home"},
        {"the settings folder the user's link to root's folder",
         [&] { carpetas_del_usuario(), ::rmdir(n(config + "/ZT-Kelv")), ::symlink(n(secreto), n(config + "/ZT-Kelv"));
             ::lchown(n(config + "/ZT-Kelv"), kUsuario, kUsuario);
         },
         kRuta, "home"},
        {"root's own file root's link to the user's, which leads to a file only root may read",
         [&] {
             ::symlink(n(secreto + "/root.ini"), n(casa + "/shared.ini"));
             ::lchown(n(casa + "/shared.ini"), kUsuario, kUsuario);
             ::symlink(n(casa + "/shared.ini"), n(secreto + "/linked.ini"));
         },
         "root/linked.ini", "home"},
        {"the user's link, in root's folder, to the working folder of the run",
         [&] {
             ::symlink("/proc/self/cwd/root.ini", n(base->filePath("cwd.ini")));
             ::lchown(n(base->filePath("cwd.ini")), kUsuario, kUsuario);
         },
         "cwd.ini", "cwd.ini"},
        {"the user's folder in a folder of root's that anyone may write",
         [&] {
             // Without a sticky bit anyone may rename or remove the user's folder inside shared,
             // so the refusal names shared rather than shared/user.
             const QString c = carpeta("shared", 0777);
             ::mkdir(n(c + "/user"), 0700), ::chown(n(c + "/user"), kUsuario, kUsuario);
         },
         "shared/user/ZT-Kelv.ini", "shared"},
        {"root's folder in a folder of root's that its group may write",
         [&] { ::mkdir(n(carpeta("group", 02775) + "/root"), 0700); }, "group/root/ZT-Kelv.ini", "group"},
        {"the user's folder in a sticky folder anyone may write",
         [&] {
             // The sticky bit stops others from moving sticky/user, but the user owns it, so it is
             // sticky/user itself that is named.
             const QString c = carpeta("sticky", 01777);
             ::mkdir(n(c + "/user"), 0700), ::chown(n(c + "/user"), kUsuario, kUsuario);
         },
         "sticky/user/ZT-Kelv.ini", "sticky/user"},
        {"a missing folder in a sticky folder anyone may write", [&] { carpeta("sticky", 01777); },
         "sticky/new/ZT-Kelv.ini", "sticky"},
        {"a missing file in a sticky folder anyone may write", [&] { carpeta("sticky", 01777); },
         "sticky/ZT-Kelv.ini", "sticky"},
        {"a folder of root's whose ACL lets the user write",
         [&] {
             const QString c = carpeta("acl", 0755);
             // The mask m::rwx lets the named user's rwx take effect, so the user may write in the
             // folder although its mode reads 0755.
             acl_t a = ::acl_from_text("u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x");
             ::acl_set_file(n(c), ACL_TYPE_ACCESS, a);
             ::acl_free(a);
         },
         "acl/ZT-Kelv.ini", "acl"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // Each case starts from a new tree, so nothing one case planted reaches the next.
        preparar();
        c.plantar();
        // Taken after planting, so the run itself must change nothing below the base, not even by
        // making a lock or a folder.
        const std::string antes = foto();
        const QString ruta = base->filePath(c.ruta);
        const Salida s = leer_y_guardar(ruta, secreto);
        EXPECT_EQ(s.out, "\n") << "read";
        EXPECT_EQ(s.codigo, 1) << "written";
        // A single copy of the text covers both the read and the write, so a second refusal would
        // fail this.
        EXPECT_EQ(s.err, rehusado(ruta, base->filePath(c.donde))) << "said once, for the read and the write";
        EXPECT_EQ(foto(), antes);
        EXPECT_EQ(de_root(), "");
    }
}

TEST_F(CasaAjena, AWayOnlyRootCanChangeIsReadAndWritten) {
    const struct {
        const char* que;
        std::function<void()> plantar;
        // Where the record should land when the path passes through a link or through `..`.
        QString ruta, archivo = {};  // below the base; the file written, when not at `ruta`
    } casos[] = {
        {"root's folder, with the settings folders still to make", [] {}, "root/.config/ZT-Kelv/ZT-Kelv.ini"},
        {"root's own folder in a sticky folder anyone may write",
         [&] { ::mkdir(n(carpeta("sticky", 01777) + "/root"), 0700); }, "sticky/root/ZT-Kelv.ini"},
        {"root's link to root's folder",
         [&] { ::symlink(n(secreto), n(base->filePath("link"))); }, "link/ZT-Kelv.ini", "root/ZT-Kelv.ini"},
        {"a way back up root's folders", [] {}, "root/../root/./ZT-Kelv.ini", "root/ZT-Kelv.ini"},
        // Others may read it, and may not change it.
        {"a folder of root's whose ACL lets the user read", [&] {
             const QString c = carpeta("acl", 0755);
             // The mask m::r-x limits the named user to reading, so only root can change the
             // folder.
             acl_t a = ::acl_from_text("u::rwx,u:65534:r-x,g::r-x,m::r-x,o::r-x");
             ::acl_set_file(n(c), ACL_TYPE_ACCESS, a);
             ::acl_free(a);
         },
         "acl/ZT-Kelv.ini"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        preparar();
        c.plantar();
        const Salida s = leer_y_guardar(base->filePath(c.ruta), secreto);
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_EQ(s.err, "");
        EXPECT_EQ(contenido(base->filePath(c.archivo.isEmpty() ? c.ruta : c.archivo)), "[HiScores]\nGameA=99\n");
    }
    // The folders it made are root's alone.
    preparar();
    const QString hecha = secreto + "/.config";
    // A run where .config does not exist yet, so the store makes both folders itself.
    ASSERT_EQ(leer_y_guardar(hecha + "/ZT-Kelv/ZT-Kelv.ini", secreto).codigo, 0);
    // The mode must be exactly a directory with 0700, with no group or other bits.
    for (const QString& c : {hecha, hecha + "/ZT-Kelv"}) EXPECT_EQ(huella(c).modo, S_IFDIR | 0700) << c.toStdString();
}

TEST_F(CasaAjena, AFolderSwappedForALinkWhileRootWritesLeadsNowhere) {
    // `otro` is the user's link to root's folder. Swapping it with the settings folder over and
    // over means the settings path may lead into root's folder at any moment of the write.
    carpetas_del_usuario(config + "/otro", secreto);
    archivo_del_usuario();
    const std::string antes = foto(secreto);
    const QByteArray a = n(config + "/ZT-Kelv"), b = n(config + "/otro");
    const pid_t cambiador = como_usuario([&] { ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE); }, true);
    correr_escritor({ruta(), "Race", "K", "200"});
    parar(cambiador);
    EXPECT_EQ(foto(secreto), antes);
    EXPECT_EQ(de_root(), "");
}

TEST_F(CasaAjena, AFileSwappedForALinkIsNeverOpenedThroughIt) {
    carpetas_del_usuario(config + "/ZT-Kelv/otro", secreto + "/root.ini");
    archivo_del_usuario();
    const std::string antes = foto(secreto);
    // Non-blocking, so the queue can be read after the runs without waiting when nothing happened.
    const int vigia = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(vigia, 0);
    // Any open, read, change or attribute change of root's file counts as reaching it.
    ASSERT_GE(::inotify_add_watch(vigia, n(secreto + "/root.ini"), IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB), 0);
    const QByteArray a = n(ruta()), b = n(config + "/ZT-Kelv/otro");
    const pid_t cambiador = como_usuario([&] { ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE); }, true);
    // Repeated runs give the swapper many chances to hit the moment between the look and the open.
    for (int i = 0; i < 10; ++i) correr_escritor({ruta(), "Race", "K" + QString::number(i), "leer"});
    correr_escritor({ruta(), "Race", "K", "1500"});
    parar(cambiador);
    EXPECT_EQ(vistos(vigia, IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB), 0) << "root's file was opened";
    ::close(vigia);
    EXPECT_EQ(foto(secreto), antes);
    EXPECT_EQ(de_root(), "");
}


// Taking no other identity, the run needs no thread of its own: with
// little memory it refuses the user's folder as it does with much.
TEST_F(CasaAjena, LittleMemoryChangesNothing) {
    if (kBajoElSanitizador) GTEST_SKIP() << "the address sanitizer needs more address space than the bound";
    carpetas_del_usuario();
    archivo_del_usuario();
    const auto poco = [] {
        // 12 << 20 is 12,582,912 bytes of address space. It is set in the writer's process through
        // the function handed to correr_escritor.
        const rlimit l{12 << 20, 12 << 20};
        ::setrlimit(RLIMIT_AS, &l);
    };
    const Salida s = correr_escritor({ruta(), "HiScores", "GameA", "record", "99"}, poco);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, rehusado(ruta(), casa));
    // The same limit on a folder of root's still succeeds, so the refusal above is the path check
    // and not a failed allocation.
    const Salida propia = correr_escritor({secreto + "/ZT-Kelv.ini", "HiScores", "GameA", "record", "99"}, poco);
    EXPECT_EQ(propia.codigo, 0) << propia.err;
}

TEST(AlmacenIniRaiz, ARewriteInRootsFolderKeepsTheOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
    constexpr uid_t kNadie = 65534;
    for (const bool por_enlace : {false, true}) {
        SCOPED_TRACE(por_enlace ? "through a link" : "the file itself");
        QTemporaryDir dir;
        const QString ruta = dir.filePath("ZT-Kelv.ini");
        // With a link, `archivo` is the link's target. stat follows the link, so the checks below
        // look at the target's inode and access.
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
        // A new inode means the target was replaced by a rename. The owner, group and mode checked
        // next had to be copied to the new file.
        EXPECT_NE(despues.st_ino, antes.st_ino) << "replaced, not written in place";
        EXPECT_EQ(contenido(archivo), "[Alarm]\nHora=7\nMinuto=5\n");
        EXPECT_EQ(despues.st_uid, kNadie);
        EXPECT_EQ(despues.st_gid, kNadie);
        EXPECT_EQ(despues.st_mode & 07777, 0604u);
    }
}

}  // namespace

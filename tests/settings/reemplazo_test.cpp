// A replacement of the settings file as others see it: a system call that
// fails midway leaves the old file and nothing beside it; the new text is
// open to nobody else before it is whole; the file's access (mode, ACL,
// extended attributes) stays what it was; what a killed write left is
// cleared; a file its owner cannot write, or a lock that cannot be opened,
// is said; an unchanged file is read once.
#include <acl/libacl.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/acl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "ayudas.h"
#include "settings/llamadas.h"
#include "textos_largos.h"

namespace {

using namespace prueba;
using kel::archivo::llamadas;

// Puts the real calls back whatever a test did to them.
struct AlmacenIniLlamadas : ::testing::Test {
    const kel::archivo::Llamadas reales = llamadas;
    ~AlmacenIniLlamadas() override { llamadas = reales; }
};

TEST_F(AlmacenIniLlamadas, AFailedCallLeavesTheOldFileAndNothingBesideIt) {
    const struct {
        const char* que;
        void (*romper)();
        const char* dice;
    } casos[] = {
        {"a full disk", [] { llamadas.write = [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; }; },
         "No space left on device"},
        // A delayed write error shows at the sync or at the close; and the
        // text must be on the disk before its name is.
        {"the sync", [] { llamadas.fsync = [](int) { return errno = EIO, -1; }; }, "Input/output error"},
        {"the close",
         [] {
             llamadas.close = [](int fd) {
                 ::close(fd);
                 return errno = EIO, -1;
             };
         },
         "Input/output error"},
        {"the rename", [] { llamadas.renameat = [](int, const char*, int, const char*) { return errno = EXDEV, -1; }; },
         "Invalid cross-device link"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("ZT-Kelv.ini");
        const std::string antes = "; mine\n[HiScores]\nGameA=57\n";
        poner(ruta, antes);
        const Huella h = huella(ruta);
        c.romper();
        ::testing::internal::CaptureStderr();
        const bool escrito = almacen(ruta).escribir("HiScores", "GameA", "99");
        const std::string err = ::testing::internal::GetCapturedStderr();
        llamadas = reales;
        EXPECT_FALSE(escrito) << "a failure reported as success";
        EXPECT_EQ(err, "ZT-Kelv: the settings file " + ruta.toStdString() + " could not be written: " + c.dice + ".\n");
        EXPECT_EQ(contenido(ruta), antes);
        EXPECT_EQ(huella(ruta), h) << "replaced all the same";
        EXPECT_EQ(nombres(dir), "ZT-Kelv.ini");
    }
}

// What a write saw of the text it was writing, and of the folder.
struct Visto {
    std::string carpeta;
    int escrituras = 0;
    std::string abierto;  // what others could have opened
};
Visto visto;

// Whether anything in the folder but the settings file lets others read it.
void mirar_carpeta() {
    DIR* d = ::opendir(visto.carpeta.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == ".." || n == "ZT-Kelv.ini") continue;
        struct stat st {};
        if (::lstat((visto.carpeta + "/" + n).c_str(), &st) == 0 && (st.st_mode & 077) && st.st_size > 0)
            visto.abierto += n + " ";
    }
    ::closedir(d);
}

// The same with and without unnamed files, which some file systems lack.
struct SinNombre : AlmacenIniLlamadas, ::testing::WithParamInterface<bool> {
    void quitar_sin_nombre() {
        if (GetParam()) return;
        llamadas.openat = [](int carpeta, const char* nombre, int banderas, mode_t modo) {
            if ((banderas & O_TMPFILE) == O_TMPFILE) return errno = EOPNOTSUPP, -1;
            return ::openat(carpeta, nombre, banderas, modo);
        };
    }
};

INSTANTIATE_TEST_SUITE_P(AlmacenIni, SinNombre, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Unnamed" : "Named"; });

TEST_P(SinNombre, TheNewTextIsOpenToNobodyElseBeforeItIsWhole) {
    const mode_t mascara = ::umask(022);
    for (const bool nuevo : {false, true}) {
        SCOPED_TRACE(nuevo ? "a new file" : "a file of its owner's alone");
        quitar_sin_nombre();
        QTemporaryDir dir;
        const QString ruta = dir.filePath("ZT-Kelv.ini");
        if (!nuevo) {
            poner(ruta, "; my secret\n[HiScores]\nGameA=57\n" + relleno(200 << 10));
            ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0600), 0);
        }
        visto = {QFile::encodeName(dir.path()).toStdString(), 0, {}};
        llamadas.write = [](int fd, const void* datos, size_t n) {
            ++visto.escrituras;
            struct stat st {};
            // The text itself: unnamed, or for its owner alone.
            if (::fstat(fd, &st) == 0 && st.st_nlink > 0 && (st.st_mode & 077)) visto.abierto += "the text ";
            mirar_carpeta();
            // A little at a time, so that every stage is seen.
            return ::write(fd, datos, std::min<size_t>(n, 64 << 10));
        };
        ASSERT_TRUE(almacen(ruta).escribir("HiScores", "GameA", "99"));
        llamadas = reales;
        EXPECT_GT(visto.escrituras, nuevo ? 0 : 3);
        EXPECT_EQ(visto.abierto, "");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, nuevo ? 0644u : 0600u) << "the mode a file ends with";
    }
    ::umask(mascara);
}

TEST_P(SinNombre, ARewriteKeepsTheFilesACLAndExtendedAttributes) {
    quitar_sin_nombre();
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    poner(ruta, "[HiScores]\nGameA=57\n");
    const QByteArray n = QFile::encodeName(ruta);
    ASSERT_EQ(::chmod(n.constData(), 0600), 0);
    // One more user may read and write it; its group may not, though the
    // mode shows the mask where the group's bits were.
    acl_t acl = ::acl_from_text("u::rw-,u:23456:rw-,g::---,m::rw-,o::---");
    ASSERT_NE(acl, nullptr);
    if (::acl_set_file(n.constData(), ACL_TYPE_ACCESS, acl) != 0) {
        ::acl_free(acl);
        GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
    }
    const bool atributo = ::setxattr(n.constData(), "user.kelvaro", "mine", 4, 0) == 0;
    struct stat antes {};
    ASSERT_EQ(::stat(n.constData(), &antes), 0);

    ASSERT_TRUE(almacen(ruta).escribir("HiScores", "GameA", "99"));
    struct stat despues {};
    ASSERT_EQ(::stat(n.constData(), &despues), 0);
    EXPECT_NE(despues.st_ino, antes.st_ino) << "replaced, not written in place";
    EXPECT_EQ(despues.st_mode, antes.st_mode);
    acl_t ahora = ::acl_get_file(n.constData(), ACL_TYPE_ACCESS);
    ASSERT_NE(ahora, nullptr);
    char* texto = ::acl_to_text(ahora, nullptr);
    EXPECT_EQ(::acl_cmp(acl, ahora), 0) << texto;
    ::acl_free(texto);
    ::acl_free(ahora);
    ::acl_free(acl);
    if (atributo) {
        char valor[16] = {};
        EXPECT_EQ(::getxattr(n.constData(), "user.kelvaro", valor, sizeof valor), 4);
        EXPECT_STREQ(valor, "mine");
    }
}

// The ACL a folder gives what is made in it, as a file made by hand gets it.
std::string acl_de(const QString& ruta) {
    acl_t a = ::acl_get_file(QFile::encodeName(ruta).constData(), ACL_TYPE_ACCESS);
    if (!a) return "<none>";
    char* t = ::acl_to_text(a, nullptr);
    std::string r = t;
    ::acl_free(t);
    ::acl_free(a);
    return r;
}

TEST_P(SinNombre, ANewFileGetsWhatTheFoldersDefaultACLGives) {
    quitar_sin_nombre();
    QTemporaryDir dir;
    acl_t defecto = ::acl_from_text("u::rwx,u:23456:rw-,g::rwx,m::rwx,o::---");
    ASSERT_NE(defecto, nullptr);
    const int r = ::acl_set_file(QFile::encodeName(dir.path()).constData(), ACL_TYPE_DEFAULT, defecto);
    ::acl_free(defecto);
    if (r != 0) GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
    const mode_t mascara = ::umask(022);
    const int a_mano = ::open(QFile::encodeName(dir.filePath("by-hand")).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
    ::umask(mascara);
    ASSERT_GE(a_mano, 0);
    ::close(a_mano);
    ASSERT_TRUE(almacen(dir.filePath("ZT-Kelv.ini")).escribir("HiScores", "GameA", "99"));
    EXPECT_EQ(acl_de(dir.filePath("ZT-Kelv.ini")), acl_de(dir.filePath("by-hand")));
    EXPECT_EQ(huella(dir.filePath("ZT-Kelv.ini")).modo, huella(dir.filePath("by-hand")).modo);
}

TEST(AlmacenIni, WhatAKilledWriteLeftIsClearedAndNothingElse) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    poner(ruta, "[HiScores]\nGameA=57\n");
    // Names only a replacement of this file gives, and names a person might.
    const char* suyos[] = {".ZT-Kelv.ini.kel~0123456789ab", ".ZT-Kelv.ini.kel~ffffffffffff"};
    const char* ajenos[] = {"ZT-Kelv.ini.decade", ".ZT-Kelv.ini.kel~0123456789ab.bak", ".ZT-Kelv.ini.kel~notes",
                            ".ZT-Kelv.ini.kel~0123456789AB", ".other.ini.kel~0123456789ab", "ZT-Kelv.ini.bak"};
    for (const char* n : suyos) poner(dir.filePath(n), "[HiScores]\nGameA=");
    for (const char* n : ajenos) poner(dir.filePath(n), "mine");
    ASSERT_TRUE(almacen(ruta).escribir("HiScores", "GameA", "99"));
    for (const char* n : suyos) EXPECT_FALSE(QFile::exists(dir.filePath(n))) << n;
    for (const char* n : ajenos) EXPECT_EQ(contenido(dir.filePath(n)), "mine") << n;
}

TEST(AlmacenIni, AFileItsOwnerCannotWriteIsLeftAsItIs) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    poner(ruta, "[HiScores]\nGameA=57\n");
    const QByteArray n = QFile::encodeName(ruta);
    ASSERT_EQ(::chmod(n.constData(), 0444), 0);
    const Huella h = huella(ruta);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(almacen(ruta).escribir("HiScores", "GameA", "99"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ZT-Kelv: the settings file " + ruta.toStdString() + " could not be written: it is read-only.\n");
    EXPECT_EQ(huella(ruta), h);
    EXPECT_EQ(contenido(ruta), "[HiScores]\nGameA=57\n");
    EXPECT_EQ(nombres(dir), "ZT-Kelv.ini");
    // Writable again, it is written.
    ASSERT_EQ(::chmod(n.constData(), 0644), 0);
    EXPECT_TRUE(almacen(ruta).escribir("HiScores", "GameA", "99"));
}

TEST(AlmacenIni, ALockThatCannotBeOpenedIsNamed) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens any file; its run in a user's folder is tested apart";
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    poner(ruta, "[HiScores]\nGameA=57\n");
    poner(ruta + ".lock", "");
    ASSERT_EQ(::chmod(QFile::encodeName(ruta + ".lock").constData(), 0), 0);
    const Salida s = correr_escritor({ruta, "HiScores", "GameA", "record", "99"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + ruta.toStdString() + " could not be written: its lock " +
                         ruta.toStdString() + ".lock cannot be opened (Permission denied).\n");
    EXPECT_EQ(contenido(ruta), "[HiScores]\nGameA=57\n");
}

TEST(AlmacenIni, AFifoSwappedInIsNeverOpened) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini"), otro = dir.filePath("other");
    poner(ruta, "[HiScores]\nGameA=5\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(otro).constData(), 0600), 0);
    const int vigia = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(vigia, 0);
    ASSERT_GE(::inotify_add_watch(vigia, QFile::encodeName(otro).constData(), IN_OPEN), 0);
    // The file and the FIFO change places over and over.
    const QByteArray a = QFile::encodeName(ruta), b = QFile::encodeName(otro);
    const pid_t cambiador = ::fork();
    if (cambiador == 0)
        for (;;) ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
    for (int i = 0; i < 5; ++i) correr_escritor({ruta, "Race", "K" + QString::number(i), "leer"});
    correr_escritor({ruta, "Race", "K", "500"});
    ::kill(cambiador, SIGKILL);
    ::waitpid(cambiador, nullptr, 0);
    EXPECT_EQ(vistos(vigia, IN_OPEN), 0) << "the FIFO was opened";
    ::close(vigia);
}

std::size_t leidos = 0;

TEST_F(AlmacenIniLlamadas, AnUnchangedFileIsReadOnce) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    const std::string texto = "[HiScores]\nGameA=57\n[Alarm]\nHora=7\nMinuto=15\n" + relleno(1 << 20);
    poner(ruta, texto);
    leidos = 0;
    llamadas.read = [](int fd, void* datos, size_t n) {
        const ssize_t r = ::read(fd, datos, n);
        if (r > 0) leidos += static_cast<std::size_t>(r);
        return r;
    };
    auto ini = almacen(ruta);
    // Start-up's reads.
    const auto leer_todo = [&ini] {
        return ini.leer("HiScores", "GameA") + ini.leer("Setup", "Use DirectionKeys") + ini.leer("Alarm", "Hora") +
               ini.leer("Alarm", "Minuto") + ini.leer("Setup", "Brightness") + ini.leer("General", "Viewed");
    };
    EXPECT_EQ(leer_todo(), "57715");
    EXPECT_EQ(leidos, texto.size());
    // Changed by someone else, or by a write of its own: read again.
    const std::string visto = "[General]\nViewed=1\n";
    poner(ruta, texto + visto);
    EXPECT_EQ(leer_todo(), "577151");
    EXPECT_EQ(leidos, 2 * texto.size() + visto.size());
    ASSERT_TRUE(ini.escribir("HiScores", "GameA", "58"));
    leidos = 0;
    EXPECT_EQ(leer_todo(), "587151");
    EXPECT_EQ(leidos, texto.size() + visto.size());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBajoElSanitizador = true;
#elif defined(__has_feature)
constexpr bool kBajoElSanitizador = __has_feature(address_sanitizer);
#else
constexpr bool kBajoElSanitizador = false;
#endif

// The peak memory, in KiB, of a run of the writer.
long memoria_del_escritor(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(KEL_ESCRITOR_INI)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, KEL_ESCRITOR_INI, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int estado = 0;
    rusage uso{};
    if (::wait4(pid, &estado, 0, &uso) != pid || !WIFEXITED(estado)) return -1;
    return uso.ru_maxrss;
}

TEST(AlmacenIni, ALargeFileCostsAFewTimesItsSize) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    const std::string r = QFile::encodeName(ruta).toStdString();
    poner(ruta, "[HiScores]\nGameA=5\n");
    const long poco = memoria_del_escritor({r, "General", "Viewed", "leer"});
    // Four MiB of lines with nothing on them: the most lines a file can have.
    poner(ruta, std::string((4 << 20) - 64, '\n') + "[HiScores]\nGameA=5\n");
    const long mucho = memoria_del_escritor({r, "General", "Viewed", "leer"});
    ASSERT_GT(poco, 0);
    ASSERT_GT(mucho, 0);
    EXPECT_EQ(almacen(ruta).leer("General", "Viewed"), "1");
    // Read, changed and written: a few copies of its text, no more. The
    // address sanitizer pads each block and keeps freed ones a while.
    EXPECT_LT(mucho - poco, (kBajoElSanitizador ? 8 : 5) * 4096)
        << poco << " KiB with a small file, " << mucho << " KiB with 4 MiB";
}

// The real program, run with a file-size limit, ignores the signal that
// would end it at a write past the limit: the write fails instead, as on a
// full disk.
TEST(Programa, AFileSizeLimitDoesNotEndIt) {
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("SDL_AUDIODRIVER", "dummy");
    e.insert("XDG_CONFIG_HOME", dir.path());
    p.setProcessEnvironment(e);
    p.setChildProcessModifier(limite_de_archivo(4096));
    p.start(KEL_PROGRAMA, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    // Its signal mask as the kernel shows it, once the program has set it.
    const std::string estado = "/proc/" + std::to_string(p.processId()) + "/status";
    bool ignorada = false;
    QElapsedTimer reloj;
    reloj.start();
    while (!ignorada && reloj.elapsed() < 5000 && p.state() == QProcess::Running) {
        std::ifstream f(estado);
        for (std::string linea; std::getline(f, linea);)
            if (linea.rfind("SigIgn:", 0) == 0)
                ignorada = (std::stoull(linea.substr(7), nullptr, 16) >> (SIGXFSZ - 1)) & 1;
        if (!ignorada) QThread::msleep(20);
    }
    p.kill();
    p.waitForFinished(5000);
    EXPECT_TRUE(ignorada);
}

}  // namespace

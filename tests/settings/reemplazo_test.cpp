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
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "ayudas.h"
#include "settings/llamadas.h"
#include "sanitizador.h"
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
        bool (*preparar)(const QByteArray& ruta) = nullptr;  // false: cannot be done here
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
        // The old file's access, where the new one has to be given it.
        {"the owner", [] { llamadas.fchown = [](int, uid_t, gid_t) { return errno = EPERM, -1; }; },
         "Operation not permitted", [](const QByteArray& r) {
             return ::geteuid() == 0 && ::chown(r.constData(), 65534, 65534) == 0;
         }},
        {"the mode", [] { llamadas.fchmod = [](int, mode_t) { return errno = EPERM, -1; }; },
         "Operation not permitted", [](const QByteArray& r) { return ::chmod(r.constData(), 0640) == 0; }},
        {"the ACL", [] { llamadas.acl_set_fd = [](int, acl_t) { return errno = EPERM, -1; }; },
         "Operation not permitted", [](const QByteArray& r) {
             acl_t a = ::acl_from_text("u::rw-,u:23456:rw-,g::---,m::rw-,o::---");
             const bool hecho = ::acl_set_file(r.constData(), ACL_TYPE_ACCESS, a) == 0;
             ::acl_free(a);
             return hecho;
         }},
        {"an extended attribute",
         [] {
             llamadas.fsetxattr = [](int, const char*, const void*, size_t, int) { return errno = ENOSPC, -1; };
         },
         "No space left on device",
         [](const QByteArray& r) { return ::setxattr(r.constData(), "user.kelvaro", "mine", 4, 0) == 0; }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("ZT-Kelv.ini");
        const std::string antes = "; mine\n[HiScores]\nGameA=57\n";
        poner(ruta, antes);
        if (c.preparar && !c.preparar(QFile::encodeName(ruta))) {
            std::cout << "[ SKIPPED  ] " << c.que << ": cannot be given to a file here\n";
            continue;
        }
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
        EXPECT_EQ(nombres(dir), "ZT-Kelv.ini ZT-Kelv.ini.lock");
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

TEST_F(AlmacenIniLlamadas, TheNewTextIsOpenToNobodyElseBeforeItIsWhole) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    poner(ruta, "; my secret\n[HiScores]\nGameA=57\n" + relleno(200 << 10));
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0600), 0);
    visto = {QFile::encodeName(dir.path()).toStdString(), 0, {}};
    llamadas.write = [](int fd, const void* datos, size_t n) {
        ++visto.escrituras;
        struct stat st {};
        // The text itself: for its owner alone.
        if (::fstat(fd, &st) == 0 && (st.st_mode & 077)) visto.abierto += "the text ";
        mirar_carpeta();
        // A little at a time, so that every stage is seen.
        return ::write(fd, datos, std::min<size_t>(n, 64 << 10));
    };
    ASSERT_TRUE(almacen(ruta).escribir("HiScores", "GameA", "99"));
    llamadas = reales;
    EXPECT_GT(visto.escrituras, 3);
    EXPECT_EQ(visto.abierto, "");
    EXPECT_EQ(huella(ruta).modo, S_IFREG | 0600u) << "the mode the file ends with";
}

TEST(AlmacenIni, ARewriteKeepsTheFilesACLAndExtendedAttributes) {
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

TEST(AlmacenIni, ANewFileGetsWhatTheFoldersDefaultACLGives) {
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
    EXPECT_EQ(nombres(dir), "ZT-Kelv.ini ZT-Kelv.ini.lock");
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

// FAT through FUSE sets no owner, mode, ACL or attribute, not even one a
// file already has; a rewrite that needs none of them is made all the same.
TEST_F(AlmacenIniLlamadas, AFileSystemThatSetsNoAccessIsWrittenAllTheSame) {
    llamadas.fchown = [](int, uid_t, gid_t) { return errno = ENOSYS, -1; };
    llamadas.fchmod = [](int, mode_t) { return errno = ENOSYS, -1; };
    llamadas.acl_set_fd = [](int, acl_t) { return errno = ENOTSUP, -1; };
    llamadas.fsetxattr = [](int, const char*, const void*, size_t, int) { return errno = ENOTSUP, -1; };
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    auto ini = almacen(ruta);
    ASSERT_TRUE(ini.escribir("HiScores", "GameA", "57")) << "a new file";
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0600), 0);
    EXPECT_TRUE(ini.escribir("HiScores", "GameA", "99")) << "a rewrite";
    EXPECT_EQ(contenido(ruta), "[HiScores]\nGameA=99\n");
    EXPECT_EQ(huella(ruta).modo, S_IFREG | 0600u);
}

// On FUSE, a handle's link in /proc dies with its name: a file that another
// copy renamed over the old one between the look and the open. On a busy
// machine that copy's rename can take tens of milliseconds, during which
// every look finds a dead handle.
QByteArray reemplazo_ruta, reemplazo_nuevo;
std::optional<std::chrono::steady_clock::time_point> reemplazo_hecho;

TEST_F(AlmacenIniLlamadas, AFileReplacedBetweenTheLookAndTheOpenIsLookedAtAgain) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    reemplazo_ruta = QFile::encodeName(ruta);
    reemplazo_nuevo = QFile::encodeName(dir.filePath("new"));
    llamadas.openat = [](int carpeta, const char* nombre, int banderas, mode_t modo) {
        if (std::string_view(nombre).starts_with("/proc/self/fd/") && reemplazo_hecho) {
            if (std::chrono::steady_clock::now() >= *reemplazo_hecho) {
                ::rename(reemplazo_nuevo.constData(), reemplazo_ruta.constData());
                reemplazo_hecho.reset();
            }
            return errno = ENOENT, -1;
        }
        return ::openat(carpeta, nombre, banderas, modo);
    };
    const struct {
        const char* que;
        std::function<bool(kel::AlmacenIni&)> hacer;
        std::string queda;
    } casos[] = {
        {"a read", [](kel::AlmacenIni& ini) { return ini.leer("HiScores", "GameA") == "900"; },
         "[HiScores]\nGameA=900\n; theirs\n"},
        {"a record's write, which sees the other copy's record",
         [](kel::AlmacenIni& ini) { return !ini.escribir_si("HiScores", "GameA", "800", sobre(800)); },
         "[HiScores]\nGameA=900\n; theirs\n"},
        {"a record's write above it",
         [](kel::AlmacenIni& ini) { return ini.escribir_si("HiScores", "GameA", "950", sobre(950)); },
         "[HiScores]\nGameA=950\n; theirs\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        poner(ruta, "[HiScores]\nGameA=100\n");
        poner(dir.filePath("new"), "[HiScores]\nGameA=900\n; theirs\n");
        reemplazo_hecho = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        auto ini = almacen(ruta);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(c.hacer(ini));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(reemplazo_hecho);
        EXPECT_EQ(contenido(ruta), c.queda);
    }
}

// Times of a file, to the nanosecond, within one second.
void tiempos(const QString& ruta, long nanos) {
    const timespec t[2] = {{1'700'000'000, nanos}, {1'700'000'000, nanos}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), t, 0), 0);
}

TEST(AlmacenIni, AnEditOfTheSameSizeWithinASecondIsRead) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    poner(ruta, "[HiScores]\nGameA=57\n");
    tiempos(ruta, 100);
    auto ini = almacen(ruta);
    ASSERT_EQ(ini.leer("HiScores", "GameA"), "57");
    // The same file, changed in place.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(18));
    ASSERT_EQ(f.write("8"), 1);
    f.close();
    tiempos(ruta, 200);
    EXPECT_EQ(ini.leer("HiScores", "GameA"), "58");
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

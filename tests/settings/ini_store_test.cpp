// The settings file on a real file system: whole after a killed writer or a
// failed write, shared by two writers under either of its names, never
// grown past its bound; only a regular file is touched, and it keeps its
// owner; what a run as root makes in a user's folder is the user's.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "settings/ini_store.h"
#include "comun/numeros.h"
#include "ayudas.h"
#include "textos_largos.h"

namespace {

using namespace std::string_literals;
using namespace prueba;


TEST(AlmacenIni, MissingFilesAndFailedWrites) {
    QTemporaryDir dir;
    auto nuevo = almacen(dir.filePath(".config/ZT-Kelv/ZT-Kelv.ini"));
    EXPECT_EQ(nuevo.leer("General", "Viewed"), "");
    ASSERT_TRUE(nuevo.escribir("General", "Viewed", "1"));  // the folders are made, for their owner alone
    EXPECT_EQ(contenido(q(nuevo.ruta())), "[General]\nViewed=1\n");
    for (const char* c : {".config", ".config/ZT-Kelv"}) EXPECT_EQ(huella(dir.filePath(c)).modo, S_IFDIR | 0700u) << c;

    // A folder that cannot be: a file stands in its place (root can write anywhere else).
    poner(dir.filePath("file"), "x");
    auto imposible = almacen(dir.filePath("file/ZT-Kelv.ini"));
    EXPECT_FALSE(imposible.escribir("General", "Viewed", "1"));
    EXPECT_EQ(imposible.leer("General", "Viewed"), "");
    EXPECT_FALSE(almacen("").escribir("General", "Viewed", "1"));
}

TEST(AlmacenIni, ALockFileNobodyHoldsIsTakenAndKept) {
    QTemporaryDir dir;
    auto ini = almacen(dir.filePath("ZT-Kelv.ini"));
    const QString cerrojo = q(ini.ruta()) + ".lock";
    poner(cerrojo, "");  // just made, as by a run killed a moment ago
    const Huella h = huella(cerrojo);
    // The write waits at most two seconds for a lock, so one that were
    // taken for held would fail it.
    EXPECT_TRUE(ini.escribir("General", "Viewed", "1"));
    EXPECT_EQ(ini.leer("General", "Viewed"), "1");
    EXPECT_EQ(huella(cerrojo), h) << "the lock file is another";
}

TEST(AlmacenIni, AKilledWriterNeverLeavesABrokenFile) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    // Large enough that a write takes a while; the written entry in the middle.
    const std::string antes = "; by hand\n[Alarm]\nHora=7\n" + relleno(64 << 10) + "[Kill]\nCount=";
    const std::string despues = "\n[Setup]\nBrightness=1\n" + relleno(64 << 10);
    poner(ruta, antes + "0" + despues);
    const int matanzas = qEnvironmentVariableIsSet("KEL_MATANZAS") ? qEnvironmentVariableIntValue("KEL_MATANZAS") : 30;
    std::mt19937 azar(7);
    for (int k = 0; k < matanzas; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        QProcess escritor;
        escritor.start(KEL_ESCRITOR_INI, {ruta, "Kill", "Count", "0"});
        ASSERT_TRUE(escritor.waitForReadyRead(5000));
        QThread::usleep(azar() % 15000);
        escritor.kill();
        ASSERT_TRUE(escritor.waitForFinished(5000));
        ASSERT_EQ(escritor.exitStatus(), QProcess::CrashExit);

        const std::string v = almacen(ruta).leer("Kill", "Count");
        ASSERT_TRUE(mismo_texto(contenido(ruta), antes + v + despues));
        const long n = std::stol(v);
        ASSERT_EQ(v, std::to_string(n) + "-" + std::string(n % 97, 'x'));
    }
    // Once the next write is done, nothing of theirs is left.
    ASSERT_TRUE(almacen(ruta).escribir("Kill", "Count", "0"));
    EXPECT_EQ(nombres(dir), "ZT-Kelv.ini ZT-Kelv.ini.lock");
}

TEST(AlmacenIni, TwoWritersKeepEachOthersEntries) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    const std::string cabeza = "; shared by two\n[Alarm]\nHora=7\n";
    poner(ruta, cabeza);
    constexpr int n = 150;
    QProcess a, b;
    a.start(KEL_ESCRITOR_INI, {ruta, "Two", "A", QString::number(n)});
    b.start(KEL_ESCRITOR_INI, {ruta, "Two", "B", QString::number(n)});
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << "a write failed";
    }
    auto ini = almacen(ruta);
    int faltan = 0;
    for (int i = 0; i < n; ++i)
        for (const char* k : {"A", "B"}) faltan += ini.leer("Two", k + std::to_string(i)) != std::to_string(i);
    EXPECT_EQ(faltan, 0);
    EXPECT_EQ(contenido(ruta).substr(0, cabeza.size()), cabeza);
}


TEST(AlmacenIni, WhatIsNotARegularFileIsNeitherReadNorReplaced) {
    const bool root = ::geteuid() == 0;
    int enchufe = -1;
    const auto maximo = static_cast<std::size_t>(kel::AlmacenIni::kMaximo);
    const std::string grande = ("[HiScores]\nGameA=5\n" + relleno(maximo)).substr(0, maximo + 1);
    const char* const no_regular = "is not a regular file";
    const struct {
        const char* que;
        const char* por_que;  // as said on standard error
        // Makes it at `ruta`; false when it cannot be made here.
        std::function<bool(QTemporaryDir&, const QString& ruta)> poner;
    } casos[] = {
        // Opening it for reading would wait for a writer forever.
        {"a FIFO", no_regular, [](QTemporaryDir&, const QString& ruta) {
             EXPECT_EQ(::mkfifo(QFile::encodeName(ruta).constData(), 0644), 0);
             return true;
         }},
        // A zero device of its own, so that a replacement would harm nothing;
        // without the right to make one, the machine's, which only root
        // could replace.
        {"a link to an endless character device", no_regular, [root](QTemporaryDir& dir, const QString& ruta) {
             const QByteArray cero = QFile::encodeName(dir.filePath("zero"));
             const bool propio = ::mknod(cero.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
             if (!propio && root) return false;
             EXPECT_EQ(::symlink(propio ? cero.constData() : "/dev/zero", QFile::encodeName(ruta).constData()), 0);
             return true;
         }},
        {"a Unix socket", no_regular, [&enchufe](QTemporaryDir&, const QString& ruta) {
             sockaddr_un donde{};
             donde.sun_family = AF_UNIX;
             const QByteArray n = QFile::encodeName(ruta);
             EXPECT_LT(static_cast<std::size_t>(n.size()), sizeof donde.sun_path);
             std::memcpy(donde.sun_path, n.constData(), std::min(sizeof donde.sun_path - 1, static_cast<std::size_t>(n.size())));
             enchufe = ::socket(AF_UNIX, SOCK_STREAM, 0);
             EXPECT_EQ(::bind(enchufe, reinterpret_cast<sockaddr*>(&donde), sizeof donde), 0);
             return true;
         }},
        {"a folder", no_regular, [](QTemporaryDir&, const QString& ruta) {
             EXPECT_TRUE(QDir().mkdir(ruta));
             return true;
         }},
        {"a loop of links", "cannot be read (Too many levels of symbolic links)",
         [](QTemporaryDir&, const QString& ruta) {
             EXPECT_EQ(::symlink("ZT-Kelv.ini", QFile::encodeName(ruta).constData()), 0);
             return true;
         }},
        {"a file one byte above the bound", "is larger than 4 MiB", [&grande](QTemporaryDir&, const QString& ruta) {
             poner(ruta, grande);
             return true;
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("ZT-Kelv.ini");
        if (!c.poner(dir, ruta)) {
            std::cout << "[ SKIPPED  ] " << c.que << ": no device can be made here, and root could replace the machine's\n";
            continue;
        }
        const Huella antes = huella(ruta), destino = huella(dir.filePath("zero"));
        const std::string habia = nombres(dir);

        // Reads, then writes, in a process of its own.
        const Salida s = correr_escritor({ruta, "HiScores", "GameA", "leer"});
        ASSERT_TRUE(s.a_tiempo) << "hangs";
        EXPECT_EQ(s.out, "\n") << "reads as empty";
        EXPECT_EQ(s.codigo, 1) << "the write is refused";
        EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + ruta.toStdString() + " " + c.por_que +
                             "; it is neither read nor written.\n")
            << "said once, for the read and the write";

        EXPECT_EQ(huella(ruta), antes);
        EXPECT_EQ(huella(dir.filePath("zero")), destino);
        EXPECT_EQ(nombres(dir), habia) << "nothing left beside it";
        if (antes.tamano == static_cast<off_t>(grande.size())) {
            EXPECT_TRUE(mismo_texto(contenido(ruta), grande));
        }
        if (enchufe >= 0) ::close(enchufe);
        enchufe = -1;
    }

    // At the bound itself the file is still read.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    poner(ruta, grande.substr(0, maximo));
    EXPECT_EQ(almacen(ruta).leer("HiScores", "GameA"), "5");
}


TEST(AlmacenIni, ARecordNeverLowersWhatAnotherCopyStored) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    poner(ruta, "; mine\n[HiScores]\nGameA=100\n");
    auto a = almacen(ruta);
    auto b = almacen(ruta);  // two copies of the program, both started at 100
    ASSERT_TRUE(a.escribir_si("HiScores", "GameA", "700", sobre(700)));
    EXPECT_FALSE(b.escribir_si("HiScores", "GameA", "301", sobre(301)));
    EXPECT_FALSE(b.escribir_si("HiScores", "GameA", "700", sobre(700))) << "not above";
    EXPECT_EQ(contenido(ruta), "; mine\n[HiScores]\nGameA=700\n");
    EXPECT_TRUE(b.escribir_si("HiScores", "GameA", "701", sobre(701)));
    EXPECT_EQ(a.leer("HiScores", "GameA"), "701");

    // The stored one is read again once the lock is had: another copy that
    // stores 900 while this one waits for the lock is seen.
    Tenido cerrojo(ruta + ".lock");
    ASSERT_TRUE(cerrojo.tomado);
    QProcess tercero;
    tercero.start(KEL_ESCRITOR_INI, {ruta, "HiScores", "GameA", "record", "800"});
    ASSERT_TRUE(tercero.waitForStarted(5000));
    QThread::msleep(500);  // well into its wait, which lasts two seconds
    poner(ruta, "; mine\n[HiScores]\nGameA=900\n");
    cerrojo.soltar();
    ASSERT_TRUE(tercero.waitForFinished(10000));
    EXPECT_EQ(tercero.exitCode(), 1) << "800 was stored";
    EXPECT_EQ(tercero.readAllStandardError().toStdString(), "") << "refused by the lock, not by the record";
    EXPECT_EQ(contenido(ruta), "; mine\n[HiScores]\nGameA=900\n");
}

TEST(AlmacenIni, ALinkToAFileElsewhereIsFollowedAndKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("dotfiles"));
    const QString archivo = dir.filePath("dotfiles/kelvaro.ini"), ruta = dir.filePath("ZT-Kelv.ini");
    poner(archivo, "[Alarm]\nHora=7\n");
    ASSERT_EQ(::symlink("dotfiles/kelvaro.ini", QFile::encodeName(ruta).constData()), 0);
    auto ini = almacen(ruta);
    EXPECT_EQ(ini.leer("Alarm", "Hora"), "7");
    ASSERT_TRUE(ini.escribir("Alarm", "Minuto", "5"));
    EXPECT_EQ(huella(ruta).enlace, "dotfiles/kelvaro.ini");
    EXPECT_EQ(contenido(archivo), "[Alarm]\nHora=7\nMinuto=5\n");
    EXPECT_EQ(nombres(dir), "ZT-Kelv.ini dotfiles");
}



TEST(AlmacenIni, AWriteThatCannotBeCompletedLeavesTheOldFileAndSaysSo) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    const std::string antes = "[HiScores]\nGameA=57\n" + relleno(5500);
    poner(ruta, antes);
    // The notice's flag, written on the first start, makes the file larger
    // than the limit.
    const Salida s = correr_escritor({ruta, "General", "Viewed", "leer"}, limite_de_archivo(4096));
    ASSERT_TRUE(s.a_tiempo);
    EXPECT_EQ(s.codigo, 1) << "reported as written";
    EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + ruta.toStdString() + " could not be written: File too large.\n");
    EXPECT_TRUE(mismo_texto(contenido(ruta), antes));
    EXPECT_EQ(nombres(dir), "ZT-Kelv.ini ZT-Kelv.ini.lock") << "nothing left beside it";
    // A file that grows no larger than the limit is still written.
    const Salida t = correr_escritor({ruta, "HiScores", "GameA", "record", "99"}, limite_de_archivo(8192));
    EXPECT_EQ(t.codigo, 0) << t.err;
    EXPECT_EQ(almacen(ruta).leer("HiScores", "GameA"), "99");
}

TEST(AlmacenIni, AWriteNeverTakesTheFileOverTheBound) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    const auto maximo = static_cast<std::size_t>(kel::AlmacenIni::kMaximo);
    const std::string cabeza = "[HiScores]\nGameA=5\n";
    const std::string antes = (cabeza + relleno(maximo)).substr(0, maximo - 4);
    poner(ruta, antes);
    const Salida s = correr_escritor({ruta, "General", "Viewed", "leer"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + ruta.toStdString() +
                         " could not be written: it would grow larger than 4 MiB.\n");
    EXPECT_TRUE(mismo_texto(contenido(ruta), antes));
    // Four digits more land on the bound itself, five go past it.
    auto ini = almacen(ruta);
    EXPECT_TRUE(ini.escribir("HiScores", "GameA", "12345"));
    EXPECT_EQ(contenido(ruta).size(), maximo);
    EXPECT_FALSE(ini.escribir("HiScores", "GameA", "123456"));
    EXPECT_EQ(ini.leer("HiScores", "GameA"), "12345");
    // A shorter value, and the file stays in use.
    EXPECT_TRUE(ini.escribir("HiScores", "GameA", "7"));
    EXPECT_EQ(ini.leer("HiScores", "GameA"), "7");
}

TEST(AlmacenIni, TwoNamesOfOneFileShareItsLock) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("dotfiles"));
    const QString archivo = dir.filePath("dotfiles/kelvaro.ini"), enlace = dir.filePath("ZT-Kelv.ini");
    ASSERT_EQ(::symlink("dotfiles/kelvaro.ini", QFile::encodeName(enlace).constData()), 0);
    // Two copies end a game at once, one started through the link, the
    // other through the file's own name: the higher record stays.
    for (int ronda = 0; ronda < 40; ++ronda) {
        SCOPED_TRACE("round " + std::to_string(ronda));
        poner(archivo, "[HiScores]\nGameA=100\n");
        QProcess alto, bajo;
        alto.start(KEL_ESCRITOR_INI, {ronda % 2 ? enlace : archivo, "HiScores", "GameA", "record", "300"});
        bajo.start(KEL_ESCRITOR_INI, {ronda % 2 ? archivo : enlace, "HiScores", "GameA", "record", "200"});
        for (QProcess* p : {&alto, &bajo}) ASSERT_TRUE(p->waitForFinished(10000));
        ASSERT_EQ(alto.exitCode(), 0);
        ASSERT_EQ(contenido(archivo), "[HiScores]\nGameA=300\n");
    }
    EXPECT_EQ(huella(enlace).enlace, "dotfiles/kelvaro.ini");
}

TEST(AlmacenIni, OnlyARegularFileIsALock) {
    const std::string archivo = "[HiScores]\nGameA=5\n";
    const struct {
        const char* que;
        std::function<void(QTemporaryDir&, const QByteArray& cerrojo)> poner;
    } casos[] = {
        {"a FIFO", [](QTemporaryDir&, const QByteArray& c) { ASSERT_EQ(::mkfifo(c.constData(), 0644), 0); }},
        {"a link to an endless device", [](QTemporaryDir&, const QByteArray& c) {
             ASSERT_EQ(::symlink("/dev/zero", c.constData()), 0);
         }},
        {"a link to the null device", [](QTemporaryDir&, const QByteArray& c) {
             ASSERT_EQ(::symlink("/dev/null", c.constData()), 0);
         }},
        {"a link to a file", [](QTemporaryDir& dir, const QByteArray& c) {
             poner(dir.filePath("other"), "keep me");
             ASSERT_EQ(::symlink("other", c.constData()), 0);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("ZT-Kelv.ini");
        poner(ruta, archivo);
        const QByteArray cerrojo = QFile::encodeName(ruta + ".lock");
        c.poner(dir, cerrojo);
        const Huella antes = huella(cerrojo);
        const std::string habia = nombres(dir);
        const Salida s = correr_escritor({ruta, "HiScores", "GameA", "record", "9"});
        ASSERT_TRUE(s.a_tiempo) << "hangs";
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + ruta.toStdString() + " could not be written: its lock " +
                             cerrojo.toStdString() + " is not a regular file.\n");
        EXPECT_EQ(contenido(ruta), archivo);
        EXPECT_EQ(huella(cerrojo), antes);
        EXPECT_EQ(nombres(dir), habia);
        if (QFile::exists(dir.filePath("other"))) {
            EXPECT_EQ(contenido(dir.filePath("other")), "keep me");
        }
    }

    // A live holder is waited for, two seconds at most, and then said.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    poner(ruta, archivo);
    Tenido otro(ruta + ".lock");
    ASSERT_TRUE(otro.tomado);
    const Salida s = correr_escritor({ruta, "HiScores", "GameA", "record", "9"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + ruta.toStdString() +
                         " could not be written: another copy of the program kept it locked.\n");
    EXPECT_EQ(contenido(ruta), archivo);
}



}  // namespace

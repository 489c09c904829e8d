// The settings file: read as a person wrote it, rewritten with every other
// byte kept, whole after a killed writer, shared by two writers; only a
// regular file of a sane size is touched, and it keeps its owner.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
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

#include "qt/ini_store.h"
#include "comun/numeros.h"

namespace {

using namespace std::string_literals;

std::string contenido(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

void poner(const QString& ruta, const std::string& t) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(t.data(), static_cast<qint64>(t.size())), static_cast<qint64>(t.size()));
}

// Where two texts part, shown briefly: a 1 MB file is no message.
::testing::AssertionResult mismo_texto(const std::string& hay, const std::string& quiero) {
    if (hay == quiero) return ::testing::AssertionSuccess();
    const auto [a, b] = std::mismatch(hay.begin(), hay.end(), quiero.begin(), quiero.end());
    const std::size_t en = static_cast<std::size_t>(a - hay.begin());
    const std::size_t desde = en > 20 ? en - 20 : 0;
    return ::testing::AssertionFailure() << "texts part at byte " << en << " of " << hay.size() << "/"
                                         << quiero.size() << ": got \"" << hay.substr(desde, 50)
                                         << "\", want \"" << quiero.substr(desde, 50) << "\"";
}

std::string relleno(std::size_t bytes) {
    std::string t;
    for (int i = 0; t.size() < bytes; ++i) {
        t += "; line " + std::to_string(i) + " of a long note: ñandú, 1,2,3 = \"x\"\n";
        if (i % 100 == 0) t += "[Notes" + std::to_string(i) + "]\nHora=99\n";
    }
    return t;
}

struct Caso {
    const char* que;
    std::string archivo;
    std::string seccion, clave, leido;  // a read, and its raw text
    double numero;                      // what the reading rule makes of it
    std::string w_seccion, w_clave, w_valor;
    std::string despues;  // the whole file after that write
};

TEST(AlmacenIni, HandWrittenFilesReadAndRewrittenByteForByte) {
    const std::string mucho = relleno(1 << 20);
    const std::vector<Caso> casos = {
        {"comments and a lower-case [general]", "; Kelvaro\n# kept by hand\n[general]\nviewed=1\n",
         "General", "Viewed", "1", 1, "HiScores", "GameA", "25",
         "; Kelvaro\n# kept by hand\n[general]\nviewed=1\n\n[HiScores]\nGameA=25\n"},
        {"blanks around names and =", "[ Alarm ]\n  Hora = 7\n\tMinuto\t=\t30 \n", "Alarm", "Minuto",
         "\t30 ", 30, "Alarm", "Hora", "8", "[ Alarm ]\n  Hora =8\n\tMinuto\t=\t30 \n"},
        {"CRLF line ends", "[Setup]\r\nUse DirectionKeys=1\r\n\r\n[Alarm]\r\nHora=6\r\n", "Setup",
         "Use DirectionKeys", "1", 1, "Setup", "Brightness", "1",
         "[Setup]\r\nUse DirectionKeys=1\r\nBrightness=1\r\n\r\n[Alarm]\r\nHora=6\r\n"},
        {"trailing blanks and a stray CR", "[Alarm]\r\nHora=7 \r\r\n", "Alarm", "Hora", "7 \r", 7, "HiScores",
         "GameA", "3", "[Alarm]\r\nHora=7 \r\r\n\r\n[HiScores]\r\nGameA=3\r\n"},
        {"UTF-8 BOM", "\xEF\xBB\xBF[Alarm]\nHora=6\n", "Alarm", "Hora", "6", 6, "Alarm", "Minuto", "15",
         "\xEF\xBB\xBF[Alarm]\nHora=6\nMinuto=15\n"},
        {"NUL bytes", "[HiScores]\nGameA=42\0 old\n[Setup]\n; \0\nBrightness=1\n"s, "HiScores", "GameA",
         "42\0 old"s, 42, "Setup", "Brightness", "0", "[HiScores]\nGameA=42\0 old\n[Setup]\n; \0\nBrightness=0\n"s},
        {"non-ASCII text", "[Alarm]\n; despertador de María: ¡a las 7!\nHora=7\n[Notas]\nTítulo=Ça va, ñandú\n",
         "Alarm", "Hora", "7", 7, "Alarm", "Minuto", "5",
         "[Alarm]\n; despertador de María: ¡a las 7!\nHora=7\nMinuto=5\n[Notas]\nTítulo=Ça va, ñandú\n"},
        {"commas", "[Alarm]\nHora=7,5\nMinuto=30,\n", "Alarm", "Hora", "7,5", 7, "Alarm", "Minuto", "0",
         "[Alarm]\nHora=7,5\nMinuto=0\n"},
        {"letter case", "[SETUP]\nuse directionkeys=0\n", "Setup", "Use DirectionKeys", "0", 0, "Setup",
         "Use DirectionKeys", "-1", "[SETUP]\nuse directionkeys=-1\n"},
        {"the first of two wins; a second section is searched too",
         "[Alarm]\nHora=5\nHora=6\n\n[alarm]\nHora=7\nMinuto=9\n", "Alarm", "Hora", "5", 5, "Alarm", "Minuto", "8",
         "[Alarm]\nHora=5\nHora=6\n\n[alarm]\nHora=7\nMinuto=8\n"},
        {"a new key follows its section's last entry",
         "[Alarm]\nHora=7\n; arrow keys below\n\n[Setup]\nBrightness=1\n", "Setup", "Brightness", "1", 1, "Alarm",
         "Minuto", "30", "[Alarm]\nHora=7\nMinuto=30\n; arrow keys below\n\n[Setup]\nBrightness=1\n"},
        {"no line end at the end", "[Alarm]\nHora=7", "Alarm", "Hora", "7", 7, "Alarm", "Minuto", "30",
         "[Alarm]\nHora=7\nMinuto=30\n"},
        {"lines that mean nothing", "Viewed=1\n[General\nnot an entry\n=5\n[]\nViewed=2\n", "General", "Viewed", "",
         0, "General", "Viewed", "1", "Viewed=1\n[General\nViewed=1\nnot an entry\n=5\n[]\nViewed=2\n"},
        {"an empty file", "", "General", "Viewed", "", 0, "General", "Viewed", "1", "[General]\nViewed=1\n"},
        {"1 MB", "[Alarm]\nHora=7\n" + mucho + "[HiScores]\nGameA=12\n", "HiScores", "GameA", "12", 12, "Alarm",
         "Minuto", "9", "[Alarm]\nHora=7\nMinuto=9\n" + mucho + "[HiScores]\nGameA=12\n"},
    };
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        poner(ruta, c.archivo);
        kel::AlmacenIni ini(ruta);
        const std::string leido = ini.leer(c.seccion, c.clave);
        EXPECT_TRUE(mismo_texto(leido, c.leido));
        EXPECT_EQ(kel::valor(leido), c.numero);
        ASSERT_TRUE(ini.escribir(c.w_seccion, c.w_clave, c.w_valor));
        EXPECT_TRUE(mismo_texto(contenido(ruta), c.despues));
        EXPECT_EQ(ini.leer(c.w_seccion, c.w_clave), c.w_valor);
    }
}

TEST(AlmacenIni, RefusesWhatWouldNotReadBack) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    const std::string archivo = "[Alarm]\nHora=7\n";
    poner(ruta, archivo);
    kel::AlmacenIni ini(ruta);
    const std::vector<std::array<std::string, 3>> malos = {
        {"", "Hora", "1"},         {"Alarm", "", "1"},       {" Alarm", "Hora", "1"}, {"Alarm", "Hora ", "1"},
        {"Al]arm", "Hora", "1"},   {"Alarm", "Ho=ra", "1"},  {"Alarm", ";Hora", "1"}, {"Alarm", "[Hora", "1"},
        {"Alarm", "Ho\nra", "1"},  {"Alarm", "Hora", "1\n[X]"}, {"Alarm", "Hora", "1\r"},
    };
    for (const auto& [s, k, v] : malos) EXPECT_FALSE(ini.escribir(s, k, v)) << s << "/" << k << "=" << v;
    EXPECT_EQ(contenido(ruta), archivo);
}

TEST(AlmacenIni, MissingFilesAndFailedWrites) {
    QTemporaryDir dir;
    kel::AlmacenIni nuevo(dir.filePath("ZT-Kelv/ZT-Kelv.ini"));
    EXPECT_EQ(nuevo.leer("General", "Viewed"), "");
    ASSERT_TRUE(nuevo.escribir("General", "Viewed", "1"));  // the folder is made
    EXPECT_EQ(contenido(nuevo.ruta()), "[General]\nViewed=1\n");

    // A folder that cannot be: a file stands in its place (root can write anywhere else).
    poner(dir.filePath("file"), "x");
    kel::AlmacenIni imposible(dir.filePath("file/ZT-Kelv.ini"));
    EXPECT_FALSE(imposible.escribir("General", "Viewed", "1"));
    EXPECT_EQ(imposible.leer("General", "Viewed"), "");
    EXPECT_FALSE(kel::AlmacenIni("").escribir("General", "Viewed", "1"));
}

TEST(AlmacenIni, ALockLeftEmptyByAKilledRunIsBroken) {
    QTemporaryDir dir;
    kel::AlmacenIni ini(dir.filePath("ZT-Kelv.ini"));
    poner(ini.ruta() + ".lock", "");  // just made: the worst case, it is not old yet
    // The write waits at most two seconds for a lock, so a stale one that
    // were not broken would fail it.
    EXPECT_TRUE(ini.escribir("General", "Viewed", "1"));
    EXPECT_EQ(ini.leer("General", "Viewed"), "1");
    EXPECT_FALSE(QFile::exists(ini.ruta() + ".lock"));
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

        const std::string v = kel::AlmacenIni(ruta).leer("Kill", "Count");
        ASSERT_TRUE(mismo_texto(contenido(ruta), antes + v + despues));
        const long n = std::stol(v);
        ASSERT_EQ(v, std::to_string(n) + "-" + std::string(n % 97, 'x'));
    }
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
    kel::AlmacenIni ini(ruta);
    int faltan = 0;
    for (int i = 0; i < n; ++i)
        for (const char* k : {"A", "B"}) faltan += ini.leer("Two", k + std::to_string(i)) != std::to_string(i);
    EXPECT_EQ(faltan, 0);
    EXPECT_EQ(contenido(ruta).substr(0, cabeza.size()), cabeza);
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

Huella huella(const QString& ruta) {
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

std::ostream& operator<<(std::ostream& os, const Huella& h) {
    return os << (h.existe ? "" : "missing ") << std::oct << h.modo << std::dec << " ino " << h.nodo << " size "
              << h.tamano << (h.enlace.empty() ? "" : " -> " + h.enlace);
}

// Everything in a folder, sorted.
std::string nombres(const QTemporaryDir& dir) {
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
Salida correr_escritor(const QStringList& args) {
    QProcess p;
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

TEST(AlmacenIni, WhatIsNotARegularFileIsNeitherReadNorReplaced) {
    const bool root = ::geteuid() == 0;
    int enchufe = -1;
    const auto maximo = static_cast<std::size_t>(kel::AlmacenIni::kMaximo);
    const std::string grande = ("[HiScores]\nGameA=5\n" + relleno(maximo)).substr(0, maximo + 1);
    const char* const no_regular = "not a regular file";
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
        {"a file one byte above the bound", "larger than 4 MiB", [&grande](QTemporaryDir&, const QString& ruta) {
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
        EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + ruta.toStdString() + " is " + c.por_que +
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
    EXPECT_EQ(kel::AlmacenIni(ruta).leer("HiScores", "GameA"), "5");
}

// The record rule as a store sees it: above the number stored now.
std::function<bool(const std::string&)> sobre(double puntos) {
    return [puntos](const std::string& guardado) { return puntos > kel::valor(guardado); };
}

TEST(AlmacenIni, ARecordNeverLowersWhatAnotherCopyStored) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ZT-Kelv.ini");
    poner(ruta, "; mine\n[HiScores]\nGameA=100\n");
    kel::AlmacenIni a(ruta), b(ruta);  // two copies of the program, both started at 100
    ASSERT_TRUE(a.escribir_si("HiScores", "GameA", "700", sobre(700)));
    EXPECT_FALSE(b.escribir_si("HiScores", "GameA", "301", sobre(301)));
    EXPECT_FALSE(b.escribir_si("HiScores", "GameA", "700", sobre(700))) << "not above";
    EXPECT_EQ(contenido(ruta), "; mine\n[HiScores]\nGameA=700\n");
    EXPECT_TRUE(b.escribir_si("HiScores", "GameA", "701", sobre(701)));
    EXPECT_EQ(a.leer("HiScores", "GameA"), "701");

    // The stored one is read again once the lock is had: another copy that
    // stores 900 while this one waits for the lock is seen.
    QLockFile cerrojo(ruta + ".lock");
    ASSERT_TRUE(cerrojo.tryLock(0));
    QProcess tercero;
    tercero.start(KEL_ESCRITOR_INI, {ruta, "HiScores", "GameA", "record", "800"});
    ASSERT_TRUE(tercero.waitForStarted(5000));
    QThread::msleep(500);  // well into its wait, which lasts two seconds
    poner(ruta, "; mine\n[HiScores]\nGameA=900\n");
    cerrojo.unlock();
    ASSERT_TRUE(tercero.waitForFinished(10000));
    EXPECT_EQ(tercero.exitCode(), 1) << "800 was stored";
    EXPECT_EQ(contenido(ruta), "; mine\n[HiScores]\nGameA=900\n");
}

TEST(AlmacenIni, ALinkToAFileElsewhereIsFollowedAndKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("dotfiles"));
    const QString archivo = dir.filePath("dotfiles/kelvaro.ini"), ruta = dir.filePath("ZT-Kelv.ini");
    poner(archivo, "[Alarm]\nHora=7\n");
    ASSERT_EQ(::symlink("dotfiles/kelvaro.ini", QFile::encodeName(ruta).constData()), 0);
    kel::AlmacenIni ini(ruta);
    EXPECT_EQ(ini.leer("Alarm", "Hora"), "7");
    ASSERT_TRUE(ini.escribir("Alarm", "Minuto", "5"));
    EXPECT_EQ(huella(ruta).enlace, "dotfiles/kelvaro.ini");
    EXPECT_EQ(contenido(archivo), "[Alarm]\nHora=7\nMinuto=5\n");
    EXPECT_EQ(nombres(dir), "ZT-Kelv.ini dotfiles");
}

TEST(AlmacenIni, ARewriteKeepsTheOwnerGroupAndMode) {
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

        ASSERT_TRUE(kel::AlmacenIni(ruta).escribir("Alarm", "Minuto", "5"));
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

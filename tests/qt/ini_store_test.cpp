// The settings file: read as a person wrote it, rewritten with every other
// byte kept, whole after a killed writer, shared by two writers.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

}  // namespace

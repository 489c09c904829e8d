// The Qt platform: waits, settings, message text, chance.
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "qt/qt_platform.h"
#include "settings/ruta.h"

namespace {

// User plus system CPU time of this process in milliseconds: seconds times 1e3 plus microseconds
// divided by 1e3, so 1 s and 500000 µs give 1500.
double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

TEST(Plataforma, MessageLineBreaks) {
    // A "\n\r" pair counts as one break and a lone "\r" becomes "\n": in "one\n\r\rtwo" the pair
    // gives one break and the second "\r" another.
    const std::pair<std::string, QString> casos[] = {
        {"one\n\rtwo", "one\ntwo"},
        {"one\n\r\rtwo", "one\n\ntwo"},
        {"one\n\r\ntwo", "one\n\ntwo"},
        {"one\n\r\n\r\n\rtwo", "one\n\n\ntwo"},
        {"one\rtwo\n", "one\ntwo\n"},
        {"plain", "plain"},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(kel::texto_mensaje(texto), esperado) << texto;
}

TEST(Plataforma, WaitSleepsUntilTheDeadline) {
    kel::PlataformaQt pf;
    const auto desde = pf.reloj_ms();
    // Read before the wait, so a busy loop would show as well over 50 ms of CPU spent across the
    // 300 ms wait.
    const double cpu = cpu_ms();
    pf.esperar_evento(desde + 300);
    // Stray events may wake it early; the caller waits again.
    while (pf.reloj_ms() < desde + 300) pf.esperar_evento(desde + 300);
    const auto pasado = pf.reloj_ms() - desde;
    EXPECT_GE(pasado, 300);
    // Up to 150 ms of lateness in waking is allowed.
    EXPECT_LT(pasado, 450);
    EXPECT_LT(cpu_ms() - cpu, 50.0) << "the wait spins";
}

TEST(Plataforma, WaitEndsWhenAnEventArrives) {
    kel::PlataformaQt pf;
    bool llego = false;
    QTimer::singleShot(30, [&] { llego = true; });
    const auto desde = pf.reloj_ms();
    while (!llego && pf.reloj_ms() < desde + 2000) pf.esperar_evento(desde + 2000);
    EXPECT_TRUE(llego);
    EXPECT_LT(pf.reloj_ms() - desde, 500);

    // A deadline already past only dispatches.
    llego = false;
    QTimer::singleShot(0, [&] { llego = true; });
    const auto antes = pf.reloj_ms();
    // A deadline 5 ms in the past, with a zero-delay timer already queued.
    pf.esperar_evento(antes - 5);
    EXPECT_TRUE(llego);
    EXPECT_LT(pf.reloj_ms() - antes, 100);
}

TEST(Plataforma, PauseLetsNothingThrough) {
    kel::PlataformaQt pf;
    bool llego = false;
    // Queued before the pause: llego still false afterwards shows pausa_hasta delivers no events,
    // and despachar then delivers it.
    QTimer::singleShot(0, [&] { llego = true; });
    const auto desde = pf.reloj_ms();
    pf.pausa_hasta(desde + 60);
    EXPECT_GE(pf.reloj_ms(), desde + 60);
    EXPECT_LT(pf.reloj_ms(), desde + 200);
    EXPECT_FALSE(llego);
    pf.despachar();
    EXPECT_TRUE(llego);
}

TEST(Plataforma, SettingsKeepTheirText) {
    kel::PlataformaQt pf;
    // Commas, quotes, backslashes, brackets, "=", ";", "#", doubled spaces, non-ASCII and empty
    // text are all things a settings file could split, escape or reread differently; each value
    // goes under its own key, k0, k1 and so on.
    const std::string valores[] = {"1234", "", "3,14", "a, b,c", "a,", ",", "x=y", "semi;colon#hash",
                                   "\"quoted\"", "in  between", "ñandú", "back\\slash", "[Sec]"};
    int n = 0;
    for (const std::string& v : valores) {
        const std::string clave = "k" + std::to_string(n++);
        ASSERT_TRUE(pf.escribir_ajuste("Kelvaro", clave, v)) << v;
        EXPECT_EQ(pf.leer_ajuste("Kelvaro", clave), v);
    }
    EXPECT_TRUE(pf.escribir_ajuste("General", "Viewed", "1"));
    EXPECT_EQ(pf.leer_ajuste("General", "Viewed"), "1");
    // A key never written and a section never written both read back as the empty string.
    EXPECT_EQ(pf.leer_ajuste("Kelvaro", "never-written"), "");
    EXPECT_EQ(pf.leer_ajuste("Nowhere", "k0"), "");
}

TEST(Plataforma, SettingsSurviveACorruptFile) {
    kel::PlataformaQt pf;
    const QString ruta = QFile::decodeName(kel::ruta_ajustes().c_str());
    ASSERT_TRUE(pf.escribir_ajuste("Kelvaro", "HiScore", "10"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const char basura[] = "\xff\xfe\x00[[\x01=\n=\x80\x81]]\r\n[Kelvaro\nHiScore\x00=\"\\x\n\xc3";
        // sizeof counts the closing NUL, and write takes a length, so every byte, embedded NULs
        // included, reaches the file.
        f.write(basura, sizeof basura);
    }
    const std::string leido = pf.leer_ajuste("Kelvaro", "HiScore");
    // Only the old value must not come back; what is read instead is left open.
    EXPECT_NE(leido, "10");
    // The store can still be written and read afterwards.
    EXPECT_TRUE(pf.escribir_ajuste("Kelvaro", "HiScore", "20"));
    EXPECT_EQ(pf.leer_ajuste("Kelvaro", "HiScore"), "20");
}

// The process's time zone for a while; the one before comes back after.
class ZonaHoraria {
public:
    // The old TZ is kept only if one was set; tzset makes the C library reread TZ at once.
    explicit ZonaHoraria(const char* tz) {
        if (const char* v = std::getenv("TZ")) antes_ = v;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZonaHoraria() {
        if (antes_) setenv("TZ", antes_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was unset, so the destructor unsets TZ rather than setting it to some value.
    std::optional<std::string> antes_;
};

TEST(Plataforma, TimeOfDayIsLocalTime) {
    // +5:30, far from UTC and off the whole hour; written out, so no zone
    // database is needed.
    ZonaHoraria india("IST-5:30");
    // The POSIX TZ sign runs backwards: "IST-5:30" is 5 h 30 min ahead of UTC, 19800 s.
    ASSERT_EQ(QDateTime::currentDateTime().offsetFromUtc(), 5 * 3600 + 30 * 60);
    kel::PlataformaQt pf;
    const int antes = QTime::currentTime().msecsSinceStartOfDay();
    const kel::HoraDelDia h = pf.hora_del_dia();
    const int despues = QTime::currentTime().msecsSinceStartOfDay();
    // Milliseconds since midnight: 01:02:03.004 gives ((1*60+2)*60+3)*1000+4 = 3723004.
    const int leida = ((h.h * 60 + h.m) * 60 + h.s) * 1000 + h.ms;
    // Between the two readings, unless midnight fell between them.
    if (antes <= despues) {
        EXPECT_GE(leida, antes);
        EXPECT_LE(leida, despues);
    } else {
        EXPECT_TRUE(leida >= antes || leida <= despues) << leida;
    }
}

TEST(Plataforma, ChanceRepeatsItsSeed) {
    kel::PlataformaQt a, b;
    a.sembrar(12345.5);
    b.sembrar(12345.5);
    bool distinto = false;
    for (int i = 0; i < 1000; ++i) {
        const double x = a.azar();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        ASSERT_EQ(x, b.azar());
    }
    // b starts over on another seed while a runs on past its first 1000 draws; at least one of the
    // next ten pairs must differ.
    b.sembrar(12345.25);
    for (int i = 0; i < 10; ++i) distinto |= a.azar() != b.azar();
    EXPECT_TRUE(distinto);
}

}  // namespace

/*
 * Starts the program on a FakePlataforma and checks what Form_Load leaves behind. It covers the
 * default state on a first start, the one-time notice and the setting that records it, and how
 * stored settings and the command line are read and range-checked. It also covers the demo preset
 * drawn from the seeded generator and the exit path that stores the arrow option and asks for
 * confirmation. Arranque builds the fake and the program together. It lets a test preset settings
 * and the command line before cargar runs Form_Load inside Kelvaro::entrar.
 */
#include <gtest/gtest.h>

#include "fake/fake_platform.h"
#include "kelvaro.h"
#include "comun/textos.h"

namespace kel::prueba {
namespace {

using Ajustes = std::map<std::string, std::string>;

struct Arranque {
    FakePlataforma f;
    // Declared after f, so the fake already exists when Kelvaro is given a reference to it.
    Kelvaro k{f};
    explicit Arranque(std::map<std::string, std::string> ajustes = {}, std::string linea = "") {
        // Settings and the command line are filled in after construction but before cargar, which
        // is when Form_Load reads them.
        f.ajustes = std::move(ajustes);
        f.linea = std::move(linea);
    }
    Estado& cargar() {
        // Expects entrar to report true; the Salir test shows it returning false once the program
        // has been told to end.
        EXPECT_TRUE(k.entrar([&] { k.Form_Load(); }));
        return k.st;
    }
};

TEST(Arranque, FirstStart) {
    Arranque a;
    const Estado& st = a.cargar();
    EXPECT_EQ(st.velocidad_ini, 220);
    EXPECT_EQ(st.velocidad, 220);
    EXPECT_EQ(st.record_a, 0);
    EXPECT_EQ(st.tecla_izq, 81);
    EXPECT_EQ(st.tecla_der, 80);
    EXPECT_EQ(st.dir_datos, "/kel/");
    EXPECT_EQ(st.modo_truco, 0);
    EXPECT_EQ(st.modo_reloj, 1);
    EXPECT_EQ(st.char_pos, 2);
    EXPECT_EQ(st.jugando, 0);
    // The notice, once, and then stored as seen.
    ASSERT_EQ(a.f.mensajes.size(), 1u);
    EXPECT_EQ(a.f.mensajes[0].texto, kAviso);
    EXPECT_EQ(a.f.mensajes[0].titulo, "Quorvane Kelvaro Simulator");
    EXPECT_EQ(a.f.mensajes[0].icono, Icono::informacion);
    EXPECT_EQ(a.f.mensajes[0].botones, Botones::ok);
    EXPECT_EQ(a.f.ajustes["General/Viewed"], "1");
    // Both screens blank but for the clock; the player is not drawn in clock mode.
    for (int c = 1; c <= 7; ++c) EXPECT_FALSE(a.k.p.char_[c].visible);
    EXPECT_EQ(st.txt_hora, "10:09");
    EXPECT_EQ(st.txt_ampm, "AM");
    EXPECT_TRUE(a.k.p.digit[3].visible);
    EXPECT_TRUE(a.f.tic_activo);
    EXPECT_FALSE(a.k.p.bombero.visible);

    // A second start with the settings the first one stored, so Viewed is already 1 and no notice
    // appears.
    Arranque luego(a.f.ajustes);
    luego.cargar();
    EXPECT_TRUE(luego.f.mensajes.empty());
}

TEST(Arranque, NoticeAgainUntilStored) {
    // Only the exact text 1 counts as seen: 2, empty, 0, yes and 1.5 all bring the notice back,
    // and each is overwritten with 1.
    for (const char* visto : {"2", "", "0", "yes", "1.5"}) {
        Arranque a(Ajustes{{"General/Viewed", visto}});
        a.cargar();
        EXPECT_EQ(a.f.mensajes.size(), 1u) << visto;
        EXPECT_EQ(a.f.ajustes["General/Viewed"], "1");
    }
    Arranque falla;
    // With every write refused, the notice is still shown and start-up goes on into clock mode.
    falla.f.escritura_falla = true;
    falla.cargar();  // a failed write is ignored
    EXPECT_EQ(falla.f.mensajes.size(), 1u);
    EXPECT_EQ(falla.k.st.modo_reloj, 1);
}

TEST(Arranque, StoredValuesAreValidated) {
    const std::string largo(400, '7');  // outlives the table that points into it
    const struct {
        const char* clave;
        const char* texto;
        double esperado;
        // Pointer to the double field of Estado that each key fills, so one loop can check any of
        // them.
        double Estado::*campo;
    } casos[] = {
        {"HiScores/GameA", "999", 999, &Estado::record_a},
        {"HiScores/GameA", "1000", 0, &Estado::record_a},
        {"HiScores/GameA", "-5", 0, &Estado::record_a},
        {"HiScores/GameA", "250abc", 250, &Estado::record_a},
        {"HiScores/GameA", "abc", 0, &Estado::record_a},
        {"HiScores/GameA", "12.5", 12.5, &Estado::record_a},
        {"HiScores/GameA", "1e999", 0, &Estado::record_a},
        {"HiScores/GameA", largo.c_str(), 0, &Estado::record_a},
        {"Alarm/Hora", "24", 0, &Estado::alarma_hora},
        {"Alarm/Hora", "23", 23, &Estado::alarma_hora},
        {"Alarm/Hora", "12.5", 12.5, &Estado::alarma_hora},
        {"Alarm/Hora", "-1", 0, &Estado::alarma_hora},
        {"Alarm/Minuto", "60", 0, &Estado::alarma_minuto},
        {"Alarm/Minuto", "59", 59, &Estado::alarma_minuto},
        {"Setup/Use DirectionKeys", "-1", -1, &Estado::usar_flechas},
        {"Setup/Use DirectionKeys", "2", 2, &Estado::usar_flechas},
    };
    // The cases show the accepted ranges: scores 0 to 999, hour 0 to 23, minute 0 to 59. A leading
    // number is taken from trailing text (250abc gives 250) and fractions are kept. Out-of-range,
    // non-numeric or overflowing text gives 0, while usar_flechas keeps -1 and 2 as stored.
    for (const auto& c : casos) {
        Arranque a(Ajustes{{c.clave, c.texto}});
        EXPECT_EQ(a.cargar().*c.campo, c.esperado) << c.clave << '=' << c.texto;
        EXPECT_EQ(a.f.ajustes[c.clave], c.texto) << "nothing is written back";
    }
}

TEST(Arranque, ArrowKeysAndBrightness) {
    const struct {
        const char* flechas;
        int izq, der;
    } teclas[] = {{"1", 37, 39}, {"1.0", 37, 39}, {"-1", 81, 80}, {"0", 81, 80}, {"2", 81, 80}};
    for (const auto& t : teclas) {
        Arranque a(Ajustes{{"Setup/Use DirectionKeys", t.flechas}});
        const Estado& st = a.cargar();
        EXPECT_EQ(std::make_pair(st.tecla_izq, st.tecla_der), std::make_pair(t.izq, t.der)) << t.flechas;
    }
    // Brightness is 1 only for the text 1; 2, 0.5 and empty all give 0.
    const std::pair<const char*, int> brillos[] = {{"1", 1}, {"0", 0}, {"2", 0}, {"", 0}, {"0.5", 0}};
    for (const auto& [texto, brillo] : brillos) {
        Arranque a(Ajustes{{"Setup/Brightness", texto}});
        EXPECT_EQ(a.cargar().brillo, brillo) << texto;
    }
}

TEST(Arranque, CommandLine) {
    const struct {
        const char* linea;
        int truco;
        bool desarrollo;
    } casos[] = {
        {"", 0, false},           {"/WOMPLE_XR", 1, false}, {"/womple_xr", 1, false},
        {"/TRUGA", 1, true},      {"/truga", 1, true},      {"/TRUGA x", 0, false},
        {" /TRUGA", 0, false},    {"/WOMPLE", 0, false},
        // Options the window system would take for its own still count.
        {"/truga -style fusion", 0, false}, {"-reverse /truga", 0, false},
        {"/TRUGA -platform offscreen", 0, false}, {"-platform offscreen", 0, false},
    };
    // Only a whole line equal to /WOMPLE_XR or /TRUGA, in any letter case, sets modo_truco; an
    // extra word, a leading space or a window-system option clears it. /TRUGA also moves dir_datos
    // off /kel/, and the result still ends in a slash.
    for (const auto& c : casos) {
        Arranque a({}, c.linea);
        const Estado& st = a.cargar();
        EXPECT_EQ(st.modo_truco, c.truco) << c.linea;
        EXPECT_EQ(st.dir_datos != "/kel/", c.desarrollo) << c.linea;
        EXPECT_EQ(st.dir_datos.back(), '/');
    }
}

TEST(Arranque, DemoPresetFromTheSeededGenerator) {
    // The counters as the first tick of start-up leaves them, one step past
    // the preset: 4 14 14 14, 1 11 11 21, 10 10 30 20, 11 11 31 21, 9 19 19 19.
    const struct {
        double r;
        int c1, c2, c3, c4;
    } casos[] = {{0.0, 5, 15, 15, 15},  {0.19, 5, 15, 15, 15}, {0.2, 2, 12, 12, 22},
                 {0.5, 11, 11, 31, 21}, {0.79, 2, 12, 12, 22}, {0.999, 10, 20, 20, 20}};
    for (const auto& c : casos) {
        Arranque a;
        a.f.hora = {13, 7, 30, 250};
        // One scripted draw, so the preset depends only on r.
        a.f.azares = {c.r};
        const Estado& st = a.cargar();
        EXPECT_EQ((std::array<int, 4>{st.demo_c1, st.demo_c2, st.demo_c3, st.demo_c4}),
                  (std::array<int, 4>{c.c1, c.c2, c.c3, c.c4}))
            << c.r;
        // The seed is the time of day in seconds, with milliseconds as a fraction: 13:07:30.250
        // gives 46800 + 420 + 30.25 = 47250.25, so the virtual clock has not moved when sembrar is
        // called.
        EXPECT_DOUBLE_EQ(a.f.semilla, 13 * 3600 + 7 * 60 + 30.25);
    }
}

TEST(Salir, StoresTheArrowOptionBeforeAskingWhateverTheAnswer) {
    Arranque a;
    a.cargar();
    // The answer is No, so the program stays, yet the arrow option was already stored as -1 before
    // the box appeared.
    a.f.respuestas = {Respuesta::no};
    EXPECT_TRUE(a.k.entrar([&] { a.k.salir(); }));
    EXPECT_EQ(a.f.ajustes["Setup/Use DirectionKeys"], "-1");
    const Mensaje& m = a.f.mensajes.back();
    EXPECT_EQ(m.texto, "Are you sure?");
    EXPECT_EQ(m.titulo, "exit");
    EXPECT_EQ(m.icono, Icono::pregunta);
    EXPECT_EQ(m.botones, Botones::si_no);
    EXPECT_EQ(m.defecto, Respuesta::si);
    EXPECT_FALSE(a.f.terminando());

    // The next exit stores nothing again; Yes ends the program.
    a.f.escritos.clear();
    a.f.respuestas = {Respuesta::si};
    // With Yes, entrar returns false, terminar has been called and no setting is written.
    EXPECT_FALSE(a.k.entrar([&] { a.k.salir(); }));
    EXPECT_TRUE(a.f.escritos.empty());
    EXPECT_TRUE(a.f.terminando());
    EXPECT_EQ(a.f.estado_salida, 0);

    // After a start that finds the option already stored, with any of these values, exit writes
    // nothing.
    for (const char* guardado : {"2", "1", "-1"}) {
        Arranque b(Ajustes{{"Setup/Use DirectionKeys", guardado}});
        b.cargar();
        b.f.escritos.clear();
        b.f.respuestas = {Respuesta::no};
        b.k.entrar([&] { b.k.salir(); });
        EXPECT_TRUE(b.f.escritos.empty()) << guardado;
    }
}

}  // namespace
}  // namespace kel::prueba

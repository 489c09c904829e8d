// The start-up checks of the display and the sound files: a failed one shows
// its box, says the same on standard error, and ends the program before
// anything is set up or stored.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "kelvaro.h"

namespace kel::prueba {
namespace {

const std::string kPantalla =
    "You need 800*600 with 16bits color depth or higher resolution to run this program.";
const std::string kFuentes =
    "This program only works with small fonts!\n\rPlease, change you display configuration and try again";

std::string mensaje_archivos(const std::string& carpeta) {
    return "Unable to initialize program\n\r\rThe following files must exist in the specified directory:\n\r" +
           carpeta +
           "\n\r\rZT-Ps1.Dat\n\rZT-Ps2.Dat\n\rZT-Ps3.Dat\n\rZT-Pse1.Dat\n\rZT-Pst1.Dat\n\r";
}

struct Arranque {
    FakePlataforma f;
    Kelvaro k{f};
    bool cargado = false;
    Arranque(Monitor mon, std::set<std::string> faltan = {}, std::string linea = "") {
        f.mon = mon;
        f.faltan = std::move(faltan);
        f.linea = std::move(linea);
        cargado = k.entrar([&] { k.Form_Load(); });
    }
};

// Ended with the one box and status 1, with nothing after the check run.
void fallido(const Arranque& a, const std::string& texto) {
    EXPECT_FALSE(a.cargado);
    EXPECT_TRUE(a.f.terminando());
    EXPECT_EQ(a.f.estado_salida, 1);
    ASSERT_EQ(a.f.mensajes.size(), 1u) << "the notice never shows";
    const Mensaje& m = a.f.mensajes[0];
    EXPECT_EQ(m.texto, texto);
    EXPECT_EQ(m.titulo, "Quorvane Kelvaro Simulator");
    EXPECT_EQ(m.icono, Icono::critico);
    EXPECT_EQ(m.botones, Botones::ok);
    EXPECT_EQ(a.f.avisos, std::vector<std::string>{texto}) << "also for when the box cannot be drawn";
    EXPECT_TRUE(a.f.escritos.empty());
    EXPECT_FALSE(a.f.tic_activo);
    EXPECT_EQ(a.k.st.modo_reloj, 0);
    EXPECT_EQ(a.k.st.record_a, 0);
    EXPECT_EQ(a.f.semilla, -1);
}

TEST(Comprobaciones, Display) {
    // Twips per pixel: 15 at 96 dpi, 12 at 120, 20 at 72.
    const struct {
        Monitor mon;
        const std::string* mensaje;  // null: it starts
    } casos[] = {
        {{800, 600, 16, 15, 15}, nullptr},
        {{1280, 1024, 24, 15, 15}, nullptr},
        {{640, 480, 32, 15, 15}, &kPantalla},
        {{799, 600, 24, 15, 15}, &kPantalla},
        {{800, 599, 24, 15, 15}, &kPantalla},
        {{800, 600, 8, 15, 15}, &kPantalla},
        {{800, 600, 15, 15, 15}, &kPantalla},
        {{1024, 768, 32, 12, 12}, &kFuentes},
        {{800, 600, 32, 20, 20}, &kFuentes},
        {{1024, 768, 32, 15, 20}, &kFuentes},
        {{1024, 768, 32, 12, 15}, &kFuentes},
        {{640, 480, 32, 12, 12}, &kPantalla},  // both wrong: only the first box
        {{0, 0, 0, 0, 0}, &kPantalla},         // no screen at all
    };
    for (const auto& c : casos) {
        const Monitor& m = c.mon;
        SCOPED_TRACE(testing::Message() << m.ancho << "x" << m.alto << "x" << m.bits << " at "
                                        << m.twips_x << "/" << m.twips_y << " twips");
        Arranque a(m, {}, "");
        if (!c.mensaje) {
            EXPECT_TRUE(a.cargado);
            EXPECT_EQ(a.f.estado_salida, 0);
            EXPECT_EQ(a.k.st.modo_reloj, 1);
            EXPECT_TRUE(a.f.avisos.empty());
            continue;
        }
        fallido(a, *c.mensaje);
        EXPECT_EQ(a.k.st.dir_datos, "") << "the data folder is taken after the display check";
    }
}

TEST(Comprobaciones, SoundFiles) {
    const Monitor bien{1024, 768, 32, 15, 15};
    const struct {
        std::set<std::string> faltan;
        const char* linea;
    } casos[] = {
        {{"zt-ps3.dat"}, ""},
        {{"zt-pst1.dat"}, "/truga"},  // the development folder is the one named
        {{"zt-ps1.dat", "zt-ps2.dat", "zt-ps3.dat", "zt-pse1.dat", "zt-pst1.dat"}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(*c.faltan.begin() + " " + c.linea);
        Arranque a(bien, c.faltan, c.linea);
        const std::string& carpeta = a.k.st.dir_datos;
        EXPECT_EQ(carpeta == "/kel/", *c.linea == 0) << carpeta;
        fallido(a, mensaje_archivos(carpeta));
    }
    // Only these five are looked for.
    Arranque otro(bien, {"zt-qbl4.dat"});
    EXPECT_TRUE(otro.cargado);
    EXPECT_EQ(otro.f.estado_salida, 0);
}

}  // namespace
}  // namespace kel::prueba

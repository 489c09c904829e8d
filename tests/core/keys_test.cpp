// The keyboard and the cheat prompts, and the device window's handlers.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "fake/fake_platform.h"
#include "kelvaro.h"
#include "menu/kel_menu.h"

namespace kel::prueba {
namespace {

using Ajustes = std::map<std::string, std::string>;

// A started handheld with the given settings and command line. The settings are copied, then
// "General/Viewed" is forced to "1". f comes before k because k is built from f.
struct Encendido {
    FakePlataforma f;
    Kelvaro k{f};
    Estado& st = k.st;
    Pantalla& p = k.p;

    explicit Encendido(Ajustes ajustes = {}, std::string linea = "") {
        f.ajustes = std::move(ajustes);
        f.ajustes["General/Viewed"] = "1";
        f.linea = std::move(linea);
        k.entrar([&] { k.Form_Load(); });
    }
    // Schedules a key down or key up at t on the platform's clock, run through entrar.
    void tecla(std::int64_t t, int codigo, bool baja) {
        f.en(t, [this, codigo, baja] {
            k.entrar([&] {
                if (baja) k.Form_KeyDown(codigo, 0);
                else k.Form_KeyUp(codigo, 0);
            });
        });
    }
    // A press is a key down and then a key up 5 ms later.
    void pulsa(std::int64_t t, int codigo) {
        tecla(t, codigo, true);
        tecla(t + 5, codigo, false);
    }
};

// Each case starts a fresh handheld with the direction-key setting. It holds 1 from 1000, which
// arms a game at position 4, then presses the key at 1100. Q (81) and P (80) move in both modes.
// 37 and 39 move only when the setting is "1". 113, 52 and 0 leave the position at 4.
TEST(Teclado, KeysWorkTheButtons) {
    // Armed by 1, then each key's effect on the start position.
    const struct {
        int codigo;
        bool flechas;
        int posicion;
    } casos[] = {
        {81, false, 3}, {80, false, 5}, {37, false, 4}, {39, false, 4}, {81, true, 3},
        {80, true, 5},  {37, true, 3},  {39, true, 5},  {113, false, 4},  // 'q' is no key code
        {52, false, 4}, {0, false, 4},
    };
    for (const auto& c : casos) {
        Encendido e(Ajustes{{"Setup/Use DirectionKeys", c.flechas ? "1" : "0"}});
        e.tecla(1000, 49, true);
        e.pulsa(1100, c.codigo);
        e.f.correr(1200);
        EXPECT_EQ(e.st.char_pos, c.posicion) << c.codigo << (c.flechas ? " with arrows" : "");
        EXPECT_EQ(e.st.bot_a_pulsado, 1);
    }
}

TEST(Teclado, OneStartsTheGameAndThreeIsTime) {
    Encendido e;
    e.tecla(1000, 49, true);
    bool armado = false;
    // While 1 is held, clock mode is off and the tick is stopped. The release at 1100 starts the
    // game, and it is playing by 2000.
    e.f.en(1050, [&] { armado = e.st.modo_reloj == 0 && !e.f.tic_activo; });
    e.tecla(1100, 49, false);
    bool juega = false;
    e.f.en(2000, [&] { juega = e.st.jugando == 1; });
    e.f.en(2001, [&] { e.f.terminar(); });
    e.f.correr(3000);
    EXPECT_TRUE(armado);
    EXPECT_TRUE(juega);

    Encendido t;
    t.tecla(1000, 51, true);
    std::string alarma;
    // Held, 51 shows the alarm time: with no alarm setting this is 12:00AM. After the release the
    // time of day, 10:09, is back.
    t.f.en(1050, [&] { alarma = t.st.txt_hora + t.st.txt_ampm; });
    t.tecla(1100, 51, false);
    t.f.correr(1200);
    EXPECT_EQ(alarma, "12:00AM");
    EXPECT_EQ(t.st.txt_hora, "10:09");
}

TEST(Teclado, TwoDoesNothingAtAll) {
    Encendido e;
    const auto mensajes = e.f.mensajes.size();
    e.pulsa(1000, 50);
    e.f.correr(1100);
    EXPECT_EQ(e.f.mensajes.size(), mensajes);
    // 50 shows no box and leaves clock mode on.
    EXPECT_EQ(e.st.modo_reloj, 1);
}

TEST(Teclado, HeldKeysRepeatDownsAndReleaseOnce) {
    // Holding Q in a game moves one place per repeat; holding 1 presses once.
    Encendido e;
    // A game starts at 1000. Of the four Q downs, three move 4 to 3, 2 and 1, and the fourth finds
    // him already at 1.
    e.pulsa(1000, 49);
    e.tecla(1100, 81, true);
    e.tecla(1130, 81, true);
    e.tecla(1160, 81, true);
    e.tecla(1190, 81, true);  // refused at 1
    e.tecla(1200, 81, false);
    int pos = 0;
    e.f.en(1250, [&] { pos = e.st.char_pos; });
    e.f.en(1251, [&] { e.f.terminar(); });
    e.f.correr(2000);
    EXPECT_EQ(pos, 1);

    // Held 1 arms once: its repeats leave the record drawn and the place a
    // move chose, and the release starts one game from there.
    Encendido a;
    a.tecla(1000, 49, true);
    std::size_t dibujos = 0;
    a.f.en(1010, [&] { dibujos = a.f.repintados.size(); });
    a.pulsa(1020, 81);
    // 1 is repeated every 30 ms from 1030 to 1180. Two Q presses move the armed start from 4 to 3
    // and then 2. dibujos counts the repaints between 1010 and 1190, and must stay 0.
    for (std::int64_t t = 1030; t <= 1180; t += 30) a.tecla(t, 49, true);
    a.pulsa(1100, 81);
    struct Visto {
        int pos, armado, jugando;
        std::size_t dibujos;
    };
    Visto sostenido{};
    a.f.en(1190, [&] {
        sostenido = {a.st.char_pos, a.st.bot_a_pulsado, a.st.jugando, a.f.repintados.size() - dibujos};
    });
    a.tecla(1200, 49, false);
    int juega = 0, pos_juego = 0;
    bool dibujado = false;
    a.f.en(1300, [&] {
        juega = a.st.jugando, pos_juego = a.st.char_pos;
        dibujado = a.p.char_[2].visible && !a.p.char_[4].visible;
    });
    a.f.en(1301, [&] { a.f.terminar(); });
    a.f.correr(2000);
    EXPECT_EQ(sostenido.pos, 2);
    EXPECT_EQ(sostenido.armado, 1);
    EXPECT_EQ(sostenido.jugando, 0);
    EXPECT_EQ(sostenido.dibujos, 0u) << "a repeat drew the record again";
    EXPECT_EQ(juega, 1);
    EXPECT_EQ(pos_juego, 2);
    EXPECT_TRUE(dibujado);

    // Held 3 redraws the alarm at most every 190 ms: the clock drawn by a
    // release in between stays on the digits.
    Encendido t(Ajustes{{"Alarm/Hora", "18"}});
    // The repeat at 1100 is 100 ms after the press and is held back. The one at 1200 is 200 ms
    // after and is drawn, so the text reads 06:00 at 1210.
    t.tecla(1000, 51, true);
    t.tecla(1100, 51, true);
    t.tecla(1200, 51, true);
    std::string repetida;
    t.f.en(1210, [&] { repetida = t.st.txt_hora; });
    t.f.correr(1300);
    EXPECT_EQ(repetida, "06:00");
}

TEST(Teclado, EscOrTheMenuKeyOpensTheMenuAndTheGameStandsStill) {
    // Tried for Esc (27) and the menu key (93). The box keeps the platform for 30 s, and only one
    // menu must open, at the moment of the key. The drops are coded as gota1*100 + gota2*10 +
    // gota3 just before and just after the key, inside one entrar. Equal codes mean no game step
    // ran while the menu was open.
    for (int codigo : {27, 93}) {
        Encendido e;
        e.f.en_caja_ms = 30000;
        e.pulsa(1000, 49);
        int gota_antes = -1, gota_despues = -2;
        std::int64_t abierto = 0;
        e.f.en(2500, [&] {
            e.k.entrar([&] {
                gota_antes = e.st.gota1 * 100 + e.st.gota2 * 10 + e.st.gota3;
                abierto = e.f.ahora;
                e.k.Form_KeyDown(codigo, 0);
                gota_despues = e.st.gota1 * 100 + e.st.gota2 * 10 + e.st.gota3;
            });
        });
        e.f.en(40000, [&] { e.f.terminar(); });
        e.f.correr(40000);
        ASSERT_EQ(e.f.menus.size(), 1u) << codigo;
        EXPECT_EQ(e.f.menus[0].t, abierto);
        EXPECT_EQ(gota_antes, gota_despues);
    }
}

// valor is the number the entry should give before the 1..999 rule. For example, "12abc" gives 12,
// " 2.5" gives 2.5, "1e999" gives infinity and "nan" gives 0.
struct Entrada {
    const char* texto;
    double valor;  // as stored before the range rule
};

TEST(Teclado, CheatPrompts) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const std::string digitos(10000, '9');
    const Entrada entradas[] = {
        {"500", 500},  {"0", 0},      {"1000", 1000}, {"", 0},   {"12abc", 12},  {" 2.5", 2.5},
        {"-1", -1},    {"1e999", kInf}, {"nan", 0}, {"inf", 0}, {digitos.c_str(), kInf},
        {"\xc3\xb1" "5", 0}, {"999", 999}, {"1", 1},
    };
    // Outside 1..999 the value falls back: score 1, lives 3, speed 220.
    const auto dentro = [](double v) { return v >= 1 && v <= 999; };
    for (const Entrada& en : entradas) {
        SCOPED_TRACE(std::string("entry \"") + std::string(en.texto).substr(0, 12) + "\"");
        // Score: the next point shows one more.
        {
            // Each prompt gets its own handheld with a cheat command line; both letter cases and
            // "/TRUGA" work. The score prompt sees jugando and clock mode set by hand.
            Encendido e({}, "/WOMPLE_XR");
            e.st.jugando = 1;
            e.st.modo_reloj = 0;
            e.f.textos = {en.texto};
            e.k.entrar([&] { e.k.Form_KeyPress('x'); });
            ASSERT_EQ(e.f.prompts.back(), "Input new Score value");
            const double esperado = dentro(en.valor) ? en.valor : 1;
            EXPECT_EQ(e.st.puntos, esperado);
            e.k.entrar([&] { e.k.add_point(0); });
            // After one point the score is one more, or, when that would pass 999, stays below
            // 1000.
            EXPECT_TRUE(e.st.puntos == esperado + 1 || (esperado + 1 > 999 && e.st.puntos < 1000));
        }
        // Lives: both screens.
        {
            Encendido e({}, "/womple_xr");
            e.f.textos = {en.texto};
            e.k.entrar([&] { e.k.Form_KeyPress('z'); });
            ASSERT_EQ(e.f.prompts.back(), "Input new Lives value");
            const double esperado = dentro(en.valor) ? en.valor : 3;
            EXPECT_EQ(e.st.vidas, esperado);
            EXPECT_EQ(e.st.vidas_arriba, esperado);
            EXPECT_EQ(e.st.vidas_abajo, esperado);
        }
        // Speed: the next waits of the game loop.
        {
            Encendido e({}, "/TRUGA");
            e.f.textos = {en.texto};
            e.k.entrar([&] { e.k.Form_KeyPress('i'); });
            ASSERT_EQ(e.f.prompts.back(), "Input new Speed value (1-999)");
            EXPECT_EQ(e.st.velocidad, dentro(en.valor) ? en.valor : 220);
        }
    }
}

TEST(Teclado, PromptsOnlyInCheatModeAndOnlyLowerCase) {
    Encendido sin;
    // Without a cheat command line, x, z and i open no prompt. With one, capitals and other keys
    // open none either.
    for (int c : {'x', 'z', 'i'}) sin.k.entrar([&] { sin.k.Form_KeyPress(c); });
    EXPECT_TRUE(sin.f.prompts.empty());
    Encendido con({}, "/WOMPLE_XR");
    for (int c : {'X', 'Z', 'I', 'y', '1'}) con.k.entrar([&] { con.k.Form_KeyPress(c); });
    EXPECT_TRUE(con.f.prompts.empty());
}

TEST(Teclado, TheNewSpeedPacesTheNextWaits) {
    Encendido e({}, "/WOMPLE_XR");
    e.pulsa(1000, 49);
    e.pulsa(1020, 81);
    e.pulsa(1040, 81);  // in the window: no point changes the delay
    e.f.textos = {"50"};
    e.f.en(1500, [&] { e.k.entrar([&] { e.k.Form_KeyPress('i'); }); });
    std::vector<std::int64_t> tics;
    // Only column tick sounds are kept: names starting "zt-ps", but not the miss or point sound.
    e.f.al_sonar = [&](const FakePlataforma::Sonido& s) {
        if (s.archivo.rfind("zt-ps", 0) == 0 && s.archivo != "zt-pse1.dat" && s.archivo != "zt-pst1.dat")
            tics.push_back(s.t);
    };
    e.f.en(2300, [&] { e.f.terminar(); });
    e.f.correr(2300);
    ASSERT_GE(tics.size(), 3u);
    // A drop falls a place every round of three column steps: 150 ms.
    EXPECT_EQ(tics[1] - tics[0], 150);
    EXPECT_EQ(tics[2] - tics[1], 150);
}

// The device window.
TEST(Ventana, StartUpMakesTheDeviceView) {
    // With brightness "1", the sun image is i_sol[1] and the brightness menu item is checked.
    // Form_Load sets a top of 10 and a size of 6900 by 8400 with an empty title.
    Encendido e(Ajustes{{"Setup/Brightness", "1"}});
    EXPECT_EQ(e.f.titulo, "");
    EXPECT_EQ(e.f.tops, (std::vector<int>{10}));
    EXPECT_EQ(e.f.ventana_ancho, 6900);
    EXPECT_EQ(e.f.ventana_alto, 8400);
    EXPECT_EQ(e.p.marco.x, 0);
    EXPECT_EQ(e.p.marco.y, 0);
    EXPECT_EQ(e.st.brillo, 1);
    EXPECT_EQ(e.p.sol.imagen, e.p.i_sol[1].imagen);
    EXPECT_TRUE(e.k.menu()[kelMenu::mnu_brillo].checked);
    EXPECT_FALSE(e.k.menu()[kelMenu::mnu_gameview].checked);
    // Only the first paint places it.
    e.k.entrar([&] { e.k.Form_Paint(); });
    e.k.entrar([&] { e.k.Form_Paint(); });
    // The first of the two later paints adds a top of 50, and the second adds none.
    EXPECT_EQ(e.f.tops, (std::vector<int>{10, 50}));
}

TEST(Ventana, BrightnessFromTheSettings) {
    for (const char* b : {"1", "0", "", "2", "1.0", "-1"}) {
        Encendido e(Ajustes{{"Setup/Brightness", b}});
        // Only "1" and "1.0" count as high brightness; "", "0", "2" and "-1" give 0. The sun is
        // not seen either way.
        const bool alto = std::string(b) == "1" || std::string(b) == "1.0";
        EXPECT_EQ(e.st.brillo, alto ? 1 : 0) << b;
        EXPECT_EQ(e.k.menu()[kelMenu::mnu_brillo].checked, alto) << b;
        EXPECT_EQ(e.p.sol.imagen, e.p.i_sol[alto ? 1 : 0].imagen);
        EXPECT_FALSE(visto(e.p.sol));
    }
}

TEST(Ventana, PressesOnThePicture) {
    Encendido e;
    // Button 2 opens the menu at the press point. Buttons 1 and 4 each start a drag and open no
    // menu.
    e.k.entrar([&] { e.k.marco_MouseDown(2, 0, 1500, 2250); });
    ASSERT_EQ(e.f.menus.size(), 1u);
    EXPECT_EQ(e.f.menus[0].x, 1500);
    EXPECT_EQ(e.f.menus[0].y, 2250);
    EXPECT_EQ(e.f.arrastres, 0);
    for (int b : {1, 4}) e.k.entrar([&] { e.k.marco_MouseDown(b, 0, 10, 10); });
    EXPECT_EQ(e.f.arrastres, 2);
    EXPECT_EQ(e.f.menus.size(), 1u);
    // Minimised or with a title, the picture does not move the window.
    e.f.normal = false;
    // With f.normal false, a press starts no drag. A double-click shows one message, and
    // Image1_Click shows none.
    e.k.entrar([&] { e.k.marco_MouseDown(1, 0, 10, 10); });
    EXPECT_EQ(e.f.arrastres, 2);
    const auto antes = e.f.mensajes.size();
    e.k.entrar([&] { e.k.marco_DblClick(); });
    EXPECT_EQ(e.f.mensajes.size(), antes + 1);
    e.k.entrar([&] { e.k.Image1_Click(); });
    EXPECT_EQ(e.f.mensajes.size(), antes + 1);
}

TEST(Ventana, AGameStandsStillWhileTheWindowIsDragged) {
    Encendido e;
    // The drag keeps the platform for 20 s. The drop code is the same before and after it, and is
    // non-zero, so a drop was falling and did not move.
    e.f.arrastre_ms = 20000;
    e.pulsa(1000, 49);
    int antes = -1, despues = -2;
    e.f.en(2600, [&] {
        e.k.entrar([&] {
            antes = e.st.gota1 * 100 + e.st.gota2 * 10 + e.st.gota3;
            e.k.marco_MouseDown(1, 0, 0, 0);
            despues = e.st.gota1 * 100 + e.st.gota2 * 10 + e.st.gota3;
        });
    });
    e.f.en(30000, [&] { e.f.terminar(); });
    e.f.correr(30000);
    EXPECT_EQ(e.f.arrastres, 1);
    EXPECT_EQ(antes, despues);
    EXPECT_NE(antes, 0);
}

}  // namespace
}  // namespace kel::prueba

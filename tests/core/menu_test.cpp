// The pop-up menu with its items, the help text, the beta notice and the
// about box's model.
#include <gtest/gtest.h>

#include "about/kelabout.h"
#include "fake/fake_platform.h"
#include "kelvaro.h"
#include "menu/kel_menu.h"

namespace kel::prueba {
namespace {

// Bundles a fake platform with a Kelvaro bound to it. The members are built in declaration order,
// so f must stay declared above k, because k takes f by reference when it is constructed.
struct Encendido {
    FakePlataforma f;
    Kelvaro k{f};

    // Fills the three settings before Form_Load runs inside entrar, because Form_Load reads them
    // while it loads. The brightness string is passed through as given, so an empty string leaves
    // the setting present but blank.
    void arrancar(const char* brillo = "") {
        f.ajustes["General/Viewed"] = "1";
        f.ajustes["Setup/Brightness"] = brillo;
        f.ajustes["Setup/Extended HiScore"] = "1";
        k.entrar([&] { k.Form_Load(); });
    }
};

// Mixes the gtest base with Encendido, so each test reaches f and k directly and gets a new pair
// for every test.
struct Menu : ::testing::Test, Encendido {};

TEST_F(Menu, ItemsChecksAndGroups) {
    // Each brightness string gets its own Encendido, so f.menus starts empty every round and must
    // hold exactly the one menu just opened. Only "1" checks the brightness item; "0", an empty
    // value and "2" all leave it unchecked.
    for (const char* brillo : {"1", "0", "", "2"}) {
        Encendido m;
        m.arrancar(brillo);
        m.k.entrar([&] { m.k.bot_menu_Click(); });
        ASSERT_EQ(m.f.menus.size(), 1u);
        const auto& it = m.f.menus[0].items;
        struct Fila {
            const char* caption;
            bool checked, enabled, visible;
        };
        const bool alto = std::string(brillo) == "1";
        // Eleven rows in screen order, with "-" as the separators. The first two rows and Sound
        // are hidden, Sound being checked anyway. Brightness and extended high score are shown but
        // disabled.
        const Fila esperado[] = {
            {"Black background", false, true, false}, {"Show window", false, true, false},
            {"High brightness level", alto, false, true}, {"-", false, true, true},
            {"Sound", true, true, false},              {"Extended high score", false, false, true},
            {"-", false, true, true},                  {"Help", false, true, true},
            {"About...", false, true, true},           {"-", false, true, true},
            {"Exit", false, true, true},
        };
        // Comparing sizes first keeps esperado[i] in range for the loop below.
        ASSERT_EQ(it.size(), std::size(esperado));
        for (std::size_t i = 0; i < it.size(); ++i) {
            EXPECT_EQ(it[i].caption, esperado[i].caption) << i;
            EXPECT_EQ(it[i].checked, esperado[i].checked) << brillo << " " << esperado[i].caption;
            EXPECT_EQ(it[i].enabled, esperado[i].enabled) << esperado[i].caption;
            EXPECT_EQ(it[i].visible, esperado[i].visible) << esperado[i].caption;
        }
    }
}

// The menu's corner is the logo button's corner moved 300 on each axis. For example, a button at
// (500, 800) gives a menu at (800, 1100).
TEST_F(Menu, OpensBelowRightOfTheLogoButton) {
    arrancar();
    k.entrar([&] { k.bot_menu_Click(); });
    ASSERT_EQ(f.menus.size(), 1u);
    EXPECT_EQ(f.menus[0].x, k.p.bot_menu.x + 300);
    EXPECT_EQ(f.menus[0].y, k.p.bot_menu.y + 300);
}

// Each of the three clicks takes one queued choice in order: -1, the disabled brightness item,
// then mnu_03. None of them may show a message, open the about box, close the program or write a
// setting.
TEST_F(Menu, UnchosenOrUnusableItemsDoNothing) {
    arrancar();
    const auto antes = f.mensajes.size();
    f.elecciones = {-1, kelMenu::mnu_brillo, kelMenu::mnu_03};
    for (int i = 0; i < 3; ++i) k.entrar([&] { k.bot_menu_Click(); });
    EXPECT_EQ(f.mensajes.size(), antes);
    EXPECT_EQ(f.acercas, 0);
    EXPECT_FALSE(f.cerrado);
    EXPECT_TRUE(f.escritos.empty());
}

TEST_F(Menu, HelpText) {
    arrancar();
    f.elecciones = {kelMenu::mnu_Help};
    k.entrar([&] { k.bot_menu_Click(); });
    ASSERT_EQ(f.mensajes.size(), 1u);
    const Mensaje& m = f.mensajes[0];
    EXPECT_EQ(m.titulo, "Quorvane Kelvaro Simulator  (beta)");
    EXPECT_EQ(m.icono, Icono::ninguno);
    EXPECT_EQ(m.botones, Botones::ok);
    const std::string& t = m.texto;
    // The help text opens with the LF CR CR paragraph break followed by a space, before the first
    // sentence.
    EXPECT_EQ(t.substr(0, 4), "\n\r\r ");
    EXPECT_NE(t.find(".QRB. ~Software~"), std::string::npos);
    EXPECT_NE(t.find("\n\r\rQuick Instructions: \n\rTo start the game use the [1] and  [2] keys, "
                     "(Game A/Game B)\n\rTo move the character use the [Q] and  [P] keys, "
                     "(Left/Right)\n\r(For all functions, you can use the mouse as your fingers on "
                     "the real machine)\n\r\rThis is the first beta release,  don't expect perfect "
                     "simulation and a free bug program at this time. \n\rPlease note"),
              std::string::npos);
    const std::string fin =
        "as usually in QRB simulators.\n\rVisit our web-site for new versions of this and many "
        "others programs.\n\r\rwww.qrb-software.example/kel/";
    EXPECT_EQ(t.substr(t.size() - fin.size()), fin);
}

// Builds the whole expected help text from the two break strings, so every line break and blank
// line is checked, not only the pieces above.
TEST_F(Menu, HelpTextInFull) {
    arrancar();
    f.elecciones = {kelMenu::mnu_Help};
    k.entrar([&] { k.bot_menu_Click(); });
    ASSERT_EQ(f.mensajes.size(), 1u);
    // LF CR breaks a line, LF CR CR leaves an empty one.
    const std::string lin = "\n\r", par = "\n\r\r";
    const std::string esperado =
        par + " .QRB. ~Software~, who wrote this program, has no tie with Halvren Instruments." + lin +
        "Kelvaro and Tickora are trademarks of Halvren Instruments, the maker of the handheld." + par +
        "Quick Instructions: " + lin +
        "To start the game use the [1] and  [2] keys, (Game A/Game B)" + lin +
        "To move the character use the [Q] and  [P] keys, (Left/Right)" + lin +
        "(For all functions, you can use the mouse as your fingers on the real machine)" + par +
        "This is the first beta release,  don't expect perfect simulation and a free bug program at "
        "this time. " + lin +
        "Please note the graphics in this version are not cleared yet (due to a lack of time and "
        "motivation), the next version will contain possibly more and better images as usually in "
        "QRB simulators." + lin +
        "Visit our web-site for new versions of this and many others programs." + par +
        "www.qrb-software.example/kel/";
    EXPECT_EQ(f.mensajes[0].texto, esperado);
}

TEST_F(Menu, BetaNotice) {
    arrancar();
    k.entrar([&] { k.msg_beta(); });
    ASSERT_EQ(f.mensajes.size(), 1u);
    // Unlike the help text, the break before the last line here is LF CR LF. The title lacks the
    // "(beta)" suffix that the help box uses.
    EXPECT_EQ(f.mensajes[0].texto,
              "This is a BETA release, several features are not present at this time\n\rPlease "
              "check our site for a new version of this program.\n\r\nwww.qrb-software.example/kel/");
    EXPECT_EQ(f.mensajes[0].titulo, "Quorvane Kelvaro Simulator");
}

// Two menu clicks both choose Exit, answered no and then yes. entrar returns true while the
// program goes on and false once it has closed, and the question asked is "Are you sure?".
TEST_F(Menu, ExitAnsweredNoGoesOnAnsweredYesEnds) {
    arrancar();
    f.elecciones = {kelMenu::mnu_salir, kelMenu::mnu_salir};
    f.respuestas = {Respuesta::no, Respuesta::si};
    EXPECT_TRUE(k.entrar([&] { k.bot_menu_Click(); }));
    EXPECT_FALSE(f.cerrado);
    EXPECT_EQ(f.mensajes.back().texto, "Are you sure?");
    EXPECT_FALSE(k.entrar([&] { k.bot_menu_Click(); }));
    EXPECT_TRUE(f.cerrado);
}

TEST_F(Menu, TheGameStandsStillWhileTheMenuIsOpen) {
    arrancar();
    // Each message or menu box is taken to stay open for 60000 ms of fake time. That is why
    // opening the menu and then the help box spans two minutes.
    f.en_caja_ms = 60000;
    f.elecciones = {kelMenu::mnu_Help};
    struct Foto {
        int gota1, gota2, gota3, barril;
        double vidas;
    };
    Foto abierto{}, cerrado{};
    // Pressing and releasing the A button at 1000 and 1100 starts a game. By 3000 the game has
    // been running for a while when the snapshots are taken.
    f.en(1000, [&] { k.entrar([&] { k.bot_func_a_MouseDown(1, 0, 0, 0); }); });
    f.en(1100, [&] { k.entrar([&] { k.bot_func_a_MouseUp(1, 0, 0, 0); }); });
    f.en(3000, [&] {
        k.entrar([&] {
            const Estado& st = k.st;
            abierto = {st.gota1, st.gota2, st.gota3, st.barril_pos, st.vidas_arriba + st.vidas_abajo};
            k.bot_menu_Click();  // the menu, then the help box: two minutes
            cerrado = {st.gota1, st.gota2, st.gota3, st.barril_pos, st.vidas_arriba + st.vidas_abajo};
        });
    });
    // Ending at 200000 leaves room for the 120000 ms spent in the two boxes after 3000.
    f.en(200000, [&] { f.terminar(); });
    f.correr(200000);
    // The three drop values are packed into one number with weights 1, 10 and 100, so a change in
    // any of them shows. For example, drops 2, 0, 1 give 102.
    EXPECT_EQ(abierto.gota1 + 10 * abierto.gota2 + 100 * abierto.gota3,
              cerrado.gota1 + 10 * cerrado.gota2 + 100 * cerrado.gota3);
    EXPECT_EQ(abierto.barril, cerrado.barril);
    EXPECT_EQ(abierto.vidas, cerrado.vidas);
    EXPECT_EQ(f.tics, 1 + 0) << "no tick during the game, none in its boxes";
}

// The callback runs while each about box is open. It records the version label, the corner, the
// link colour and Image10's left edge after every Timer2 tick, then hovers over the link, clicks
// it and clicks Command1. The first box gets 8 ticks and the second gets 4.
TEST_F(Menu, AboutBoxOpensFreshEachTime) {
    arrancar();
    f.ventana_left = 3000;
    f.ventana_top = 150;
    std::vector<std::vector<int>> lefts;
    std::vector<std::string> versiones;
    std::vector<std::pair<int, int>> esquinas;
    std::vector<std::uint32_t> colores;
    f.en_acerca = [&](kelabout& c) {
        versiones.push_back(c.Label4);
        esquinas.emplace_back(c.Left, c.Top);
        colores.push_back(c.Label3_ForeColor);
        std::vector<int> l{c.Image10_Left};
        const int ticks = lefts.empty() ? 8 : 4;
        for (int i = 0; i < ticks; ++i) {
            c.Timer2_Timer();
            l.push_back(c.Image10_Left);
        }
        lefts.push_back(l);
        c.Label3_MouseMove();
        c.Label3_Click();
        c.Command1_Click();
    };
    f.elecciones = {kelMenu::mnu_abo, kelMenu::mnu_abo};
    k.entrar([&] { k.bot_menu_Click(); });
    // A negative window left is carried through unchanged into the box corner.
    f.ventana_left = -600;
    k.entrar([&] { k.bot_menu_Click(); });
    ASSERT_EQ(f.acercas, 2);
    // From 60 the image steps 50 per tick up to 210, comes back down to 110, holds there for one
    // tick, then climbs again.
    EXPECT_EQ(lefts[0], (std::vector<int>{60, 110, 160, 210, 160, 110, 110, 160, 210}));
    // Closed while moving left: the first tick goes to 10, turns and comes back.
    EXPECT_EQ(lefts[1], (std::vector<int>{60, 60, 110, 160, 210}));
    EXPECT_EQ(versiones, (std::vector<std::string>{"Version: 0.2.0", "Version: 0.2.0"}));
    // The box corner is the window corner plus (1275, 945). For example, (3000, 150) gives (4275,
    // 1095).
    EXPECT_EQ(esquinas[0], std::make_pair(3000 + 1275, 150 + 945));
    EXPECT_EQ(esquinas[1], std::make_pair(-600 + 1275, 150 + 945));
    // The first box left the link cyan through Label3_MouseMove, yet the second opens blue again.
    // Each click on the link records the same web address.
    EXPECT_EQ(colores, (std::vector<std::uint32_t>{kelabout::kAzul, kelabout::kAzul}));
    EXPECT_EQ(f.webs, (std::vector<std::string>(2, "https://www.qrb-software.example/kel/")));
}

TEST(Acerca, LinkColours) {
    FakePlataforma f;
    Kelvaro k{f};
    kelabout c(k);
    EXPECT_EQ(c.Label3_ForeColor, kelabout::kAzul);
    c.Label3_MouseMove();
    EXPECT_EQ(c.Label3_ForeColor, kelabout::kCian);
    // The link is hovered again before each handler, so every one of the five handlers is checked
    // turning cyan back to blue.
    for (void (kelabout::*mover)() : {&kelabout::Form_MouseMove, &kelabout::Frame3D1_MouseMove,
                                      &kelabout::Frame1_MouseMove, &kelabout::Picture3_MouseMove,
                                      &kelabout::Label2_MouseMove}) {
        c.Label3_MouseMove();
        (c.*mover)();
        EXPECT_EQ(c.Label3_ForeColor, kelabout::kAzul);
    }
}

}  // namespace
}  // namespace kel::prueba

// Starting without a display: a plain word and status 1, not Qt's abort.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#include "qt/pantalla.h"

namespace {

TEST(Pantalla, WithoutADisplayTheProgramSaysSoAndEnds) {
    // One temporary settings directory serves both runs, so whatever the child program writes
    // lands there and not in the user's own configuration.
    QTemporaryDir ajustes;
    for (const char* display : {"", ":97"}) {  // none at all; one nobody serves
        SCOPED_TRACE(display);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // With the platform choice and both display variables removed, the child has nothing to
        // find a display with; only the ":97" case puts DISPLAY back, naming a display that no
        // server answers.
        e.remove("QT_QPA_PLATFORM");
        e.remove("WAYLAND_DISPLAY");
        e.remove("DISPLAY");
        if (*display) e.insert("DISPLAY", display);
        e.insert("XDG_CONFIG_HOME", ajustes.path());
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(KEL_PROGRAMA, {});
        // Ten seconds bound the wait; a child that hangs is killed, so the checks below report it
        // instead of the test hanging.
        if (!p.waitForFinished(10000)) p.kill();
        // A normal exit with code 1 tells a plain, deliberate exit apart from a crash or an abort
        // by signal.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(p.readAllStandardError().contains("no display found"));
    }
}

TEST(Pantalla, WhichPlatformIsChecked) {
    // The cases change this process's own environment, so QT_QPA_PLATFORM is saved here and put
    // back after the loop.
    const QByteArray antes = qgetenv("QT_QPA_PLATFORM");
    struct Caso {
        const char* plataforma;  // QT_QPA_PLATFORM, null for unset
        std::vector<const char*> args;
        const char* wayland;  // WAYLAND_DISPLAY, null for unset
        bool hay;
    };
    // For example, "offscreen" and "minimal" need no display, while "xcb" finds none with DISPLAY
    // unset; "wayland" counts only when WAYLAND_DISPLAY is set, and an unset platform with
    // WAYLAND_DISPLAY counts too.
    const Caso casos[] = {
        {nullptr, {}, nullptr, false},
        {"xcb", {}, nullptr, false},
        {"offscreen", {}, nullptr, true},
        {"minimal", {}, nullptr, true},
        {nullptr, {"-platform", "offscreen"}, nullptr, true},
        {"offscreen", {"--platform", "xcb"}, nullptr, false},  // the argument wins
        {"xcb", {"-display", ":97"}, nullptr, false},
        {"wayland", {}, "wayland-0", true},
        {"wayland", {}, nullptr, false},
        {nullptr, {}, "wayland-0", true},
    };
    // DISPLAY is unset for every case, so only the platform name, the arguments and
    // WAYLAND_DISPLAY decide the answer.
    qunsetenv("DISPLAY");
    for (const Caso& c : casos) {
        if (c.plataforma) qputenv("QT_QPA_PLATFORM", c.plataforma);
        else qunsetenv("QT_QPA_PLATFORM");
        if (c.wayland) qputenv("WAYLAND_DISPLAY", c.wayland);
        else qunsetenv("WAYLAND_DISPLAY");
        // Built as a real argv is built: the program's name first, then the case's arguments.
        std::vector<char*> argv = {const_cast<char*>("ZT-Kelv")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(kel::hay_pantalla(static_cast<int>(argv.size()), argv.data()), c.hay)
            << (c.plataforma ? c.plataforma : "-") << " " << c.args.size() << " args";
    }
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", antes);
}

}  // namespace

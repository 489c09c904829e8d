// Where the settings file lies, whatever the environment says.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "settings/ruta.h"

namespace {

// Sets (or, with nullopt, unsets) a variable for the test's length.
struct Variable {
    const char* nombre;
    std::optional<std::string> antes;
    Variable(const char* n, const std::optional<std::string>& v) : nombre(n) {
        if (const char* a = std::getenv(n)) antes = a;
        poner(v);
    }
    void poner(const std::optional<std::string>& v) const {
        if (v) ::setenv(nombre, v->c_str(), 1);
        else ::unsetenv(nombre);
    }
    ~Variable() { poner(antes); }
};

TEST(RutaAjustes, AnAbsoluteFolderOrTheAccountsHome) {
    const std::string cuenta = ::getpwuid(::getuid())->pw_dir;
    const std::string en_cuenta = cuenta + "/.config/ZT-Kelv/ZT-Kelv.ini";
    using V = std::optional<std::string>;
    const struct {
        V xdg, home;
        std::string ruta;
    } casos[] = {
        {"/srv/conf", "/home/ana", "/srv/conf/ZT-Kelv/ZT-Kelv.ini"},
        {"/srv/conf/", "/home/ana", "/srv/conf/ZT-Kelv/ZT-Kelv.ini"},
        // Relative or empty: no base folder, so the file never moves with
        // the current folder.
        {"conf", "/home/ana", "/home/ana/.config/ZT-Kelv/ZT-Kelv.ini"},
        {"", "/home/ana", "/home/ana/.config/ZT-Kelv/ZT-Kelv.ini"},
        {std::nullopt, "/home/ana/", "/home/ana/.config/ZT-Kelv/ZT-Kelv.ini"},
        {std::nullopt, "hh", en_cuenta},
        {std::nullopt, "", en_cuenta},
        {std::nullopt, std::nullopt, en_cuenta},
        {"conf", "./x", en_cuenta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE("XDG_CONFIG_HOME=" + c.xdg.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
        const Variable xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(kel::ruta_ajustes(), c.ruta);
    }
}

}  // namespace

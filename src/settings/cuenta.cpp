/*
 * Looks up a uid in the user database with getpwuid_r and returns its name, home folder and
 * primary group, or nullopt.
 */
#include "settings/cuenta.h"

#include <pwd.h>

#include <vector>

namespace kel::ajustes {

std::optional<Cuenta> cuenta_de(uid_t uid) {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* hay = nullptr;
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &hay) != 0 || !hay) return std::nullopt;
    return Cuenta{pw.pw_name, pw.pw_dir ? pw.pw_dir : "", pw.pw_gid};
}

}  // namespace kel::ajustes

// An account as the system's user database has it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace kel::ajustes {

struct Cuenta {
    std::string nombre;
    std::string casa;  // its home folder
    gid_t gid = 0;     // its primary group
};

// The account of `uid`; nullopt when it has none.
std::optional<Cuenta> cuenta_de(uid_t uid);

}  // namespace kel::ajustes

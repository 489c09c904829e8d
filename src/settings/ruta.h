// Where the settings file lies.
#pragma once

#include <string>

namespace kel {

// $XDG_CONFIG_HOME/ZT-Kelv/ZT-Kelv.ini, or ~/.config/... when that is unset
// or not an absolute path; the home folder is $HOME, or the account's own
// when $HOME is unset or not absolute either. Empty when there is none.
std::string ruta_ajustes();

}  // namespace kel

// Letter case of texts: command lines, AM/PM and file names are compared
// without regard to it.
#pragma once

#include <string>

namespace kel {

std::string mayusculas(std::string s);
std::string minusculas(std::string s);

}  // namespace kel

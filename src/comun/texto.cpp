/*
 * Upper- and lower-case copies of a text, byte by byte.
 */
#include "comun/texto.h"

#include <algorithm>
#include <cctype>

namespace kel {

std::string mayusculas(std::string s) {
    // Bytes pass through unsigned char first, since a negative char given to toupper or tolower is
    // undefined.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

std::string minusculas(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace kel

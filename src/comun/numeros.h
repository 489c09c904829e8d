// Numbers as text: the one reading rule for settings and typed entries,
// and the two ways the program writes numbers.
#pragma once

#include <string>

namespace kel {

// The text's leading decimal number (blanks before it skipped, sign,
// fraction and exponent kept); 0 when there is none. A value too large for a
// double reads as +/- infinity, so it fails every range test.
double valor(const std::string& texto);

// A stored Game A record: its number when it is 0 to 999, 0 otherwise.
double record_guardado(const std::string& texto);

// A number as plain decimal text without leading zeros ("57", "-1", "12.5").
std::string texto_numero(double v);

// A number rounded to a whole and written with at least three digits ("007").
std::string formato_000(double v);

}  // namespace kel

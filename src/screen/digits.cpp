// The digit field of the lower screen: a three-digit number or a 12-hour time.
#include "kelvaro.h"
#include "comun/numeros.h"
#include "comun/texto.h"

namespace kel {

namespace {
// The value of the n-th character (from 1); anything but a digit counts 0.
int cifra(const std::string& texto, std::size_t n) {
    if (n < 1 || n > texto.size()) return 0;
    const char c = texto[n - 1];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}
}  // namespace

void Kelvaro::show_points(const std::string& texto) {
    p.ampm.visible = p.points.visible = p.digit[0].visible = false;
    p.digit[1].visible = p.digit[2].visible = p.digit[3].visible = true;
    const double v = valor(texto);
    // Leading zeros stay blank; 0 itself shows in the units place.
    copiar(p.digit[1], p.i_digi[v < 100 ? 11 : cifra(texto, 1)]);
    copiar(p.digit[2], p.i_digi[v < 10 ? 11 : cifra(texto, 2)]);
    copiar(p.digit[3], p.i_digi[cifra(texto, 3)]);
    // The score must show at once, also in the middle of a running game.
    for (int k = 0; k <= 3; ++k) pf.repintar_ya(p.digit[k]);
}

void Kelvaro::show_time(const std::string& hora, const std::string& ampm) {
    p.ampm.visible = p.points.visible = true;
    p.digit[0].visible = false;
    p.digit[1].visible = p.digit[2].visible = p.digit[3].visible = true;
    copiar(p.ampm, p.i_ampm[mayusculas(ampm).find('P') != std::string::npos ? 1 : 0]);
    // The hour tens can only ever show a narrow 1.
    if (cifra(hora, 1) == 1) p.digit[0].visible = true;
    copiar(p.digit[1], p.i_digi[cifra(hora, 2)]);
    copiar(p.digit[2], p.i_digi[cifra(hora, 4)]);
    copiar(p.digit[3], p.i_digi[cifra(hora, 5)]);
}

}  // namespace kel

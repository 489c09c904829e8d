/*
 * Reads and writes numbers as text. valor scans the text by hand for the longest span shaped like
 * a decimal number and hands only that span to from_chars. The scan also records the facts needed
 * to sort an out-of-range result into infinity or zero. record_guardado builds on valor, and the
 * two writers format independently of it.
 */
#include "comun/numeros.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kel {

namespace {
bool digito(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double valor(const std::string& texto) {
    std::size_t i = 0;
    const std::size_t n = texto.size();
    while (i < n && (texto[i] == ' ' || texto[i] == '\t')) ++i;
    bool negativo = false;
    if (i < n && (texto[i] == '+' || texto[i] == '-')) negativo = texto[i++] == '-';
    const std::size_t inicio = i;
    int enteras = 0;  // digits before the point, leading zeros left out
    bool alguna = false, distinta_de_cero = false;
    for (; i < n && digito(texto[i]); ++i) {
        alguna = true;
        if (texto[i] != '0' || enteras > 0) ++enteras;
        distinta_de_cero |= texto[i] != '0';
    }
    if (i < n && texto[i] == '.')
        for (++i; i < n && digito(texto[i]); ++i) {
            alguna = true;
            distinta_de_cero |= texto[i] != '0';
        }
    // No digit in either part, as in ".", "-" or "e5", reads 0.
    if (!alguna) return 0;
    long exponente = 0;
    if (i < n && (texto[i] == 'e' || texto[i] == 'E')) {
        std::size_t j = i + 1;
        bool exp_neg = false;
        if (j < n && (texto[j] == '+' || texto[j] == '-')) exp_neg = texto[j++] == '-';
        // An 'e' with no digit after it stays outside the span, so "12e" and "12e+" read 12.
        if (j < n && digito(texto[j])) {
            for (; j < n && digito(texto[j]); ++j)
                if (exponente < 100000) exponente = exponente * 10 + (texto[j] - '0');
            if (exp_neg) exponente = -exponente;
            i = j;
        }
    }
    double v = 0;
    const auto [fin, error] = std::from_chars(texto.data() + inicio, texto.data() + i, v);
    (void)fin;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: which one, the size tells.
        v = distinta_de_cero && enteras + exponente > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        v = 0;
    }
    return negativo ? -v : v;
}

double record_guardado(const std::string& texto) {
    const double r = valor(texto);
    return r > 999 || r < 0 ? 0 : r;
}

std::string texto_numero(double v) {
    char buf[64];
    // Folds -0.0 into 0.0, so it writes "0" rather than "-0".
    const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v);
    return std::string(buf, r.ptr);
}

std::string formato_000(double v) {
    // Halves round away from zero: 2.5 writes "003" and -7 writes "-007".
    const long long r = std::llround(v);
    std::string s = std::to_string(r < 0 ? -r : r);
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    return r < 0 ? "-" + s : s;
}

}  // namespace kel

#include "settings/ini_texto.h"

#include <algorithm>
#include <optional>

namespace kel::ini {

namespace {

using std::string_view;

constexpr string_view kBom = "\xEF\xBB\xBF";

bool blanco(char c) { return c == ' ' || c == '\t'; }

char minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool iguales(string_view a, string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (minuscula(a[i]) != minuscula(b[i])) return false;
    return true;
}

string_view recortar(string_view s) {
    while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
    while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
    return s;
}

// Where a comment starts in a value's raw text: a ';' or '#' at its start or
// after a blank; npos when there is none.
std::size_t comentario(string_view v) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if ((v[i] == ';' || v[i] == '#') && (i == 0 || blanco(v[i - 1]))) return i;
    return string_view::npos;
}

struct Linea {
    enum Tipo { nada, seccion, entrada } tipo = nada;
    bool en_blanco = true;
    string_view nombre;         // of the section or key, blanks trimmed
    std::size_t valor = 0;      // an entry's value, without blanks and comment: where it starts
    std::size_t fin_valor = 0;  // and where it ends
    std::size_t siguiente = 0;  // where the next line starts
};

// Where the value lies in the raw text after '=', from `desde` to `fin`.
void situar_valor(string_view t, std::size_t desde, std::size_t fin, Linea& l) {
    string_view crudo = t.substr(desde, fin - desde);
    std::size_t i = 0;
    while (i < crudo.size() && blanco(crudo[i])) ++i;
    if (const std::size_t c = comentario(crudo.substr(i)); c != string_view::npos) crudo = crudo.substr(0, i + c);
    std::size_t j = crudo.size();
    while (j > i && blanco(crudo[j - 1])) --j;
    l.valor = desde + i;
    l.fin_valor = desde + j;
}

// The line that starts at `i`.
Linea linea_en(string_view t, std::size_t i) {
    Linea l;
    const std::size_t lf = t.find('\n', i);
    std::size_t fin = lf == string_view::npos ? t.size() : lf;
    l.siguiente = lf == string_view::npos ? t.size() : lf + 1;
    if (fin > i && t[fin - 1] == '\r') --fin;
    std::size_t j = i;
    while (j < fin && blanco(t[j])) ++j;
    l.en_blanco = j == fin;
    // Searched within the line only: a text of lines without them would
    // otherwise be searched to its end once for every line.
    const string_view linea = t.substr(0, fin);
    if (!l.en_blanco && t[j] == '[') {
        const std::size_t cierre = std::min(linea.find(']', j + 1), fin);
        l.tipo = Linea::seccion;
        l.nombre = recortar(t.substr(j + 1, cierre - j - 1));
    } else if (!l.en_blanco && t[j] != ';' && t[j] != '#') {
        const std::size_t igual = linea.find('=', j);
        if (igual != string_view::npos) {
            l.nombre = recortar(t.substr(j, igual - j));
            if (!l.nombre.empty()) {
                l.tipo = Linea::entrada;
                situar_valor(t, igual + 1, fin, l);
            }
        }
    }
    return l;
}

struct Hallazgo {
    std::optional<Linea> entrada;  // the key's first entry
    std::optional<Linea> tras;     // where a new key would go after: the first section's last entry or header
    bool hay_lineas = false;
    bool ultima_en_blanco = true;  // the text's last line
};

// One pass over the text, line by line, keeping no more than the lines it
// needs: a large file costs no more than its own size.
Hallazgo buscar(string_view t, string_view seccion, string_view clave) {
    Hallazgo h;
    bool dentro = false, en_la_primera = false;
    for (std::size_t i = t.starts_with(kBom) ? kBom.size() : 0; i < t.size();) {
        const Linea l = linea_en(t, i);
        i = l.siguiente;
        h.hay_lineas = true;
        h.ultima_en_blanco = l.en_blanco;
        if (l.tipo == Linea::seccion) {
            dentro = iguales(l.nombre, seccion);
            en_la_primera = dentro && !h.tras;
            if (en_la_primera) h.tras = l;
        } else if (l.tipo == Linea::entrada && dentro) {
            if (iguales(l.nombre, clave)) {
                h.entrada = l;
                return h;
            }
            if (en_la_primera) h.tras = l;
        }
    }
    return h;
}

bool con_salto(string_view s) { return s.find_first_of("\r\n") != string_view::npos; }

bool nombre_valido(string_view s) { return !s.empty() && !con_salto(s) && recortar(s).size() == s.size(); }

}  // namespace

std::string leer(string_view texto, string_view seccion, string_view clave) {
    const Hallazgo h = buscar(texto, seccion, clave);
    if (!h.entrada) return {};
    return std::string(texto.substr(h.entrada->valor, h.entrada->fin_valor - h.entrada->valor));
}

std::string con_valor(std::string t, string_view seccion, string_view clave, string_view valor) {
    const Hallazgo h = buscar(t, seccion, clave);
    if (const std::optional<Linea>& e = h.entrada) {
        // A comment right where the value goes keeps a blank before it.
        const bool pegado = e->fin_valor < t.size() && (t[e->fin_valor] == ';' || t[e->fin_valor] == '#');
        return t.replace(e->valor, e->fin_valor - e->valor, std::string(valor) + (pegado ? " " : ""));
    }

    const std::size_t lf = t.find('\n');
    const string_view fin_linea = lf != std::string::npos && lf > 0 && t[lf - 1] == '\r' ? "\r\n" : "\n";
    std::string nuevo;
    const std::size_t donde = h.tras ? h.tras->siguiente : t.size();
    // A last line without its line end gets one before anything follows it.
    if (donde == t.size() && donde > 0 && t.back() != '\n' && string_view(t) != kBom) nuevo += fin_linea;
    if (!h.tras) {
        if (h.hay_lineas && !h.ultima_en_blanco) nuevo += fin_linea;
        nuevo.append("[").append(seccion).append("]").append(fin_linea);
    }
    nuevo.append(clave).append("=").append(valor).append(fin_linea);
    return t.insert(donde, nuevo);
}

bool escribible(string_view seccion, string_view clave, string_view valor) {
    return nombre_valido(seccion) && seccion.find(']') == string_view::npos && nombre_valido(clave) &&
           clave.find('=') == string_view::npos && clave.find_first_of(";#[") != 0 && !con_salto(valor) &&
           recortar(valor).size() == valor.size() && comentario(valor) == string_view::npos;
}

}  // namespace kel::ini

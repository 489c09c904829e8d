#include "fake/fake_platform.h"

#include "shell/texto.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kel::prueba {

namespace {
std::string nombre_minusculas(const std::string& ruta) {
    return minusculas(ruta.substr(ruta.find_last_of('/') + 1));
}
}  // namespace

void FakePlataforma::en(std::int64_t t, std::function<void()> handler) {
    eventos_.emplace(t, std::move(handler));
}

void FakePlataforma::despachar() {
    ++despachos;
    // Everything due now runs, also what a handler posts for now.
    while (!eventos_.empty() && eventos_.begin()->first <= ahora && !cerrado) {
        auto handler = std::move(eventos_.begin()->second);
        eventos_.erase(eventos_.begin());
        handler();
    }
}

void FakePlataforma::esperar_evento(std::int64_t hasta) {
    std::int64_t objetivo = hasta;
    if (!eventos_.empty() && (hasta < 0 || eventos_.begin()->first < hasta))
        objetivo = eventos_.begin()->first;
    if (objetivo < 0) throw std::logic_error("waiting for an event that never comes");
    ahora = std::max(ahora, objetivo);
    despachar();
}

void FakePlataforma::pausa_hasta(std::int64_t hasta) { ahora = std::max(ahora, hasta); }

void FakePlataforma::sonar(const std::string& ruta, int modo) {
    const std::string nombre = nombre_minusculas(ruta);
    const bool suena = !sonando.empty() && ahora < fin_sonido;
    const bool falta = faltan.count(nombre) > 0;
    const bool sonado = !(modo == 0x13 && suena) && !falta;
    sonidos.push_back({ahora, nombre, modo, sonado});
    if (al_sonar) al_sonar(sonidos.back());
    if (modo == 0x13 && suena) return;
    sonando.clear();  // modes 2 and 3 cut off what plays
    if (falta) return;
    const auto d = duracion.find(nombre);
    const std::int64_t largo = d == duracion.end() ? 50 : d->second;
    if (modo == 2) {
        ahora += largo;
    } else {
        sonando = nombre;
        fin_sonido = ahora + largo;
    }
}

Respuesta FakePlataforma::mensaje(const Mensaje& m) {
    mensajes.push_back(m);
    if (respuestas.empty()) return m.defecto;
    const Respuesta r = respuestas.front();
    respuestas.pop_front();
    return r;
}

std::string FakePlataforma::leer_ajuste(const std::string& seccion, const std::string& clave) {
    const auto it = ajustes.find(seccion + "/" + clave);
    return it == ajustes.end() ? std::string() : it->second;
}

bool FakePlataforma::escribir_ajuste(const std::string& seccion, const std::string& clave,
                                     const std::string& valor) {
    if (escritura_falla) return false;
    ajustes[seccion + "/" + clave] = valor;
    escritos.push_back(seccion + "/" + clave + "=" + valor);
    return true;
}

double FakePlataforma::azar() {
    if (azares.empty()) return azar_fijo;
    const double r = azares.front();
    azares.pop_front();
    return r;
}

std::vector<std::string> FakePlataforma::sonados() const {
    std::vector<std::string> v;
    for (const Sonido& s : sonidos)
        if (s.sonado) v.push_back(s.archivo);
    return v;
}

}  // namespace kel::prueba

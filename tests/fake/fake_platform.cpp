/*
 * Implements the test platform around a virtual clock ahora. The clock advances only when the core
 * waits, pauses, plays a blocking sound or sits in a modal box. Scripted events sit in a
 * time-ordered multimap, and the tick timer keeps its own next due time; siguiente picks whichever
 * comes first. despachar runs everything already due, while esperar_evento, correr and modal move
 * the clock forward. Sounds, messages, menus and settings writes are recorded in public fields,
 * and scripted deques supply the user's answers.
 */
#include "fake/fake_platform.h"

#include "comun/texto.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kel::prueba {

namespace {
// Lower-cased file name after the last slash; with no slash, npos + 1 wraps to 0 and the whole
// path is used.
std::string nombre_minusculas(const std::string& ruta) {
    return minusculas(ruta.substr(ruta.find_last_of('/') + 1));
}
}  // namespace

void FakePlataforma::en(std::int64_t t, std::function<void()> handler) {
    eventos_.emplace(t, std::move(handler));
}

HoraDelDia FakePlataforma::hora_del_dia() {
    // The start time hora plus the virtual milliseconds, wrapped into one day; the second modulo
    // keeps a negative sum in range. With hora 10:09:08.000 and ahora 61000, it reads
    // 10:10:09.000.
    constexpr std::int64_t kDia = 24 * 3600 * 1000;
    const std::int64_t ms =
        ((((hora.h * 60LL + hora.m) * 60 + hora.s) * 1000 + hora.ms + ahora) % kDia + kDia) % kDia;
    return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
            static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
}

std::int64_t FakePlataforma::siguiente(bool con_eventos) const {
    std::int64_t t = -1;
    if (con_eventos && !eventos_.empty()) t = eventos_.begin()->first;
    // Ticks count only while the timer runs; with neither an event nor a tick pending, -1 comes
    // back.
    if (tic_activo && (t < 0 || proximo_tic < t)) t = proximo_tic;
    return t;
}

void FakePlataforma::tic() {
    // A late tick is not made up for: the next one keeps the old beat.
    while (proximo_tic <= ahora) proximo_tic += kTic;
    ++tics;
    if (al_tic) al_tic();
}

void FakePlataforma::despachar() {
    ++despachos;
    // Everything due now runs in time order, also what a handler posts for now.
    while (!cerrado) {
        const bool evento = !eventos_.empty() && eventos_.begin()->first <= ahora;
        const bool toca = tic_activo && proximo_tic <= ahora;
        if (!evento && !toca) break;
        // A tick runs first only when strictly earlier than the next event; at equal times the
        // event goes first.
        if (toca && (!evento || proximo_tic < eventos_.begin()->first)) {
            tic();
            continue;
        }
        // The handler is moved out and erased before it runs, so a nested dispatch or wait inside
        // it cannot pick it up again.
        auto handler = std::move(eventos_.begin()->second);
        eventos_.erase(eventos_.begin());
        handler();
    }
}

void FakePlataforma::esperar_evento(std::int64_t hasta) {
    const std::int64_t t = siguiente(true);
    // With nothing scheduled and no deadline the clock could never advance, so the call throws
    // instead of hanging.
    if (t < 0 && hasta < 0) throw std::logic_error("waiting for an event that never comes");
    // An event due at the very deadline waits for the next dispatch.
    if (t < 0 || (hasta >= 0 && t >= hasta)) {
        ahora = std::max(ahora, hasta);
        return;
    }
    // Jumps to the next due time and dispatches it; the clock never moves backwards.
    ahora = std::max(ahora, t);
    despachar();
}

void FakePlataforma::correr(std::int64_t hasta) {
    for (;;) {
        despachar();
        const std::int64_t t = siguiente(true);
        // Stops when the program ends, nothing is scheduled, or the next item lies past hasta; the
        // clock then rests at hasta, unless a handler took it further.
        if (cerrado || t < 0 || t > hasta) break;
        ahora = std::max(ahora, t);
    }
    ahora = std::max(ahora, hasta);
}

void FakePlataforma::modal(std::int64_t ms) {
    // Only the timers get through a modal box; input waits for it to close.
    const std::int64_t fin = ahora + ms;
    // siguiente(false) ignores scripted events, so only ticks due up to fin run; events stay
    // queued for the first dispatch after the box.
    for (std::int64_t t = siguiente(false); t >= 0 && t <= fin && !cerrado; t = siguiente(false)) {
        ahora = std::max(ahora, t);
        tic();
    }
    ahora = std::max(ahora, fin);
}

void FakePlataforma::tim_fuego(bool encendido) {
    // Switching the timer on schedules the first tick one period from now; switching it on again
    // while it runs keeps the existing beat.
    if (encendido && !tic_activo) proximo_tic = ahora + kTic;
    tic_activo = encendido;
}

int FakePlataforma::menu_emergente(const std::vector<ItemMenu>& items, int x, int y) {
    menus.push_back({ahora, items, x, y});
    modal(en_caja_ms);
    // No scripted choice means the menu was dismissed.
    if (elecciones.empty()) return -1;
    const int i = elecciones.front();
    elecciones.pop_front();
    return i;
}

std::string FakePlataforma::pedir_texto(const std::string& prompt) {
    prompts.push_back(prompt);
    modal(en_caja_ms);
    // No scripted text stands for Cancel.
    if (textos.empty()) return {};
    std::string t = std::move(textos.front());
    textos.pop_front();
    return t;
}

void FakePlataforma::mover_ventana() {
    // The drag holds everything but the timers, like a modal box.
    ++arrastres;
    modal(arrastre_ms);
}

void FakePlataforma::mostrar_acerca(kelabout& caja) {
    ++acercas;
    if (en_acerca) en_acerca(caja);
    modal(en_caja_ms);
}

void FakePlataforma::pausa_hasta(std::int64_t hasta) { ahora = std::max(ahora, hasta); }

void FakePlataforma::sonar(const std::string& ruta, int modo) {
    const std::string nombre = nombre_minusculas(ruta);
    // Something counts as playing only while its end time has not passed.
    const bool suena = !sonando.empty() && ahora < fin_sonido;
    const bool falta = faltan.count(nombre) > 0;
    // Marked as played unless a mode 0x13 request meets a sound still playing or the file is
    // missing; the request is logged either way.
    const bool sonado = !(modo == 0x13 && suena) && !falta;
    sonidos.push_back({ahora, nombre, modo, sonado});
    if (al_sonar) al_sonar(sonidos.back());
    if (modo == 0x13 && suena) return;
    sonando.clear();  // modes 2 and 3 cut off what plays
    if (falta) return;
    const auto d = duracion.find(nombre);
    const std::int64_t largo = d == duracion.end() ? 50 : d->second;
    // Mode 2 holds the caller for the whole sound by moving the clock; other modes play in the
    // background until fin_sonido.
    if (modo == 2) {
        ahora += largo;
    } else {
        sonando = nombre;
        fin_sonido = ahora + largo;
    }
}

Respuesta FakePlataforma::mensaje(const Mensaje& m) {
    mensajes.push_back(m);
    modal(en_caja_ms);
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
    // A failed write changes neither the stored map nor the log of writes.
    if (escritura_falla) return false;
    ajustes[seccion + "/" + clave] = valor;
    escritos.push_back(seccion + "/" + clave + "=" + valor);
    return true;
}

bool FakePlataforma::escribir_ajuste_si(const std::string& seccion, const std::string& clave,
                                        const std::string& valor,
                                        const std::function<bool(const std::string&)>& condicion) {
    // The condition sees the current text, empty when the key is absent, and a false result writes
    // nothing.
    if (!condicion(leer_ajuste(seccion, clave))) return false;
    return escribir_ajuste(seccion, clave, valor);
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

std::string FakePlataforma::buscar_archivo(const std::string& ruta) {
    return faltan.count(nombre_minusculas(ruta)) ? std::string() : ruta;
}

}  // namespace kel::prueba

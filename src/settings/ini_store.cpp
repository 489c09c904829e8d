#include "settings/ini_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "settings/archivo.h"
#include "settings/cerrojo.h"
#include "settings/identidad.h"
#include "settings/ini_texto.h"

namespace kel {

namespace {

using namespace std::chrono_literals;

// How long a write waits for another copy of the program before giving up.
constexpr auto kEsperaCerrojo = 2000ms;

const std::string kTope = std::to_string(AlmacenIni::kMaximo >> 20) + " MiB";

// The umask, without setting it: another thread may be making a file.
mode_t mascara_actual() {
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char linea[256];
        unsigned m = 0;
        while (std::fgets(linea, sizeof linea, f))
            if (std::sscanf(linea, "Umask: %o", &m) == 1) {
                std::fclose(f);
                return static_cast<mode_t>(m);
            }
        std::fclose(f);
    }
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

// Whether what was found can be used; a path that is left alone is said once
// per store on standard error, since start-up alone reads several entries.
bool utilizable(const archivo::Leido& l, const std::string& ruta, bool& avisado) {
    if (l.estado == archivo::Leido::falta || l.estado == archivo::Leido::leido) return true;
    if (!avisado) {
        avisado = true;
        const std::string por_que =
            l.estado == archivo::Leido::grande       ? "is larger than " + kTope
            : l.estado == archivo::Leido::no_regular ? "is not a regular file"
                                            : std::string("cannot be read (") + std::strerror(l.error) + ")";
        std::fprintf(stderr, "ZT-Kelv: the settings file %s %s; it is neither read nor written.\n", ruta.c_str(),
                     por_que.c_str());
    }
    return false;
}

bool fallo(const std::string& ruta, const std::string& por_que) {
    std::fprintf(stderr, "ZT-Kelv: the settings file %s could not be written: %s.\n", ruta.c_str(), por_que.c_str());
    return false;
}

bool fallo(const std::string& ruta, int error) { return fallo(ruta, std::strerror(error)); }

// A file is replaced only where it could have been written in place: by
// its owner, and by this writer.
bool fallo_de_permiso(int carpeta, const std::string& nombre, const struct stat& st, std::string& por_que) {
    if (!(st.st_mode & S_IWUSR)) {
        por_que = "it is read-only";
        return true;
    }
    if (::faccessat(carpeta, nombre.c_str(), W_OK, AT_EACCESS) != 0) {
        por_que = std::strerror(errno);
        return true;
    }
    return false;
}

}  // namespace

AlmacenIni::AlmacenIni(std::string ruta) : ruta_(std::move(ruta)), mascara_(mascara_actual()) {}

bool AlmacenIni::como_dueno(const std::function<void(const std::string&)>& trabajo, const char* que) const {
    const ajustes::Dueno d = ::geteuid() == 0 ? ajustes::dueno_de(ruta_) : ajustes::Dueno{};
    int error = 0;
    switch (d.tipo) {
        case ajustes::Dueno::raiz: trabajo(ruta_); return true;
        case ajustes::Dueno::usuario:
            if (ajustes::como(d.quien, [&] { trabajo(d.ruta); }, error)) return true;
            // Said once for the reads, as an unusable path is.
            if (que != std::string_view("read") || !std::exchange(avisado_, true))
                std::fprintf(stderr,
                             "ZT-Kelv: the settings file %s could not be %s as the owner of its folder (user %u): %s.\n",
                             ruta_.c_str(), que, static_cast<unsigned>(d.quien.uid), std::strerror(error));
            return false;
        case ajustes::Dueno::ajeno:
            if (!std::exchange(avisado_, true))
                std::fprintf(stderr,
                             "ZT-Kelv: the settings file %s lies in %s, which others may change; a run as root "
                             "neither reads nor writes it.\n",
                             ruta_.c_str(), d.carpeta.c_str());
            return false;
    }
    return false;
}

std::string AlmacenIni::leer(const std::string& seccion, const std::string& clave) const {
    // No lock: a write replaces the file in one step.
    if (ruta_.empty()) return {};
    std::string valor;
    como_dueno(
        [&](const std::string& camino) {
            archivo::Leido l = archivo::leer_regular(camino, kMaximo, ultimo_ ? &ultimo_->st : nullptr);
            if (!utilizable(l, ruta_, avisado_) || l.estado == archivo::Leido::falta) {
                ultimo_.reset();
                return;
            }
            if (!l.igual) ultimo_ = {l.st, std::move(l.texto)};
            valor = ini::leer(ultimo_->texto, seccion, clave);
        },
        "read");
    return valor;
}

bool AlmacenIni::escribir(const std::string& seccion, const std::string& clave, const std::string& valor) {
    return escribir_si(seccion, clave, valor, nullptr);
}

bool AlmacenIni::escribir_si(const std::string& seccion, const std::string& clave, const std::string& valor,
                             const std::function<bool(const std::string&)>& condicion) {
    if (ruta_.empty() || !ini::escribible(seccion, clave, valor)) return false;
    bool bien = false;
    // `camino` leads where `ruta_` does; the messages name `ruta_`.
    const auto escribir = [&](const std::string& camino) {
        // What is no settings file gets no lock beside it either.
        if (!utilizable(archivo::examinar(camino, kMaximo), ruta_, avisado_)) return false;
        int error = 0;
        archivo::Destino destino;
        if (!archivo::crear_carpetas(archivo::carpeta_de(camino), error) || !archivo::destino(camino, destino, error))
            return fallo(ruta_, error);
        // Everything from here on in this folder, whatever its path becomes.
        const int carpeta = destino.carpeta.get();
        const std::string& nombre = destino.nombre;
        const std::string cerrojo_ruta = destino.ruta + ".lock";

        Cerrojo cerrojo;
        switch (cerrojo.tomar(carpeta, nombre + ".lock", kEsperaCerrojo)) {
            case Cerrojo::tomado: break;
            case Cerrojo::ocupado: return fallo(ruta_, "another copy of the program kept it locked");
            case Cerrojo::no_regular: return fallo(ruta_, "its lock " + cerrojo_ruta + " is not a regular file");
            case Cerrojo::fallo:
                return fallo(ruta_, "its lock " + cerrojo_ruta + " cannot be opened (" +
                                        std::strerror(cerrojo.error()) + ")");
        }
        archivo::limpiar_temporales(carpeta, nombre);
        const archivo::Leido l = archivo::leer_en(carpeta, nombre, kMaximo);
        if (!utilizable(l, ruta_, avisado_)) return false;
        if (condicion && !condicion(ini::leer(l.texto, seccion, clave))) return false;
        const std::string despues = ini::con_valor(l.texto, seccion, clave, valor);
        if (despues == l.texto) return true;
        if (static_cast<long long>(despues.size()) > kMaximo) return fallo(ruta_, "it would grow larger than " + kTope);
        const bool hay = l.estado == archivo::Leido::leido;
        if (std::string por_que; hay && fallo_de_permiso(carpeta, nombre, l.st, por_que))
            return fallo(ruta_, por_que);
        if (!archivo::reemplazar(carpeta, nombre, despues, hay ? &l : nullptr, mascara_, error))
            return fallo(ruta_, error);
        ultimo_.reset();
        return true;
    };
    return como_dueno([&](const std::string& camino) { bien = escribir(camino); }, "written") && bien;
}

}  // namespace kel

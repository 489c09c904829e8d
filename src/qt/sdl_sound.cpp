#include "sdl_sound.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "sound/archivos.h"

namespace kel {

namespace {

constexpr int kAsincrono = 0x01;
constexpr int kNoInterrumpir = 0x10;

// A sound starts at the device's next call for samples, so the buffer's
// length (11.6 ms at 22050 Hz) is how late it may start.
constexpr Uint16 kMuestrasBuffer = 256;
// After the device failed to open, don't try again before this: opening can
// be slow where there is no sound server, and sounds come many per second.
constexpr auto kReintento = std::chrono::seconds(30);

// What one sound may cost, far above the game's own (30 KB and 0.7 s at
// most): a larger file, or one whose header claims more, is not read, and
// one of a stranger rate or longer is not converted (a 1 Hz file would grow
// 22050-fold). Such a file is silent.
constexpr Sint64 kMaxBytes = Sint64{4} << 20;
constexpr int kMinHz = 4000;
constexpr int kMaxHz = 192000;
constexpr double kMaxSegundos = 10;

using Reloj = std::chrono::steady_clock;

Reloj::duration segundos(double s) {
    return std::chrono::duration_cast<Reloj::duration>(std::chrono::duration<double>(s));
}

// A wave file as it was read, before conversion.
struct Leido {
    SDL_AudioSpec formato{};
    std::vector<Uint8> muestras;  // whole frames only
};

// A sound decoded and converted to the device's format.
struct Sonido {
    std::string ruta;
    std::vector<Uint8> datos;
    Reloj::duration duracion{};
};

// The length that the first data chunk of a wave file declares, or 0 when
// it has none. SDL reads that chunk, and allocates all it declares first.
std::uint32_t datos_declarados(const std::vector<Uint8>& b) {
    const auto u32 = [&](std::size_t i) {
        return Uint32{b[i]} | Uint32{b[i + 1]} << 8 | Uint32{b[i + 2]} << 16 | Uint32{b[i + 3]} << 24;
    };
    for (std::size_t i = 12; i + 8 <= b.size();) {
        const std::uint32_t largo = u32(i + 4);
        if (std::memcmp(&b[i], "data", 4) == 0) return largo;
        i += 8 + std::size_t{largo} + (largo & 1);  // chunks keep to even offsets
    }
    return 0;
}

// Reads a wave file within the bounds above; null when it is unplayable.
std::shared_ptr<const Leido> leer(const std::string& ruta) {
    SDL_RWops* rw = SDL_RWFromFile(ruta.c_str(), "rb");
    if (rw == nullptr) return nullptr;
    const Sint64 tam = SDL_RWsize(rw);
    std::vector<Uint8> archivo(tam > 0 && tam <= kMaxBytes ? static_cast<std::size_t>(tam) : 0);
    const bool leido_entero =
        !archivo.empty() && SDL_RWread(rw, archivo.data(), 1, archivo.size()) == archivo.size();
    SDL_RWclose(rw);
    if (!leido_entero || datos_declarados(archivo) > kMaxBytes) return nullptr;
    SDL_AudioSpec f{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(archivo.data(), static_cast<int>(archivo.size())), 1, &f, &buf,
                       &len) == nullptr)
        return nullptr;
    std::shared_ptr<Leido> leido;
    const Uint32 cuadro = SDL_AUDIO_BITSIZE(f.format) / 8 * f.channels;
    const Uint32 cuadros = cuadro > 0 ? len / cuadro : 0;
    if (cuadros > 0 && f.freq >= kMinHz && f.freq <= kMaxHz &&
        static_cast<double>(cuadros) / f.freq <= kMaxSegundos) {
        leido = std::make_shared<Leido>();
        leido->formato = f;
        leido->muestras.assign(buf, buf + std::size_t{cuadros} * cuadro);
    }
    SDL_FreeWAV(buf);
    return leido;
}

}  // namespace

struct SdlSonido::Estado {
    // Touched by the calling thread only.
    bool sdl_iniciado = false;
    SDL_AudioDeviceID dispositivo = 0;
    SDL_AudioSpec formato{};
    bool fallo = false;
    Reloj::time_point reintento{};
    // Each file is looked for and read once in a run, whatever came of it.
    std::map<std::string, std::string> hallados;                 // name asked for -> file ("" none)
    std::map<std::string, std::shared_ptr<const Leido>> leidos;  // by file; null: unplayable
    std::map<std::string, std::shared_ptr<const Sonido>> cache;  // for the open device; null: unplayable

    // Shared with the audio callback, under `m`.
    mutable std::mutex m;
    std::condition_variable entregado_cv;
    std::shared_ptr<const Sonido> actual;  // still being handed out
    std::size_t pos = 0;
    std::shared_ptr<const Sonido> cola;    // all handed out, the end still to be heard
    Reloj::time_point fin_cola{};          // when it has all been heard
    std::uint64_t turno = 0;               // the latest sound started
    std::uint64_t entregado = 0;           // the latest sound all handed out
    std::optional<Reloj::time_point> primera;  // its first sample handed out

    static void SDLCALL llenar(void* yo, Uint8* salida, int len) {
        static_cast<Estado*>(yo)->llenar(salida, static_cast<std::size_t>(len));
    }

    void llenar(Uint8* salida, std::size_t len) {
        std::lock_guard lk(m);
        const auto ahora = Reloj::now();
        std::size_t n = 0;
        if (actual) {
            if (pos == 0) primera = ahora;
            n = std::min(len, actual->datos.size() - pos);
            std::memcpy(salida, actual->datos.data() + pos, n);
            pos += n;
            if (pos >= actual->datos.size()) {
                // This buffer is heard from now on; the sound ends n bytes into
                // it. It lasts its length from its first sample all the same,
                // should the device call faster than its rate (SDL's dummy
                // driver rounds its beat down to whole milliseconds).
                const auto resto = segundos(static_cast<double>(n / bytes_por_cuadro()) / formato.freq);
                fin_cola = std::max(ahora + resto, *primera + actual->duracion);
                entregado = turno;
                cola = std::move(actual);
                actual.reset();
                entregado_cv.notify_all();
            }
        }
        std::memset(salida + n, formato.silence, len - n);
    }

    void parar() {
        std::lock_guard lk(m);
        actual.reset();
        cola.reset();
        pos = 0;
    }

    // The sound still heard, if any; call under `m`.
    const Sonido* oido() const {
        if (actual) return actual.get();
        if (cola && Reloj::now() < fin_cola) return cola.get();
        return nullptr;
    }

    bool sonando() const {
        std::lock_guard lk(m);
        return oido() != nullptr;
    }

    void cerrar() {
        if (dispositivo != 0) SDL_CloseAudioDevice(dispositivo);  // waits for the callback
        dispositivo = 0;
        cache.clear();  // converted for that device's format; what was read stays
        parar();
    }

    // A device that was lost (unplugged) calls back no more: let it go, so
    // that its last sound does not count as playing and the next one reopens.
    void revisar() {
        if (dispositivo != 0 && SDL_GetAudioDeviceStatus(dispositivo) == SDL_AUDIO_STOPPED)
            cerrar();
    }

    bool abrir() {
        if (dispositivo != 0) return true;
        if (fallo && Reloj::now() < reintento) return false;
        fallo = true;
        reintento = Reloj::now() + kReintento;
        if (!sdl_iniciado) {
            SDL_SetMainReady();
            SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Kelvaro");
            // SDL would otherwise catch Ctrl+C and kill requests for an event
            // queue nobody reads, and the program could not be stopped.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            sdl_iniciado = true;
        }
        SDL_AudioSpec pedido{};
        pedido.freq = 22050;
        pedido.format = AUDIO_S16SYS;
        pedido.channels = 1;
        pedido.samples = kMuestrasBuffer;
        pedido.callback = &Estado::llenar;
        pedido.userdata = this;
        SDL_AudioSpec obtenido{};
        // The callback only copies bytes, so any rate, format or layout will do.
        dispositivo = SDL_OpenAudioDevice(nullptr, 0, &pedido, &obtenido,
                                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                              SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                                              SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (dispositivo == 0) return false;
        formato = obtenido;
        fallo = false;
        SDL_PauseAudioDevice(dispositivo, 0);
        return true;
    }

    std::size_t bytes_por_cuadro() const {
        return static_cast<std::size_t>(SDL_AUDIO_BITSIZE(formato.format) / 8) * formato.channels;
    }

    // The file a name stands for, looked up once.
    const std::string& hallar(const std::string& ruta) {
        auto it = hallados.find(ruta);
        if (it == hallados.end()) it = hallados.emplace(ruta, buscar_archivo(ruta)).first;
        return it->second;
    }

    // The sound of a file, for the open device; null when it is unplayable.
    std::shared_ptr<const Sonido> cargar(const std::string& real) {
        if (auto it = cache.find(real); it != cache.end()) return it->second;
        auto leido = leidos.find(real);
        if (leido == leidos.end()) leido = leidos.emplace(real, leer(real)).first;
        auto sonido = leido->second ? convertir(real, *leido->second) : nullptr;
        cache.emplace(real, sonido);
        return sonido;
    }

    std::shared_ptr<const Sonido> convertir(const std::string& real, const Leido& w) {
        // A one-shot conversion of the whole sound: the streaming converter
        // drops the last stretch of a resampled sound when flushed.
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, w.formato.format, w.formato.channels, w.formato.freq,
                              formato.format, formato.channels, formato.freq) < 0 ||
            cvt.len_mult <= 0 ||
            std::uint64_t{w.muestras.size()} * static_cast<unsigned>(cvt.len_mult) > INT32_MAX)
            return nullptr;
        auto sonido = std::make_shared<Sonido>();
        sonido->ruta = real;
        cvt.len = static_cast<int>(w.muestras.size());
        sonido->datos.resize(w.muestras.size() * static_cast<std::size_t>(cvt.len_mult));
        std::memcpy(sonido->datos.data(), w.muestras.data(), w.muestras.size());
        cvt.buf = sonido->datos.data();
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        const auto n = static_cast<std::size_t>(cvt.len_cvt);
        sonido->datos.resize(n - n % bytes_por_cuadro());
        sonido->datos.shrink_to_fit();
        if (sonido->datos.empty()) return nullptr;
        sonido->duracion =
            segundos(static_cast<double>(sonido->datos.size() / bytes_por_cuadro()) / formato.freq);
        return sonido;
    }

    std::uint64_t empezar(std::shared_ptr<const Sonido> s) {
        std::lock_guard lk(m);
        actual = std::move(s);
        cola.reset();
        pos = 0;
        primera.reset();
        return ++turno;
    }

    void esperar(std::uint64_t mio, Reloj::duration duracion) {
        // A safety net should the device stop calling back (lost, say).
        const auto limite = Reloj::now() + duracion +
                            segundos(4.0 * formato.samples / formato.freq + 0.5);
        std::unique_lock lk(m);
        if (!entregado_cv.wait_until(lk, limite, [&] { return entregado >= mio; })) {
            lk.unlock();
            parar();
            return;
        }
        const auto fin = fin_cola;
        lk.unlock();
        std::this_thread::sleep_until(fin);
    }

    ~Estado() {
        cerrar();
        if (sdl_iniciado) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

SdlSonido::SdlSonido() : e_(std::make_unique<Estado>()) {}

SdlSonido::~SdlSonido() = default;

void SdlSonido::sonar(const std::string& ruta, int modo) {
    e_->revisar();
    if ((modo & kNoInterrumpir) && e_->sonando()) return;
    e_->parar();
    if (ruta.empty()) return;
    const std::string& real = e_->hallar(ruta);
    if (real.empty() || !e_->abrir()) return;
    std::shared_ptr<const Sonido> s = e_->cargar(real);
    if (!s) return;
    const auto duracion = s->duracion;
    const std::uint64_t mio = e_->empezar(std::move(s));
    if (!(modo & kAsincrono)) e_->esperar(mio, duracion);
}

std::string SdlSonido::en_curso() const {
    std::lock_guard lk(e_->m);
    const Sonido* s = e_->oido();
    return s ? s->ruta : std::string();
}

std::optional<std::chrono::steady_clock::time_point> SdlSonido::empezo() const {
    std::lock_guard lk(e_->m);
    return e_->primera;
}

}  // namespace kel

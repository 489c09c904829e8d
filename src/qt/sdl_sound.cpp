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

// A small device buffer keeps the end of a blocking sound close to what is heard.
constexpr Uint16 kMuestrasBuffer = 512;
// After the device failed to open, don't try again before this: opening can
// be slow where there is no sound server, and sounds come many per second.
constexpr auto kReintento = std::chrono::seconds(30);

using Reloj = std::chrono::steady_clock;

// A sound decoded and converted to the device's format.
struct Sonido {
    std::string ruta;
    std::vector<Uint8> datos;
};

}  // namespace

struct SdlSonido::Estado {
    // Touched by the calling thread only.
    bool sdl_iniciado = false;
    SDL_AudioDeviceID dispositivo = 0;
    SDL_AudioSpec formato{};
    bool fallo = false;
    Reloj::time_point reintento{};
    std::map<std::string, std::shared_ptr<const Sonido>> cache;

    // Shared with the audio callback, under `m`.
    mutable std::mutex m;
    std::condition_variable entregado_cv;
    std::shared_ptr<const Sonido> actual;  // still being handed out
    std::size_t pos = 0;
    std::shared_ptr<const Sonido> cola;    // all handed out, the end still to be heard
    Reloj::time_point fin_cola{};          // when the last sample handed out is heard
    std::uint64_t turno = 0;               // the latest sound started
    std::uint64_t entregado = 0;           // the latest sound all handed out

    static void SDLCALL llenar(void* yo, Uint8* salida, int len) {
        static_cast<Estado*>(yo)->llenar(salida, static_cast<std::size_t>(len));
    }

    void llenar(Uint8* salida, std::size_t len) {
        std::lock_guard lk(m);
        std::size_t n = 0;
        if (actual) {
            n = std::min(len, actual->datos.size() - pos);
            std::memcpy(salida, actual->datos.data() + pos, n);
            pos += n;
            if (pos >= actual->datos.size()) {
                // This buffer is heard from now on; the sound ends n bytes into it.
                const double segundos = static_cast<double>(n / bytes_por_cuadro()) / formato.freq;
                fin_cola = Reloj::now() + std::chrono::duration_cast<Reloj::duration>(
                                              std::chrono::duration<double>(segundos));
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
        cache.clear();  // converted for that device's format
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

    std::shared_ptr<const Sonido> cargar(const std::string& real) {
        if (auto it = cache.find(real); it != cache.end()) return it->second;
        SDL_AudioSpec leido{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (SDL_LoadWAV(real.c_str(), &leido, &buf, &len) == nullptr) return nullptr;
        auto sonido = std::make_shared<Sonido>();
        sonido->ruta = real;
        // A one-shot conversion of the whole sound: the streaming converter
        // drops the last stretch of a resampled sound when flushed.
        SDL_AudioCVT cvt;
        const int hay = SDL_BuildAudioCVT(&cvt, leido.format, leido.channels, leido.freq,
                                          formato.format, formato.channels, formato.freq);
        const Uint32 cuadro = SDL_AUDIO_BITSIZE(leido.format) / 8 * leido.channels;
        bool bien = hay >= 0 && cuadro > 0 && len >= cuadro && cvt.len_mult > 0 &&
                    std::uint64_t{len} * static_cast<unsigned>(cvt.len_mult) <= INT32_MAX;
        if (bien) {
            cvt.len = static_cast<int>(len - len % cuadro);
            sonido->datos.resize(static_cast<std::size_t>(cvt.len) * cvt.len_mult);
            std::memcpy(sonido->datos.data(), buf, static_cast<std::size_t>(cvt.len));
            cvt.buf = sonido->datos.data();
            bien = SDL_ConvertAudio(&cvt) == 0;
        }
        if (bien) {
            const auto n = static_cast<std::size_t>(cvt.len_cvt);
            sonido->datos.resize(n - n % bytes_por_cuadro());
            sonido->datos.shrink_to_fit();
        }
        SDL_FreeWAV(buf);
        if (!bien || sonido->datos.empty()) return nullptr;
        cache.emplace(real, sonido);
        return sonido;
    }

    std::uint64_t empezar(std::shared_ptr<const Sonido> s) {
        std::lock_guard lk(m);
        actual = std::move(s);
        cola.reset();
        pos = 0;
        return ++turno;
    }

    void esperar(std::uint64_t mio, std::size_t bytes) {
        const double segundos =
            static_cast<double>(bytes / bytes_por_cuadro() + 4 * formato.samples) / formato.freq;
        // A safety net should the device stop calling back (lost, say).
        const auto limite = Reloj::now() +
                            std::chrono::duration_cast<Reloj::duration>(
                                std::chrono::duration<double>(segundos + 0.5));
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
    const std::string real = buscar_archivo(ruta);
    if (real.empty() || !e_->abrir()) return;
    std::shared_ptr<const Sonido> s = e_->cargar(real);
    if (!s) return;
    const std::size_t bytes = s->datos.size();
    const std::uint64_t mio = e_->empezar(std::move(s));
    if (!(modo & kAsincrono)) e_->esperar(mio, bytes);
}

std::string SdlSonido::en_curso() const {
    std::lock_guard lk(e_->m);
    const Sonido* s = e_->oido();
    return s ? s->ruta : std::string();
}

}  // namespace kel

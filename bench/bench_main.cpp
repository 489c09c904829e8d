// Figures to compare runs by: how late the real waits of a game end and
// what they cost the processor, how soon a sound starts and how late a
// waited one returns on SDL's dummy driver, and what a long game costs when
// it runs headless on the virtual clock, and what start-up's reads of a
// settings file at the size bound cost.
#include <time.h>

#include <QApplication>
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fake/fake_platform.h"
#include "fake/piloto.h"
#include "kelvaro.h"
#include "qt/qt_platform.h"
#include "qt/sdl_sound.h"
#include "settings/ini_store.h"

namespace {

using reloj = std::chrono::steady_clock;

double ms_entre(reloj::time_point a, reloj::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Sorts `v` and picks the value at quantile `q`.
double cuantil(std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * v.size()))];
}

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void esperas(int veces, double ms) {
    kel::PlataformaQt plataforma;
    kel::Kelvaro k(plataforma);
    std::vector<double> tarde;
    double pared = 0, cpu = 0;  // inside the waits only
    for (int i = 0; i < veces; ++i) {
        // Start on a fresh tick of the wait clock, so its deadline is exact.
        const auto tic = plataforma.reloj_ms();
        while (plataforma.reloj_ms() == tic) {}
        const double cpu0 = cpu_ms();
        const auto inicio = reloj::now();
        k.esperar(ms);
        const auto fin = reloj::now();
        cpu += cpu_ms() - cpu0;
        pared += ms_entre(inicio, fin);
        tarde.push_back(ms_entre(inicio, fin) - ms);
    }
    std::printf("waits: %d x %.0f ms, overshoot ms median %.2f p99 %.2f max %.2f, cpu %.1f %% of one core\n",
                veces, ms, cuantil(tarde, 0.5), cuantil(tarde, 0.99), cuantil(tarde, 1), 100 * cpu / pared);
}

// The length of a wave file in ms, as SDL reads it.
double duracion_ms(const std::string& ruta) {
    SDL_AudioSpec f{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(ruta.c_str(), &f, &buf, &len)) return 0;
    SDL_FreeWAV(buf);
    return 1000.0 * len / (SDL_AUDIO_BITSIZE(f.format) / 8 * f.channels) / f.freq;
}

// The game's own sounds, played at random moments against the mixer's beat:
// how long from a call to the first sample leaving the mixer, and how long
// after its end (its first sample plus its length) a waited (mode 2) call
// returns.
void sonidos(int veces) {
    const std::string carpeta = QCoreApplication::applicationDirPath().toStdString() + "/";
    const std::string gota = carpeta + "ZT-Ps1.Dat";
    const std::string aviso = carpeta + "ZT-Qbl4.Dat";
    const double dura_aviso = duracion_ms(aviso);
    kel::SdlSonido s;
    s.sonar(aviso, 3);  // opens the device and loads both outside the figures
    s.sonar(gota, 3);
    std::mt19937 azar(7);
    const auto al_azar = [&] {
        std::this_thread::sleep_for(std::chrono::microseconds(azar() % 30'000));
    };
    std::vector<double> inicio, tarde;
    for (int i = 0; i < veces; ++i) {
        al_azar();
        const auto t0 = reloj::now();
        s.sonar(gota, 3);
        while (!s.empezo() && ms_entre(t0, reloj::now()) < 1000)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (s.empezo()) inicio.push_back(ms_entre(t0, *s.empezo()));
    }
    for (int i = 0; i < veces / 2; ++i) {
        al_azar();
        s.sonar(aviso, 2);
        const auto fin = reloj::now();
        if (s.empezo()) tarde.push_back(ms_entre(*s.empezo(), fin) - dura_aviso);
    }
    if (inicio.empty() || tarde.empty()) {
        std::printf("sound: no audio device\n");
        return;
    }
    std::printf("sound start: %zu plays, ms to the first sample median %.2f p99 %.2f max %.2f\n",
                inicio.size(), cuantil(inicio, 0.5), cuantil(inicio, 0.99), cuantil(inicio, 1));
    std::printf("sound end: %zu waited plays, ms late median %.2f p99 %.2f max %.2f\n", tarde.size(),
                cuantil(tarde, 0.5), cuantil(tarde, 0.99), cuantil(tarde, 1));
}

void partida(double puntos) {
    kel::prueba::FakePlataforma f;
    f.ajustes.emplace("General/Viewed", "1");
    kel::Kelvaro k(f);
    kel::prueba::Piloto piloto(k, f);
    k.entrar([&] { k.Form_Load(); });
    int sonidos_punto = 0;
    f.al_sonar = [&](const kel::prueba::FakePlataforma::Sonido& s) { sonidos_punto += s.archivo == "zt-pst1.dat"; };
    const double cpu0 = cpu_ms();
    piloto.armar();
    piloto.jugar(puntos);
    k.entrar([&] { k.Run_game_KEL(); });
    std::printf("headless game: %d points, cpu %.1f ms\n", sonidos_punto, cpu_ms() - cpu0);
}

// Start-up's six reads, then one write, of files of 4 MiB made of one kind
// of line each: the most lines a file can have, and lines without '=' or ']'.
void ajustes() {
    char plantilla[] = "/tmp/kel-bench-XXXXXX";
    if (!mkdtemp(plantilla)) return;
    const std::string ruta = std::string(plantilla) + "/ZT-Kelv.ini";
    for (const auto& [que, linea] : {std::pair{"blank", "\n"}, std::pair{"x", "x\n"}, std::pair{"[", "[\n"}}) {
        std::string texto;
        while (texto.size() + 40 < static_cast<std::size_t>(kel::AlmacenIni::kMaximo) - 40) texto += linea;
        texto += "[HiScores]\nGameA=5\n";
        if (std::FILE* f = std::fopen(ruta.c_str(), "wb")) {
            std::fwrite(texto.data(), 1, texto.size(), f);
            std::fclose(f);
        }
        kel::AlmacenIni ini(ruta);
        const auto t0 = reloj::now();
        for (const char* k : {"GameA", "Use DirectionKeys", "Hora", "Minuto", "Brightness", "Viewed"}) ini.leer("HiScores", k);
        const auto t1 = reloj::now();
        ini.escribir("General", "Viewed", "1");
        std::printf("settings of 4 MiB of %s lines: six reads %.1f ms, one write %.1f ms\n", que, ms_entre(t0, t1),
                    ms_entre(t1, reloj::now()));
    }
    std::remove(ruta.c_str());
    std::remove((ruta + ".lock").c_str());
    ::rmdir(plantilla);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    const int veces = argc > 1 ? std::atoi(argv[1]) : 200;
    esperas(veces, 220);
    sonidos(veces);
    partida(1000);
    ajustes();
    return 0;
}

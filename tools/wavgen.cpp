// Synthesises the handheld's six sounds: piezo-like square-wave beeps,
// written as 16-bit mono PCM wave files into each folder named on the
// command line.
//
//   wavgen FOLDER [FOLDER...]
//
// The output is the same on every run, so the build may compare it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kFrecuencia = 22050;
// Harmonics above this are left out: a square with softened edges, the way a
// small speaker behind a plastic case sounds, and no aliasing.
constexpr double kTecho = 9000.0;

// One stretch of tone: a glide from `desde` to `hasta` Hz, with an optional
// warble (a fast vibrato that turns a tone into a buzz).
struct Nota {
    double ms;
    double desde;
    double hasta;
    double volumen = 1.0;
    double trino_hz = 0.0;     // warble rate
    double trino_prof = 0.0;   // warble depth, as a fraction of the pitch
    double pausa_ms = 0.0;     // silence after the note, to part the notes
};

struct Sonido {
    const char* nombre;
    double volumen;  // peak, as a fraction of full scale
    std::vector<Nota> notas;
};

// Band-limited square: odd harmonics, tapered smoothly towards the ceiling
// so the edges are soft and a glide does not make harmonics pop in and out.
double cuadrada(double fase, double hz) {
    double suma = 0.0;
    for (int k = 1; k * hz < kTecho; k += 2) {
        const double peso = std::cos(std::numbers::pi / 2 * k * hz / kTecho);
        suma += std::sin(k * fase) / k * peso;
    }
    return suma;
}

// A raised-cosine ramp of `n` samples: 0 at i = 0, 1 at i = n.
double rampa(std::size_t i, std::size_t n) {
    if (n == 0 || i >= n) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / n);
}

std::vector<double> sintetizar(const Sonido& s) {
    std::vector<double> out;
    double fase = 0.0;  // carried across notes so a pitch change does not click
    const std::size_t entrada = kFrecuencia * 2 / 1000;  // 2 ms
    const std::size_t salida = kFrecuencia * 4 / 1000;   // 4 ms
    for (const Nota& n : s.notas) {
        const auto muestras = static_cast<std::size_t>(n.ms * kFrecuencia / 1000.0);
        for (std::size_t i = 0; i < muestras; ++i) {
            const double t = static_cast<double>(i) / muestras;
            // Exponential glide: falls and rises sound even to the ear.
            double hz = n.desde * std::pow(n.hasta / n.desde, t);
            if (n.trino_hz > 0.0) {
                const double seg = static_cast<double>(i) / kFrecuencia;
                hz *= 1.0 + n.trino_prof * (std::sin(2.0 * std::numbers::pi * n.trino_hz * seg) > 0 ? 1 : -1);
            }
            fase += 2.0 * std::numbers::pi * hz / kFrecuencia;
            if (fase > 2.0 * std::numbers::pi) fase -= 2.0 * std::numbers::pi;
            const double env = rampa(i, entrada) * rampa(muestras - 1 - i, salida);
            out.push_back(cuadrada(fase, hz) * env * n.volumen);
        }
        out.resize(out.size() + static_cast<std::size_t>(n.pausa_ms * kFrecuencia / 1000.0), 0.0);
    }
    // Gibbs overshoot aside, the square's peak is 1: scale to the wanted peak.
    double pico = 0.0;
    for (double v : out) pico = std::max(pico, std::abs(v));
    if (pico > 0.0)
        for (double& v : out) v *= s.volumen / pico;
    return out;
}

void poner16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(v & 0xff);
    b.push_back(v >> 8);
}
void poner32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
}
void poner_texto(std::vector<unsigned char>& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

std::vector<unsigned char> wav(const std::vector<double>& muestras) {
    const auto datos = static_cast<std::uint32_t>(muestras.size() * 2);
    std::vector<unsigned char> b;
    poner_texto(b, "RIFF");
    poner32(b, 36 + datos);
    poner_texto(b, "WAVE");
    poner_texto(b, "fmt ");
    poner32(b, 16);
    poner16(b, 1);  // PCM
    poner16(b, 1);  // mono
    poner32(b, kFrecuencia);
    poner32(b, kFrecuencia * 2);
    poner16(b, 2);
    poner16(b, 16);
    poner_texto(b, "data");
    poner32(b, datos);
    for (double v : muestras) {
        const long m = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        poner16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(m)));
    }
    return b;
}

std::vector<Sonido> sonidos() {
    return {
        // Drop ticks: one short blip per column, a falling triad A-F#-D
        // from the left column to the right.
        {"ZT-Ps1.Dat", 0.30, {{30, 1760, 1760}}},
        {"ZT-Ps2.Dat", 0.30, {{30, 1175, 1175}}},  // column 3
        {"ZT-Ps3.Dat", 0.30, {{30, 1480, 1480}}},  // column 2
        // Point: a bright two-tone beep going up a fourth.
        {"ZT-Pst1.Dat", 0.38, {{36, 2093, 2093, 1.0, 0, 0, 4}, {40, 2794, 2794}}},
        // Miss: a falling buzz with a warble, low and long enough to sting.
        {"ZT-Pse1.Dat", 0.32, {{600, 700, 175, 1.0, 28, 0.06}}},
        // Misses cleared: a quick rising arpeggio.
        {"ZT-Qbl4.Dat", 0.38,
         {{28, 1047, 1047, 1.0, 0, 0, 3},
          {28, 1319, 1319, 1.0, 0, 0, 3},
          {28, 1568, 1568, 1.0, 0, 0, 3},
          {40, 2093, 2093}}},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [FOLDER...]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    for (const Sonido& s : sonidos()) {
        const std::vector<unsigned char> bytes = wav(sintetizar(s));
        for (int a = 1; a < argc; ++a) {
            std::error_code ec;
            fs::create_directories(argv[a], ec);
            const fs::path destino = fs::path(argv[a]) / s.nombre;
            // Write aside and rename, so a running game never reads half a file.
            const fs::path temporal = fs::path(destino).concat(".tmp");
            {
                std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
                f.write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()));
                if (!f) {
                    std::fprintf(stderr, "wavgen: cannot write %s\n", temporal.string().c_str());
                    return 1;
                }
            }
            fs::rename(temporal, destino, ec);
            if (ec) {
                std::fprintf(stderr, "wavgen: cannot write %s: %s\n", destino.string().c_str(),
                             ec.message().c_str());
                return 1;
            }
        }
    }
    return 0;
}

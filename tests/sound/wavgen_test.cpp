// The generated sounds, read back the way the player reads them.

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One file the generator must produce, with the range its length in milliseconds must fall within.
struct Esperado {
    const char* nombre;
    int min_ms, max_ms;
};

const Esperado kSonidos[] = {
    {"ZT-Ps1.Dat", 25, 35},   {"ZT-Ps2.Dat", 25, 35},    {"ZT-Ps3.Dat", 25, 35},
    {"ZT-Pst1.Dat", 60, 90},  {"ZT-Pse1.Dat", 500, 700}, {"ZT-Qbl4.Dat", 100, 150},
};

struct Leido {
    int frecuencia = 0;
    std::vector<std::int16_t> muestras;
};

// Read with SDL; fails the test unless it is 16-bit mono PCM.
Leido leer(const fs::path& p) {
    Leido r;
    SDL_AudioSpec fmt{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // On a load failure the test records a failure and gets back an empty result with frecuencia
    // 0, so the caller's ASSERT_GT stops that file.
    if (SDL_LoadWAV(p.string().c_str(), &fmt, &buf, &len) == nullptr) {
        ADD_FAILURE() << p << ": " << SDL_GetError();
        return r;
    }
    EXPECT_EQ(fmt.format, AUDIO_S16LSB) << p;
    EXPECT_EQ(fmt.channels, 1) << p;
    r.frecuencia = fmt.freq;
    // Each sample is two bytes, so an odd trailing byte, if any, is dropped.
    r.muestras.resize(len / 2);
    std::memcpy(r.muestras.data(), buf, r.muestras.size() * 2);
    SDL_FreeWAV(buf);
    return r;
}

// Reads the whole file as raw bytes, so two files can be compared exactly.
std::string bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class Generador : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test runs from sharing a folder, and remove_all clears
        // anything left behind.
        carpeta_ = fs::temp_directory_path() / ("kel_wavgen_" + std::to_string(::getpid()));
        fs::remove_all(carpeta_);
        // Both paths are quoted so spaces survive the shell; a nonzero exit aborts the test before
        // any file is read.
        const std::string orden = std::string("\"") + KEL_WAVGEN + "\" \"" + carpeta_.string() + "\"";
        ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
    }
    void TearDown() override { fs::remove_all(carpeta_); }
    fs::path carpeta_;
};

TEST_F(Generador, WritesSixShortSoftWaves) {
    for (const Esperado& e : kSonidos) {
        SCOPED_TRACE(e.nombre);
        const Leido w = leer(carpeta_ / e.nombre);
        ASSERT_GT(w.frecuencia, 8000);
        // For example, 661 samples at 22050 Hz give about 29.98 ms, inside a 25 to 35 ms window.
        const double ms = 1000.0 * w.muestras.size() / w.frecuencia;
        EXPECT_GE(ms, e.min_ms);
        EXPECT_LE(ms, e.max_ms);
        int pico = 0;
        // Widening to int first keeps std::abs of -32768 from overflowing.
        for (std::int16_t m : w.muestras) pico = std::max(pico, std::abs(int{m}));
        // Heard, but moderate and never clipped.
        EXPECT_GT(pico, 32767 * 15 / 100);
        // Integer arithmetic gives a peak window of 4915 to 19660.
        EXPECT_LT(pico, 32767 * 60 / 100);
        // Fades at both ends: no click when it starts or stops.
        ASSERT_FALSE(w.muestras.empty());
        // The first and last samples must stay under 5% of the file's own peak.
        EXPECT_LT(std::abs(int{w.muestras.front()}), pico / 20);
        EXPECT_LT(std::abs(int{w.muestras.back()}), pico / 20);
    }
}

TEST_F(Generador, DropTicksHaveThreeDifferentPitches) {
    // Rising zero crossings per second stand in for the pitch.
    std::set<long> tonos;
    for (const char* n : {"ZT-Ps1.Dat", "ZT-Ps2.Dat", "ZT-Ps3.Dat"}) {
        const Leido w = leer(carpeta_ / n);
        int cruces = 0;
        for (std::size_t i = 1; i < w.muestras.size(); ++i)
            cruces += w.muestras[i - 1] < 0 && w.muestras[i] >= 0;
        // For example, 53 rising crossings over 661 samples at 22050 Hz round to 1768 Hz.
        const long hz = std::lround(cruces * double(w.frecuencia) / w.muestras.size());
        // Each pitch must differ by more than 100 Hz from every pitch already seen.
        for (long otro : tonos) EXPECT_GT(std::abs(hz - otro), 100) << n;
        tonos.insert(hz);
    }
}

TEST_F(Generador, TheBuildPutsTheSameFilesInBothDataFolders) {
    for (const char* carpeta : {KEL_DATOS, KEL_DATOS_DESARROLLO}) {
        for (const Esperado& e : kSonidos) {
            // The exact case on disk matters to anyone who looks them up by it.
            const fs::path p = fs::path(carpeta) / e.nombre;
            ASSERT_TRUE(fs::is_regular_file(p)) << p;
            // This passes only if the generator writes the same bytes on every run.
            EXPECT_EQ(bytes(p), bytes(carpeta_ / e.nombre)) << p;
        }
    }
}

}  // namespace

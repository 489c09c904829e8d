// The SDL player on the dummy driver, which paces its callback in real time:
// blocking is checked by the clock, with room for a loaded machine.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "qt/sdl_sound.h"

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

namespace {

// The tests pass these three values as the mode argument of sonar() and check each one only by how
// long the call takes and by what en_curso() reports afterwards.
constexpr int kEspera = 2;        // play, return at the end
constexpr int kSinEspera = 3;     // start, return at once
constexpr int kSiCalla = 0x13;    // start only if nothing plays

// Appends the lowest `bytes` bytes of v, least significant first, which is the byte order wave
// headers use. For example, v = 16 with bytes = 4 appends 0x10 0 0 0.
void poner(std::string& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A PCM wave file holding a plain square tone.
std::string wav(int ms, int frecuencia = 22050, int canales = 1, int bits = 16) {
    // Frames are rate times milliseconds over 1000. For example, 22050 Hz for 400 ms gives 8820
    // frames. The product is taken in 64 bits so it cannot overflow int.
    const std::uint32_t cuadros = static_cast<std::uint32_t>(std::int64_t{frecuencia} * ms / 1000);
    // Bytes per frame: stereo at 16 bits gives 4, and mono at 8 bits gives 1.
    const std::uint32_t bloque = static_cast<std::uint32_t>(canales * bits / 8);
    std::string b = "RIFF";
    // The RIFF size counts everything after its own 8 bytes. That is the 36 header bytes that
    // follow plus the samples.
    poner(b, 36 + cuadros * bloque, 4);
    b += "WAVEfmt ";
    poner(b, 16, 4);
    poner(b, 1, 2);
    poner(b, static_cast<std::uint32_t>(canales), 2);
    poner(b, static_cast<std::uint32_t>(frecuencia), 4);
    // The byte rate, which is rate times frame size. For example, 44100 Hz stereo 16-bit gives
    // 176400.
    poner(b, static_cast<std::uint32_t>(frecuencia) * bloque, 4);
    poner(b, bloque, 2);
    poner(b, static_cast<std::uint32_t>(bits), 2);
    b += "data";
    // The data chunk size sits at byte offset 40. declarando() and the no-samples case overwrite
    // it there.
    poner(b, cuadros * bloque, 4);
    for (std::uint32_t i = 0; i < cuadros; ++i) {
        // i*880/rate counts half periods of a 440 Hz tone, so the level flips about every 25
        // frames at 22050 Hz.
        const bool alto = (i * 880 / static_cast<std::uint32_t>(frecuencia)) % 2 == 0;
        for (int c = 0; c < canales; ++c) {
            // 8-bit samples are unsigned around 128, while 16-bit ones are signed. Casting -6000
            // to uint16 keeps its two's complement bytes.
            if (bits == 8)
                poner(b, alto ? 160 : 96, 1);
            else
                poner(b, static_cast<std::uint16_t>(alto ? 6000 : -6000), 2);
        }
    }
    return b;
}

// The same file with its data chunk claiming `bytes`, whatever it holds.
std::string declarando(std::string w, std::uint32_t bytes) {
    // Only the data size at bytes 40 to 43 changes. The RIFF size at byte 4 still matches the real
    // contents.
    for (int i = 0; i < 4; ++i) w[40 + i] = static_cast<char>((bytes >> (8 * i)) & 0xff);
    return w;
}

double ms_desde(Reloj::time_point t0) {
    return std::chrono::duration<double, std::milli>(Reloj::now() - t0).count();
}

class Reproductor : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver needs no sound hardware. TearDown sets it again because one test
        // switches to a driver that does not exist, and the environment outlives each test.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The folder name includes the process id and the test name, so concurrent runs and
        // different tests never share files. Any leftover folder of the same name is removed
        // first.
        carpeta_ = fs::temp_directory_path() /
                   ("kel_sonido_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(carpeta_);
        fs::create_directories(carpeta_);
    }
    void TearDown() override {
        fs::remove_all(carpeta_);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::string archivo(const std::string& nombre, const std::string& contenido) {
        const fs::path p = carpeta_ / nombre;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(p, std::ios::binary) << contenido;
        return p.string();
    }

    // Time one call of sonar().
    static double cronometrar(kel::SdlSonido& s, const std::string& ruta, int modo) {
        const auto t0 = Reloj::now();
        s.sonar(ruta, modo);
        return ms_desde(t0);
    }

    // Wait until nothing plays; false if that takes longer than `limite_ms`.
    static bool hasta_que_calle(const kel::SdlSonido& s, int limite_ms) {
        const auto t0 = Reloj::now();
        // Polls every 5 ms. An empty en_curso() means nothing is playing.
        while (!s.en_curso().empty()) {
            if (ms_desde(t0) > limite_ms) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    fs::path carpeta_;
};

TEST_F(Reproductor, BlockingModeLastsAsLongAsTheSound) {
    struct Caso {
        const char* en_disco;
        const char* pedido;
        int ms, frecuencia, canales, bits;
    };
    // Other rates and layouts are converted without changing the length,
    // and the name is found whatever its case.
    const Caso casos[] = {
        {"tono.wav", "tono.wav", 400, 22050, 1, 16},
        {"ZT-Mezcla.Dat", "zt-mezcla.dat", 300, 44100, 2, 16},
        {"Ocho.WAV", "OCHO.wav", 350, 11025, 1, 8},
    };
    kel::SdlSonido s;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.en_disco);
        archivo(c.en_disco, wav(c.ms, c.frecuencia, c.canales, c.bits));
        // The requested name differs in case from the one on disk, and the player still has to
        // find it.
        const double ms = cronometrar(s, (carpeta_ / c.pedido).string(), kEspera);
        // The call may end up to 40 ms early or up to 400 ms late. The late allowance covers a
        // loaded machine.
        EXPECT_GE(ms, c.ms - 40);
        EXPECT_LE(ms, c.ms + 400);
        // Once a blocking call returns, nothing should still be playing.
        EXPECT_EQ(s.en_curso(), "");
    }
}

TEST_F(Reproductor, NonBlockingModeStartsAndReturnsStoppingWhatPlays) {
    const std::string a = archivo("a.wav", wav(800));
    const std::string b = archivo("b.wav", wav(300));
    kel::SdlSonido s;
    // Starting an 800 ms sound must return in under 150 ms.
    EXPECT_LT(cronometrar(s, a, kSinEspera), 150);
    EXPECT_EQ(s.en_curso(), a);
    EXPECT_LT(cronometrar(s, b, kSinEspera), 150);
    EXPECT_EQ(s.en_curso(), b);
    // It stops by itself, at the end of b rather than of a.
    EXPECT_TRUE(hasta_que_calle(s, 300 + 450));
}

TEST_F(Reproductor, BlockingModeCutsShortWhatPlays) {
    const std::string largo = archivo("largo.wav", wav(1500));
    const std::string corto = archivo("corto.wav", wav(200));
    kel::SdlSonido s;
    s.sonar(largo, kSinEspera);
    // The 1500 ms sound is still playing. The call returning after about 200 ms, rather than 1700,
    // shows the long sound was cut off instead of waited for.
    const double ms = cronometrar(s, corto, kEspera);
    EXPECT_GE(ms, 200 - 40);
    EXPECT_LE(ms, 200 + 400);
    EXPECT_EQ(s.en_curso(), "");
}

TEST_F(Reproductor, NoInterruptModePlaysOnlyIntoSilence) {
    const std::string a = archivo("a.wav", wav(500));
    const std::string b = archivo("b.wav", wav(200));
    kel::SdlSonido s;
    EXPECT_LT(cronometrar(s, a, kSiCalla), 150);
    EXPECT_EQ(s.en_curso(), a);
    // Neither played nor kept for later.
    EXPECT_LT(cronometrar(s, b, kSiCalla), 150);
    EXPECT_EQ(s.en_curso(), a);
    // Waits for the 500 ms sound to end, with 450 ms of slack.
    ASSERT_TRUE(hasta_que_calle(s, 500 + 450));
    EXPECT_LT(cronometrar(s, b, kSiCalla), 150);
    EXPECT_EQ(s.en_curso(), b);
}

TEST_F(Reproductor, UnplayableFilesAreSilentAndDoNotBlock) {
    const std::string bueno = wav(300);
    struct Caso {
        const char* nombre;
        bool existe;
        std::string contenido;
    };
    // Keeps only the 44-byte header and zeroes its data size, giving a valid header with no
    // samples.
    std::string sin_datos = bueno.substr(0, 44);
    sin_datos[40] = sin_datos[41] = sin_datos[42] = sin_datos[43] = 0;
    std::string formato_raro = bueno;
    // Byte 20 is the format tag, which wav() sets to 1 for PCM.
    formato_raro[20] = 0x55;  // an unknown encoding
    const Caso casos[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"text", true, "this is not a wave file at all\n"},
        {"truncated header", true, bueno.substr(0, 20)},
        {"no samples", true, sin_datos},
        {"unknown encoding", true, formato_raro},
    };
    // A 2 s sound is started before each call, which shows that a failing call still stops
    // whatever was playing.
    const std::string fondo = archivo("fondo.wav", wav(2000));
    kel::SdlSonido s;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string ruta = (carpeta_ / (std::string(c.nombre) + ".wav")).string();
        if (c.existe) archivo(std::string(c.nombre) + ".wav", c.contenido);
        // Each bad file is tried in both modes. A blocking call on it must also return within 200
        // ms.
        for (int modo : {kEspera, kSinEspera}) {
            s.sonar(fondo, kSinEspera);
            EXPECT_LT(cronometrar(s, ruta, modo), 200);
            // What played was stopped, as by any call that may interrupt.
            EXPECT_EQ(s.en_curso(), "");
        }
    }
}

TEST_F(Reproductor, FilesBeyondWhatASoundMayCostAreSilent) {
    struct Caso {
        const char* nombre;
        std::string contenido;
        std::uintmax_t tam;  // grown to this, with a hole; 0: as it is
        bool suena;
    };
    // Over 4 MiB, with samples under it that last 5.4 s: its size alone rules it out.
    const std::uint32_t muestras = (4u << 20) - 4096;
    // The cases mark the limits: 4 kHz and 192 kHz play but 1 Hz and 384 kHz do not, and 10 s
    // plays but 11 s does not.
    const Caso casos[] = {
        {"one hertz", wav(4000, 1), 0, false},
        {"four kilohertz", wav(300, 4000, 1, 8), 0, true},
        {"192 kilohertz", wav(100, 192000), 0, true},
        {"384 kilohertz", wav(100, 384000), 0, false},
        {"ten seconds", wav(10000, 4000, 1, 8), 0, true},
        {"eleven seconds", wav(11000, 4000, 1, 8), 0, false},
        {"over four megabytes", declarando(wav(0, 192000, 2), muestras), (4u << 20) + 4096, false},
        {"claiming gigabytes", declarando(wav(300), 0xfffffff0u), 0, false},
    };
    kel::SdlSonido s;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string ruta = archivo(std::string(c.nombre) + ".wav", c.contenido);
        // Growing the file leaves a zero-filled hole, so it passes 4 MiB without the test writing
        // that much.
        if (c.tam) fs::resize_file(ruta, c.tam);
        // Rejected files must also return quickly, so they cannot be read or decoded at length
        // first.
        EXPECT_LT(cronometrar(s, ruta, kSinEspera), 200);
        EXPECT_EQ(s.en_curso(), c.suena ? ruta : "");
    }
}

TEST_F(Reproductor, EachFileIsLookedForAndReadOnceForTheRun) {
    const std::string tono = archivo("Tono.wav", wav(1000));
    const std::string malo = archivo("malo.wav", "not a wave file");
    // Requested in a different case from "Tono.wav" on disk. en_curso() then reports the path
    // actually found.
    const std::string pedido = (carpeta_ / "tono.WAV").string();
    kel::SdlSonido s;
    s.sonar(pedido, kSinEspera);
    EXPECT_EQ(s.en_curso(), tono);
    s.sonar(malo, kSinEspera);
    EXPECT_EQ(s.en_curso(), "");
    // What the disk holds now makes no difference.
    fs::remove(tono);
    // malo.wav is now a valid wave and Tono.wav is gone. The results stay the same, so the first
    // lookup and read of each file is what counts.
    archivo("malo.wav", wav(1000));
    s.sonar(pedido, kSinEspera);
    EXPECT_EQ(s.en_curso(), tono);
    s.sonar(malo, kSinEspera);
    EXPECT_EQ(s.en_curso(), "");
}

TEST_F(Reproductor, AFolderWithTheNameIsNotPlayed) {
    // A folder whose name matches the request apart from case must not be taken for the sound
    // file.
    fs::create_directories(carpeta_ / "Carpeta.wav");
    kel::SdlSonido s;
    EXPECT_LT(cronometrar(s, (carpeta_ / "carpeta.wav").string(), kEspera), 200);
    EXPECT_EQ(s.en_curso(), "");
}

TEST_F(Reproductor, WithoutAnAudioDeviceEveryModeReturnsAtOnce) {
    // The device cannot be opened with this driver. TearDown restores the dummy one.
    setenv("SDL_AUDIODRIVER", "kel_no_such_driver", 1);
    const std::string a = archivo("a.wav", wav(700));
    kel::SdlSonido s;
    // The blocking mode runs again at the end, so a retry after the failure must also return at
    // once.
    for (int modo : {kEspera, kSinEspera, kSiCalla, kEspera}) {
        EXPECT_LT(cronometrar(s, a, modo), 250) << "mode " << modo;
        EXPECT_EQ(s.en_curso(), "");
    }
}

TEST_F(Reproductor, DestroyingWhilePlayingDoesNotHang) {
    const std::string a = archivo("a.wav", wav(3000));
    const auto t0 = Reloj::now();
    {
        kel::SdlSonido s;
        s.sonar(a, kSinEspera);
        EXPECT_EQ(s.en_curso(), a);
    }
    // The player is destroyed at the closing brace while a 3 s sound plays, and this must take
    // under a second.
    EXPECT_LT(ms_desde(t0), 1000);
    // And a new player after it works.
    kel::SdlSonido otro;
    const std::string b = archivo("b.wav", wav(200));
    // A second player created after the first one's destruction must still play for the full
    // length of its sound.
    const double ms = cronometrar(otro, b, kEspera);
    EXPECT_GE(ms, 200 - 40);
    EXPECT_LE(ms, 200 + 400);
}

}  // namespace

// The sound player: wave files through SDL's audio, one sound at a time,
// with the flags of the old Windows call the routines were written for
// (1 asynchronous, 2 no default sound, 0x10 do not interrupt).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace kel {

class SdlSonido {
public:
    // Cheap: the audio device opens at the first sonar().
    SdlSonido();
    ~SdlSonido();
    SdlSonido(const SdlSonido&) = delete;
    SdlSonido& operator=(const SdlSonido&) = delete;

    // 2: stop what plays, play the file and return when it has been heard.
    // 3: stop what plays, start the file and return at once.
    // 0x13: while a sound plays, do nothing; otherwise as 3.
    // The name is looked up ignoring letter case. Any failure is silence;
    // an empty name only stops what plays. Call from one thread only.
    void sonar(const std::string& ruta, int modo);

    // The path of the sound still being heard, or the empty text.
    std::string en_curso() const;

    // When the first sample of the latest sound started left the mixer, once
    // it has: what the benchmark times a start by.
    std::optional<std::chrono::steady_clock::time_point> empezo() const;

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

}  // namespace kel

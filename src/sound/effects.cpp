// The sound effects: one wave file each, played in one of three modes.
#include "kelvaro.h"

namespace kel {

namespace {
constexpr int esperar_fin = 2;      // stop what plays, play, return at the end
constexpr int sin_esperar = 3;      // stop what plays, start, return
constexpr int sin_cortar = 0x13;    // start only when nothing plays
}  // namespace

void Kelvaro::sonido(const char* archivo, int modo) {
    st.snd_flags = modo;
    const std::string ruta = st.dir_datos + archivo;
    st.sonido_en_curso = 1;
    pf.sonar(ruta, modo);
    st.sonido_en_curso = 0;
}

// Column 2 plays the file numbered 3 and column 3 the one numbered 2.
void Kelvaro::snd_gota1() { sonido("ZT-ps1.dat", sin_cortar); }
void Kelvaro::snd_gota2() { sonido("ZT-ps3.dat", sin_cortar); }
void Kelvaro::snd_gota3() { sonido("ZT-ps2.dat", sin_cortar); }
void Kelvaro::snd_point() { sonido("zt-pst1.DAT", sin_esperar); }
void Kelvaro::snd_point_wait() { sonido("ZT-pst1.dat", esperar_fin); }
void Kelvaro::snd_clear_miss() { sonido("zt-qbl4.DAT", esperar_fin); }

void Kelvaro::snd_perder_vida() {
    // A move pressed just before or during the 40 ms is still handled; one
    // pressed during the sound or the 900 ms pause finds sonido_en_curso set.
    despachar();
    pausa(40);
    despachar();
    despachar();
    st.snd_flags = esperar_fin;
    const std::string ruta = st.dir_datos + "zt-pse1.DAT";
    st.sonido_en_curso = 1;
    pf.sonar(ruta, esperar_fin);
    despachar();
    pf.pausa_hasta(pf.reloj_ms() + 900);  // its own start, not t_inicio
    despachar();
    st.sonido_en_curso = 0;
    despachar();
}

}  // namespace kel

// The one door between the handheld and the outside world. The core reaches
// clocks, window events, sounds, dialogs, settings and chance only through
// this interface; the Qt layer implements it for real, the tests with a
// virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kel {

struct Segmento;

enum class Icono { ninguno, critico, pregunta, exclamacion, informacion };
enum class Botones { ok, si_no };
enum class Respuesta { ok, si, no };

// A standard message box. Line breaks are written the old way: LF CR,
// and LF CR CR or LF CR LF for a break followed by an empty line.
struct Mensaje {
    std::string texto;
    std::string titulo;
    Icono icono = Icono::ninguno;
    Botones botones = Botones::ok;
    Respuesta defecto = Respuesta::ok;
};

struct HoraDelDia {
    int h = 0, m = 0, s = 0, ms = 0;
};

// One item of a pop-up menu; a caption "-" is a separator line.
struct ItemMenu {
    std::string caption;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
};

class kelabout;

// The primary screen: its size in pixels, its colour depth in bits per pixel
// and its twips per pixel (1440 / logical dots per inch) across and down.
struct Monitor {
    int ancho = 0, alto = 0;
    int bits = 0;
    double twips_x = 0, twips_y = 0;
};

class Plataforma {
public:
    virtual ~Plataforma() = default;

    // The wait clock: monotonic whole milliseconds; never jumps or wraps.
    virtual std::int64_t reloj_ms() = 0;
    // The local time of day.
    virtual HoraDelDia hora_del_dia() = 0;

    // Run every pending window event (input, paint, timers) through its
    // handler once, then return.
    virtual void despachar() = 0;
    // Sleep until a window event arrives (and handle what arrived) or the
    // wait clock reaches `hasta`; a negative `hasta` means no deadline.
    virtual void esperar_evento(std::int64_t hasta) = 0;
    // Blocking pause: let nothing through until the wait clock reaches `hasta`.
    virtual void pausa_hasta(std::int64_t hasta) = 0;

    // Play a wave file: mode 2 stops what plays, plays and returns at the end;
    // 3 stops what plays, starts and returns; 0x13 plays nothing while a sound
    // plays. Any failure is silence.
    virtual void sonar(const std::string& ruta, int modo) = 0;

    virtual Respuesta mensaje(const Mensaje& m) = 0;
    // A message's text on standard error after the program's name, its line
    // breaks made plain: for what must be read even when no box can be drawn.
    virtual void avisar_en_consola(const std::string& texto) = 0;

    // The per-user settings store: text under section and key; a missing
    // entry reads as the empty text. A write says whether it was stored.
    virtual std::string leer_ajuste(const std::string& seccion, const std::string& clave) = 0;
    virtual bool escribir_ajuste(const std::string& seccion, const std::string& clave,
                                 const std::string& valor) = 0;
    // The same, only when `condicion` accepts the entry's text as it stands in
    // the store at the moment of writing (read again there, with no other
    // copy of the program writing in between); false when it refuses.
    virtual bool escribir_ajuste_si(const std::string& seccion, const std::string& clave,
                                    const std::string& valor,
                                    const std::function<bool(const std::string& guardado)>& condicion) = 0;

    // Draw this segment now, without waiting for the next paint; the face
    // `marco` stands for everything on it.
    virtual void repintar_ya(const Segmento& s) = 0;

    // Where the program lies, and its command line (arguments joined by blanks).
    virtual std::string carpeta_programa() = 0;
    virtual std::string linea_comandos() = 0;

    // End the program. Every loop of the core sees terminando() and unwinds.
    virtual void terminar() = 0;
    virtual bool terminando() const = 0;

    // The periodic tick of the face, every 988 ms while it is on; each tick
    // calls `al_tic`. Switching it on while it runs changes nothing.
    virtual void tim_fuego(bool encendido) = 0;
    std::function<void()> al_tic;

    // A pop-up menu at a point of the main window's client area (twips);
    // returns the index of the chosen item, or -1 when none was chosen.
    virtual int menu_emergente(const std::vector<ItemMenu>& items, int x, int y) = 0;
    // The main window's outer top-left corner on the screen, in twips.
    virtual void posicion_ventana(int& left, int& top) = 0;
    // Shows the about box modally; returns when it has been closed.
    virtual void mostrar_acerca(kelabout& caja) = 0;
    // Hands an address to the desktop's default handler; failures are ignored.
    virtual void abrir_web(const std::string& url) = 0;

    // The standard one-line input box under the program's title, its field
    // empty; the text entered, or the empty text on Cancel.
    virtual std::string pedir_texto(const std::string& prompt) = 0;

    // The main window. Its title: an empty title takes the title bar away.
    virtual std::string titulo_ventana() = 0;
    virtual void poner_titulo_ventana(const std::string& titulo) = 0;
    // Its outer top edge on the screen and its outer size, in twips.
    virtual void poner_top_ventana(int top) = 0;
    virtual void poner_tamano_ventana(int ancho, int alto) = 0;
    // Neither minimised nor maximised.
    virtual bool ventana_normal() = 0;
    // The window follows the pointer until the button that pressed is let go.
    virtual void mover_ventana() = 0;

    // The pseudo-random generator: seeded once, uniform draws in [0, 1).
    virtual void sembrar(double semilla) = 0;
    virtual double azar() = 0;

    // What start-up checks before it sets anything up.
    virtual Monitor monitor() = 0;
    // The path of the regular file named like the last part of `ruta` in any
    // letter case (the folder taken as it is), or the empty text.
    virtual std::string buscar_archivo(const std::string& ruta) = 0;
    // The status the program ends with: set non-zero before terminar() when
    // it cannot run, so whoever started it sees a failure.
    int estado_salida = 0;
};

}  // namespace kel

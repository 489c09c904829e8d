// The keyboard as the handlers see it. A key's code is the key's own, not
// the character it types: Shift, Caps Lock and a layout whose digit row
// types symbols change nothing, and a key keeps the code it went down with
// until it is let go. On X11 a held key sends its release only when it is
// let go, however late its repeats reach us.
#pragma once

#include <memory>

class QKeyEvent;
struct xkb_context;
struct xkb_keymap;

namespace kel {

// The code of a key by its place on an X keyboard: the Latin letter (as its
// capital) or the digit it carries on the first level that has one, in
// `grupo` first, then in the map's other layouts; 0 when it carries neither.
int codigo_por_mapa(xkb_keymap* mapa, unsigned keycode, unsigned grupo);

// A keyboard map compiled from layout names as setxkbmap takes them ("us",
// "ru,us"), on a pc105 keyboard; null when they name none. The caller
// releases it with xkb_keymap_unref.
xkb_keymap* mapa_de_nombres(xkb_context* ctx, const char* distribuciones);

// The code for a Qt key alone, where no keyboard map is known: letters and
// digits as typed, Esc 27, Menu 93, arrows 37-40; 0 for the rest.
int codigo_por_tecla(const QKeyEvent& e);

// The character a key types for the handlers, 0 for none: with Alt or the
// logo key held a key is a shortcut and types nothing. AltGr types.
int caracter(const QKeyEvent& e);

class Teclado {
public:
    // On X11 ("xcb"): reads the keyboard's map, follows its changes, and
    // asks the server for a held key's release only on let-go. On Wayland:
    // the digit row by its place. `plataforma` is Qt's platform name, the
    // running one when null.
    explicit Teclado(const char* plataforma = nullptr);
    ~Teclado();
    Teclado(const Teclado&) = delete;
    Teclado& operator=(const Teclado&) = delete;

    // The key code of the keyboard handlers for this press or release, 0
    // for keys that work nothing. A key repeats and is let go as the key it
    // went down as, whatever layout or Num Lock came in between. The
    // keypad's arrows are the arrows; its digits are keys of their own.
    int codigo(const QKeyEvent& e);
    // A key let go in a box or the menu is up. So are the keys held as the
    // window loses the keyboard: their releases go to another program.
    void olvidar(const QKeyEvent& e);
    void olvidar_todas();
    // The server sends no release while a key repeats.
    bool repeticion_detectable() const;
    // Reads keys with this map instead, layouts named as for setxkbmap.
    void usar_mapa(const char* distribuciones);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace kel

// The handheld face and every liquid-crystal segment laid over it. The core
// only shows, hides and copies pictures here; the window paints from it.
#pragma once

#include <string>
#include <vector>

namespace kel {

enum class Clase {
    cara,     // the face picture `marco`
    imagen,   // a picture segment (a hot spot is one without a picture)
    caja,     // an opaque box; may hold picture segments of its own
    almacen,  // a hidden picture store or group: never shown
};

enum class Puntero { flecha, mano, cruz };

struct Segmento {
    std::string nombre;
    int indice = -1;  // -1: not part of an array
    Clase clase = Clase::imagen;
    Segmento* contenedor = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // twips, from the container's inner top-left
    bool visible = true;             // its own flag
    std::string imagen;              // artwork key of the current picture; empty: none
    std::string tooltip;
    Puntero puntero = Puntero::flecha;
    bool boton = false;  // a hot spot: takes the mouse though it draws nothing
};

// Seen: its own flag and the flags of all its containers are set.
bool visto(const Segmento& s);
// Make `destino` draw the picture of the store element `origen`.
void copiar(Segmento& destino, const Segmento& origen);
// Twips to whole pixels at the required 15 twips per pixel.
int px(int twips);
// The element's top-left in face pixels (containers' offsets added).
void posicion_px(const Segmento& s, int& x, int& y);

struct Pantalla {
    Pantalla();
    Pantalla(const Pantalla&) = delete;
    Pantalla& operator=(const Pantalla&) = delete;

    Segmento marco;
    // Picture stores and the group of figures that have no artwork
    Segmento Picture2, Picture4, brr, eses_kel;

    // Upper screen
    Segmento s_gota1[6], s_gota2[6], s_gota3[6];  // 1..4 on the face, 5 in eses_kel
    Segmento char_[8];                            // 0 in eses_kel, 1..7 boxes
    Segmento s_placa[6];                          // 3..5, inside char_(3..5)
    Segmento s_cizq, s_cder;
    Segmento fue[4];
    Segmento s_vidaar[4];
    Segmento s_missar;
    Segmento s_fuego;

    // Lower screen
    Segmento salp1, salp7;
    Segmento s_barri[4];
    Segmento s_tipo[2], s_mina[2];
    Segmento ampm, digit[4], points;
    Segmento s_vidaab[4];
    Segmento s_missab;

    // Hot spots
    Segmento bot_func_a, bot_func_b, bot_func_t, bot_fino_1, bot_fino_2;
    Segmento bot_left, bot_right, bot_menu, Image1;

    // Store elements
    Segmento i_digi[12], i_ampm[2], i_placas[4], i_fuego[1], i_bombe[5];
    Segmento i_botfunc[2], i_botfino[2], i_botrojo[2];

    // Elements that are never seen
    Segmento tipo[22], tip_bal[3], muerto[7], sgame[3], angel[4];
    Segmento miss, bombero, ank;
    // The brightness button of the window and its two pictures
    Segmento sol, i_sol[2];

    // Everything on the face that can be seen, bottom to top; the segments
    // inside a box follow it directly.
    std::vector<Segmento*> orden;
    std::vector<Segmento*> todos;

    // Blanks both screens.
    void do_blanc();

private:
    Segmento& def(Segmento& s, const char* nombre, int indice, Clase clase, Segmento* contenedor,
                  int x, int y, int w, int h, bool visible, const char* imagen = "");
};

}  // namespace kel

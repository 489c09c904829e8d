#include "screen/segmentos.h"

#include <cmath>
#include <string>

namespace kel {

// Every flag on the chain counts. Picture2 is defined hidden, so its stores, such as i_digi, are
// never seen whatever their own flags say.
bool visto(const Segmento& s) {
    for (const Segmento* e = &s; e; e = e->contenedor)
        if (!e->visible) return false;
    return true;
}

// Only the artwork key moves: the destination keeps its own place, size and flag, so digit[1]
// shows i_digi[k]'s picture at its own position.
void copiar(Segmento& destino, const Segmento& origen) { destino.imagen = origen.imagen; }

// std::lround rounds to the nearest pixel, halves away from zero: 2670 gives 178, 2840 (189.33)
// gives 189, -160 (-10.67) gives -11.
int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

// Stops before the face, so marco's own 60, 60 is never added. Each offset is rounded on its own:
// s_placa[3] in char_[3] gives x = 156 + -6 = 150 and y = 138 + -11 = 127.
void posicion_px(const Segmento& s, int& x, int& y) {
    x = 0;
    y = 0;
    for (const Segmento* e = &s; e && e->clase != Clase::cara; e = e->contenedor) {
        x += px(e->x);
        y += px(e->y);
    }
}

Segmento& Pantalla::def(Segmento& s, const char* nombre, int indice, Clase clase,
                        Segmento* contenedor, int x, int y, int w, int h, bool visible,
                        const char* imagen) {
    s.nombre = nombre;
    s.indice = indice;
    s.clase = clase;
    s.contenedor = contenedor;
    s.x = x;
    s.y = y;
    s.w = w;
    s.h = h;
    s.visible = visible;
    s.imagen = imagen;
    todos.push_back(&s);
    return s;
}

// Segments point at one another's addresses, which is why the defs take members by reference and
// `orden` holds pointers.
Pantalla::Pantalla() {
    const Clase IMG = Clase::imagen, CAJA = Clase::caja, ALM = Clase::almacen;
    // The face: a 456 x 556 picture inside a 2-pixel sunken border.
    // Where the window's design puts it; the device view moves it to 0, 0.
    def(marco, "marco", -1, Clase::cara, nullptr, 60, 60, 6900, 8400, true, "face");
    def(Picture2, "Picture2", -1, ALM, nullptr, 0, 0, 0, 0, false);
    def(Picture4, "Picture4", -1, ALM, nullptr, 0, 0, 0, 0, false);
    // brr's own flag is set, but Picture4 is hidden, so nothing inside brr is ever seen.
    def(brr, "brr", -1, ALM, &Picture4, 0, 0, 0, 0, true);
    // eses_kel is hidden, so what it holds (char_[0], the fifth drops, i_placas) is never seen and
    // stays out of `orden`.
    def(eses_kel, "eses_kel", -1, ALM, &marco, 0, 0, 0, 0, false);
    Segmento* f = &marco;

    // Upper screen: the drops of the three columns, top to bottom.
    Segmento* gotas[3] = {s_gota1, s_gota2, s_gota3};
    const char* nombres_gota[3] = {"s_gota1", "s_gota2", "s_gota3"};
    const int x_arriba[3] = {2440, 3180, 3840}, x_caida[3] = {2460, 3200, 3860};
    const int y_caida[3] = {1470, 1690, 1910};
    for (int c = 0; c < 3; ++c) {
        // Index 1 is the small drop at the top of each column; 2..4 fall 20 twips to its right,
        // one per row of y_caida.
        def(gotas[c][1], nombres_gota[c], 1, IMG, f, x_arriba[c], 1310, 150, 135, true, "drop_top");
        for (int k = 2; k <= 4; ++k)
            def(gotas[c][k], nombres_gota[c], k, IMG, f, x_caida[c], y_caida[k - 2], 240, 240, true,
                "drop");
        def(gotas[c][5], nombres_gota[c], 5, IMG, &eses_kel, 0, 0, 240, 240, true, "drop");
    }
    const int x_fue[3] = {2160, 2880, 3600};
    for (int k = 1; k <= 3; ++k) def(fue[k], "fue", k, IMG, f, x_fue[k - 1], 2400, 480, 480, true, "fire");
    const int x_vidaar[3] = {4320, 4500, 4680};
    for (int k = 1; k <= 3; ++k)
        def(s_vidaar[k], "s_vidaar", k, IMG, f, x_vidaar[k - 1], 1560, 135, 165, true, "mark_up");
    def(s_missar, "s_missar", -1, IMG, f, 4440, 1800, 300, 105, true, "miss_up");
    def(s_fuego, "s_fuego", -1, IMG, f, 1860, 720, 675, 330, true, "smoke");

    // Lower screen: customers (the drenched look covers the normal one),
    // digit field and miss marks.
    def(s_tipo[0], "s_tipo", 0, IMG, f, 2410, 6590, 255, 405, true, "man");
    // Defined after s_tipo[0], so it comes later in `orden` and is drawn over the normal look.
    def(s_tipo[1], "s_tipo", 1, IMG, f, 2340, 6480, 420, 585, true, "man_wet");
    def(s_mina[0], "s_mina", 0, IMG, f, 4080, 6600, 300, 405, true, "woman");
    def(s_mina[1], "s_mina", 1, IMG, f, 4050, 6530, 375, 540, true, "woman_wet");
    def(ampm, "ampm", -1, IMG, f, 1980, 5040, 480, 480, true, "ampm_both");
    def(digit[0], "digit", 0, IMG, f, 2310, 5040, 480, 480, true, "digit_narrow1");
    def(digit[1], "digit", 1, IMG, f, 2400, 5040, 480, 480, true, "digit8");
    def(points, "points", -1, IMG, f, 2580, 4980, 480, 480, true, "colon");
    def(digit[2], "digit", 2, IMG, f, 2670, 5040, 480, 480, true, "digit8");
    def(digit[3], "digit", 3, IMG, f, 2840, 5040, 480, 480, true, "digit8");
    const int x_vidaab[3] = {4140, 4380, 4620};
    for (int k = 1; k <= 3; ++k)
        def(s_vidaab[k], "s_vidaab", k, IMG, f, x_vidaab[k - 1], 5280, 210, 180, true, "mark_down");
    def(s_missab, "s_missab", -1, IMG, f, 4320, 5520, 285, 90, true, "miss_down");
    // miss, bombero and ank are picture segments on the face, so they enter `orden` like the rest;
    // only their flags hide them.
    def(miss, "miss", -1, IMG, f, 4390, 1010, 285, 105, true);
    def(bombero, "bombero", -1, IMG, f, 4440, 5700, 435, 435, false);
    def(ank, "ank", -1, IMG, f, 3420, 1500, 300, 405, false);

    // Hot spots over the pictured buttons.
    struct Boton {
        Segmento& s;
        const char* nombre;
        int x, y, w, h;
        const char* tip;
        Puntero p;
    };
    // Each entry holds a reference, so the loop below writes straight into the Pantalla member.
    const Boton botones[] = {
        {bot_func_a, "bot_func_a", 5610, 4740, 420, 300, "Game A start", Puntero::mano},
        {bot_func_b, "bot_func_b", 5580, 5160, 420, 300, "Game B start", Puntero::mano},
        {bot_func_t, "bot_func_t", 5640, 5640, 420, 300, "Time / Alarm / Demo mode", Puntero::mano},
        {bot_fino_1, "bot_fino_1", 6195, 4980, 135, 150, "Alarm set", Puntero::cruz},
        {bot_fino_2, "bot_fino_2", 6195, 5460, 135, 150, "Reset / Clear", Puntero::cruz},
        {bot_left, "bot_left", 540, 6840, 645, 645, "Use [Q] key", Puntero::mano},
        {bot_right, "bot_right", 5580, 6840, 645, 645, "Use [P] key", Puntero::mano},
        {bot_menu, "bot_menu", 480, 4920, 795, 675, "Menu", Puntero::flecha},
        {Image1, "Image1", 5700, 6060, 255, 135, "", Puntero::flecha},
    };
    for (const Boton& b : botones) {
        // No artwork key: a hot spot is an image on the face that draws nothing, yet it enters
        // `orden`.
        def(b.s, b.nombre, -1, IMG, f, b.x, b.y, b.w, b.h, true);
        b.s.tooltip = b.tip;
        b.s.puntero = b.p;
        b.s.boton = true;
    }

    // Boxes: the player at his seven places, his legs, the barrel man.
    def(char_[0], "char", 0, CAJA, &eses_kel, 0, 0, 675, 660, true, "char4");
    // A box: the loop that collects picture segments skips it, so it is placed by the explicit
    // list at the end.
    def(char_[1], "char", 1, CAJA, f, 2490, 5650, 480, 435, true, "char1");
    def(salp1, "salp1", -1, IMG, &char_[1], 0, 300, 105, 135, true, "stream_left");
    def(char_[2], "char", 2, CAJA, f, 2490, 5590, 495, 375, true, "char2");
    def(char_[3], "char", 3, CAJA, f, 2340, 2070, 645, 660, true, "char3");
    // Negative offsets put the plate above and to the left of its box. It has no picture until
    // do_blanc copies i_placas[0] into it.
    def(s_placa[3], "s_placa", 3, IMG, &char_[3], -90, -160, 480, 480, true);
    def(char_[4], "char", 4, CAJA, f, 3050, 2070, 675, 660, true, "char4");
    def(s_placa[4], "s_placa", 4, IMG, &char_[4], -80, -170, 480, 480, true);
    def(char_[5], "char", 5, CAJA, f, 3720, 2080, 690, 660, true, "char5");
    def(s_placa[5], "s_placa", 5, IMG, &char_[5], -90, -190, 480, 480, true);
    def(char_[6], "char", 6, CAJA, f, 3790, 5600, 465, 375, true, "char6");
    def(char_[7], "char", 7, CAJA, f, 3800, 5650, 480, 435, true, "char7");
    def(salp7, "salp7", -1, IMG, &char_[7], 360, 300, 105, 135, true, "stream_right");
    def(s_cizq, "s_cizq", -1, CAJA, f, 1900, 2370, 330, 375, false, "legs_left");
    def(s_cder, "s_cder", -1, CAJA, f, 4350, 2380, 480, 360, false, "legs_right");
    def(s_barri[0], "s_barri", 0, CAJA, f, 2460, 6120, 465, 360, true, "barrel0");
    def(s_barri[1], "s_barri", 1, CAJA, f, 2920, 6060, 435, 420, true, "barrel1");
    def(s_barri[2], "s_barri", 2, CAJA, f, 3410, 6060, 435, 420, true, "barrel2");
    def(s_barri[3], "s_barri", 3, CAJA, f, 3840, 6120, 465, 360, true, "barrel3");

    // Stores.
    for (int k = 0; k <= 9; ++k)
        def(i_digi[k], "i_digi", k, IMG, &Picture2, 0, 0, 480, 480, true,
            ("digit" + std::to_string(k)).c_str());
    def(i_digi[10], "i_digi", 10, IMG, &Picture2, 0, 0, 480, 480, true, "digit_narrow1");
    // No artwork key: copying it blanks a digit, which show_points does for leading zeros.
    def(i_digi[11], "i_digi", 11, IMG, &Picture2, 0, 0, 480, 480, true);
    def(i_ampm[0], "i_ampm", 0, IMG, &Picture2, 0, 0, 480, 480, true, "am");
    def(i_ampm[1], "i_ampm", 1, IMG, &Picture2, 0, 0, 480, 480, true, "pm");
    def(i_placas[0], "i_placas", 0, IMG, &eses_kel, 0, 0, 480, 480, true);
    // The temporary name string lives until def returns, and def copies it into the std::string
    // field.
    for (int k = 1; k <= 3; ++k)
        def(i_placas[k], "i_placas", k, IMG, &eses_kel, 0, 0, 480, 480, true,
            ("placas" + std::to_string(k)).c_str());
    def(i_fuego[0], "i_fuego", 0, IMG, &Picture2, 0, 0, 0, 0, true);
    for (int k = 0; k <= 4; ++k) def(i_bombe[k], "i_bombe", k, IMG, &Picture2, 0, 0, 0, 0, true);
    for (int k = 0; k <= 1; ++k) {
        def(i_botfunc[k], "i_botfunc", k, IMG, &Picture2, 0, 0, 0, 0, true);
        def(i_botfino[k], "i_botfino", k, IMG, &Picture2, 0, 0, 0, 0, true);
        def(i_botrojo[k], "i_botrojo", k, IMG, &Picture2, 0, 0, 0, 0, true);
    }
    for (int k = 1; k <= 21; ++k) def(tipo[k], "tipo", k, IMG, &brr, 0, 0, 0, 0, true);
    for (int k = 1; k <= 2; ++k) def(tip_bal[k], "tip_bal", k, IMG, &brr, 0, 0, 0, 0, true);
    for (int k = 1; k <= 6; ++k) def(muerto[k], "muerto", k, IMG, &brr, 0, 0, 0, 0, true);
    for (int k = 1; k <= 2; ++k) def(sgame[k], "sgame", k, IMG, &brr, 0, 0, 0, 0, true);
    for (int k = 1; k <= 3; ++k) def(angel[k], "angel", k, IMG, &brr, 0, 0, 0, 0, true);
    // Hidden, disabled and off the window: only the menu's check mark shows the level.
    def(sol, "sol", -1, IMG, &brr, 0, 0, 375, 435, false);
    def(i_sol[0], "i_sol", 0, IMG, &Picture2, 0, 0, 240, 240, true, "sol0");
    def(i_sol[1], "i_sol", 1, IMG, &Picture2, 0, 0, 240, 240, true, "sol1");

    // Drawing order, bottom to top. Picture segments first (the drenched
    // customers over the normal ones), then the boxes: char(1) over
    // s_barri(1), s_barri(2) over char(7). A box's own segments follow it.
    for (Segmento* s : todos)
        if (s->clase == IMG && s->contenedor == &marco) orden.push_back(s);
    // The boxes, bottom to top, each followed by its own segments.
    for (Segmento* s : {&s_barri[0], &s_barri[1], &char_[1], &salp1, &char_[2], &char_[3], &s_placa[3],
                        &char_[4], &s_placa[4], &char_[5], &s_placa[5], &char_[6], &char_[7], &salp7,
                        &s_barri[2], &s_barri[3], &s_cizq, &s_cder})
        orden.push_back(s);
}

// Hides by clearing flags, except the plates and s_fuego, which stay flagged and get blank or
// store pictures instead.
void Pantalla::do_blanc() {
    for (Segmento* s : {&ank, &ampm, &digit[0], &digit[1], &digit[2], &digit[3], &points, &bombero})
        s->visible = false;
    sgame[1].visible = sgame[2].visible = false;
    for (int k = 1; k <= 7; ++k) char_[k].visible = false;
    s_cder.visible = s_cizq.visible = false;
    for (Segmento* g : {s_gota1, s_gota2, s_gota3})
        for (int k = 1; k <= 4; ++k) g[k].visible = false;
    for (int k = 0; k <= 3; ++k) s_barri[k].visible = false;
    // The plates keep their flags; i_placas[0] has no picture, so a box shown later draws an empty
    // plate until another picture is copied in.
    for (int k = 3; k <= 5; ++k) copiar(s_placa[k], i_placas[0]);
    salp1.visible = salp7.visible = s_missar.visible = s_missab.visible = false;
    for (int k = 1; k <= 3; ++k) s_vidaab[k].visible = s_vidaar[k].visible = fue[k].visible = false;
    for (Segmento* s : {&s_mina[0], &s_mina[1], &s_tipo[0], &s_tipo[1], &tip_bal[1], &tip_bal[2]})
        s->visible = false;
    for (int k = 1; k <= 6; ++k) muerto[k].visible = false;
    for (int k = 1; k <= 21; ++k) tipo[k].visible = false;
    miss.visible = false;
    // s_fuego keeps its flag and takes i_fuego[0], which has no artwork, so it draws nothing.
    copiar(s_fuego, i_fuego[0]);
}

}  // namespace kel

// The demo scripts of clock mode. Their figures have no artwork and the
// player is not drawn outside a game, so nothing of this is ever seen; the
// scripts still run as the handheld runs them.
#include "kelvaro.h"

namespace kel {

void Kelvaro::input_demo() {
    st.demo_t1.fill(0);
    st.demo_t2.fill(0);
    st.demo_t3.fill(0);
    st.demo_t4.fill(0);

    // The player
    const int t1[][2] = {{0, 2},  {1, 2},  {2, 2},  {3, 1},  {4, 0},  {5, 2},  {6, 3},  {10, 2},
                         {40, 1}, {41, 1}, {42, 1}, {47, 2}, {52, 1}, {56, 2}, {61, 1}};
    for (const auto& e : t1) st.demo_t1[e[0]] = e[1];

    // Walker A
    st.demo_t2[1] = -2;
    for (int i = 2; i <= 22; ++i) st.demo_t2[i] = i + 1;
    st.demo_t2[40] = st.demo_t2[41] = -1;
    for (int i = 42; i <= 53; ++i) st.demo_t2[i] = i - 41;
    st.demo_t2[54] = 200;
    st.demo_t2[56] = st.demo_t2[57] = -2;
    for (int i = 61; i <= 70; ++i) st.demo_t2[i] = i - 58;

    // Walker B
    for (int i = 7; i <= 11; ++i) st.demo_t3[i] = -2;
    for (int i = 12; i <= 32; ++i) st.demo_t3[i] = i - 9;
    for (int i = 46; i <= 50; ++i) st.demo_t3[i] = -2;
    for (int i = 51; i <= 71; ++i) st.demo_t3[i] = i - 48;

    // Walker C
    for (int i = 17; i <= 21; ++i) st.demo_t4[i] = -2;
    st.demo_t4[22] = -20;
    st.demo_t4[50] = -1;
    for (int i = 51; i <= 61; ++i) st.demo_t4[i] = i - 50;
    st.demo_t4[62] = 200;
}

void Kelvaro::demo() {
    if (st.demo_c1 == 0 && st.demo_c2 == 0) st.demo_c1 = st.demo_c2 = st.demo_c3 = st.demo_c4 = 40;

    if (st.demo_c1 >= 40) {
        // The intro, all four together, then a jump into the loop.
        ++st.demo_c2, ++st.demo_c3, ++st.demo_c4, ++st.demo_c1;
        if (st.demo_c1 > 63) {
            st.demo_c1 = 5;
            st.demo_c2 = st.demo_c3 = st.demo_c4 = 15;
        }
    } else {
        if (++st.demo_c2 > 21) st.demo_c2 = 2;
        if (++st.demo_c3 > 31) st.demo_c3 = 12;
        if (++st.demo_c4 > 26) st.demo_c4 = 17;
        if (++st.demo_c1 > 11) st.demo_c1 = 2;
    }

    const auto andar = [this](const std::array<int, 101>& t, int c, bool caminante_c) {
        const int v = t[c], prev = t[c - 1];
        if (v == -1) p.tip_bal[1].visible = true;
        if (v == -2) p.tip_bal[2].visible = true;
        if (v == 1) p.tip_bal[1].visible = false;
        if (v == 3) p.tip_bal[2].visible = false;
        if (caminante_c && v == -20) p.tip_bal[2].visible = false;
        if (prev > 0 && prev < 22) p.tipo[prev].visible = false;
        if (v > 0 && v < 22) p.tipo[v].visible = true;
        if (v == 200) p.muerto[3].visible = p.muerto[4].visible = true;
        if (prev == 200) p.muerto[3].visible = p.muerto[4].visible = false;
    };
    andar(st.demo_t2, st.demo_c2, false);
    andar(st.demo_t3, st.demo_c3, false);
    andar(st.demo_t4, st.demo_c4, true);

    if (st.demo_t1[st.demo_c1] != 0) {
        st.char_pos = st.demo_t1[st.demo_c1];
        mueve_char();
    }
}

}  // namespace kel

/*
 * Checks the screen model Pantalla. The tests cover what do_blanc leaves visible and whether a
 * second call changes anything. They cover how visto depends on a segment's own flag and on every
 * container above it. They cover the drawing order kept in orden and how posicion_px and px turn
 * designed twip figures into pixels. Each test builds a fresh Pantalla.
 */
#include <gtest/gtest.h>

#include <set>

#include "screen/segmentos.h"

namespace kel {
namespace {

// True as soon as one segment in drawing order is seen, is not a button and has a picture, so hot
// spots and blanked pictures never count.
bool algo_visto_en_pantalla(const Pantalla& p) {
    for (const Segmento* s : p.orden)
        if (visto(*s) && !s->boton && !s->imagen.empty()) return true;
    return false;
}

TEST(Segmentos, BlankingLeavesOnlyTheFaceSeen) {
    Pantalla p;
    ASSERT_TRUE(algo_visto_en_pantalla(p));  // the design shows every figure
    p.do_blanc();
    EXPECT_FALSE(algo_visto_en_pantalla(p));
    EXPECT_EQ(p.s_fuego.imagen, "");  // the smoke cloud has lost its picture
    for (int k = 3; k <= 5; ++k) {
        EXPECT_TRUE(p.s_placa[k].visible) << "bucket flags stay set";
        EXPECT_EQ(p.s_placa[k].imagen, p.i_placas[0].imagen);
    }
    // Left alone: position 5 of the drops, char(0), the angels, the hot spots.
    for (const Segmento* s : {&p.s_gota1[5], &p.s_gota2[5], &p.s_gota3[5], &p.char_[0], &p.angel[1],
                              &p.angel[2], &p.angel[3], &p.bot_func_a, &p.bot_menu, &p.Image1})
        EXPECT_TRUE(s->visible) << s->nombre << s->indice;
    // These segments keep their own flags set, yet visto is false because a container above them
    // is hidden; bot_func_a has no hidden container and stays seen.
    for (const Segmento* s : {&p.s_gota1[5], &p.char_[0], &p.angel[1], &p.tipo[7]})
        EXPECT_FALSE(visto(*s)) << "lies in a hidden store";
    EXPECT_TRUE(visto(p.bot_func_a));

    // Blanking a blank face changes nothing.
    std::vector<std::pair<bool, std::string>> antes;
    for (const Segmento* s : p.todos) antes.emplace_back(s->visible, s->imagen);
    p.do_blanc();
    for (std::size_t i = 0; i < p.todos.size(); ++i)
        EXPECT_EQ(antes[i], std::make_pair(p.todos[i]->visible, p.todos[i]->imagen));
}

TEST(Segmentos, SeenNeedsEveryContainer) {
    Pantalla p;
    p.do_blanc();
    // After blanking, s_placa[4] keeps its own flag but its box char_[4] is hidden; showing the
    // box makes it seen, and clearing its own flag hides it again.
    EXPECT_FALSE(visto(p.s_placa[4])) << "its box is hidden";
    p.char_[4].visible = true;
    EXPECT_TRUE(visto(p.s_placa[4]));
    p.s_placa[4].visible = false;
    EXPECT_FALSE(visto(p.s_placa[4]));
    // salp1 likewise depends on char_[1]: visto reads the whole chain of containers, while
    // .visible holds only the segment's own setting.
    p.char_[1].visible = true;
    p.salp1.visible = true;
    EXPECT_TRUE(visto(p.salp1));
    p.char_[1].visible = false;
    EXPECT_FALSE(visto(p.salp1));
    EXPECT_TRUE(p.salp1.visible) << "reading the flag gives its own setting";
}

TEST(Segmentos, DrawingOrderPutsBoxesAndCoversOnTop) {
    Pantalla p;
    // Index of a segment in orden, or -1 when it is never drawn.
    auto lugar = [&](const Segmento& s) {
        for (std::size_t i = 0; i < p.orden.size(); ++i)
            if (p.orden[i] == &s) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(lugar(p.s_tipo[0]), lugar(p.s_tipo[1]));
    EXPECT_LT(lugar(p.s_mina[0]), lugar(p.s_mina[1]));
    EXPECT_LT(lugar(p.s_barri[1]), lugar(p.char_[1]));
    EXPECT_LT(lugar(p.char_[7]), lugar(p.s_barri[2]));
    EXPECT_LT(lugar(p.digit[3]), lugar(p.char_[3])) << "boxes lie above picture segments";
    EXPECT_EQ(lugar(p.s_placa[3]), lugar(p.char_[3]) + 1) << "a box's own segments follow it";
    // Every element of the face is in the order exactly once; stores are not.
    std::set<const Segmento*> vistos(p.orden.begin(), p.orden.end());
    EXPECT_EQ(vistos.size(), p.orden.size());
    EXPECT_EQ(lugar(p.i_digi[3]), -1);
    EXPECT_EQ(lugar(p.s_gota2[5]), -1);
}

TEST(Segmentos, GeometryInPixels) {
    Pantalla p;
    int x = 0, y = 0;
    // Expected pixels are the twip figures divided by 15 and rounded to nearest: 2440 / 15 =
    // 162.67 gives 163, and 1310 / 15 = 87.33 gives 87.
    posicion_px(p.s_gota1[1], x, y);  // 2440, 1310 twips
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(163, 87));
    // A box's segment adds its offset to the box position, written as 248 - 6 and 139 - 13; the
    // summed twips 3630 and 1890 give the same 242 and 126.
    posicion_px(p.s_placa[5], x, y);  // char(5) at 3720, 2080 plus -90, -190
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(248 - 6, 139 - 13));
    posicion_px(p.salp7, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(253 + 24, 377 + 20));
    EXPECT_EQ(px(p.marco.w), 460);
    EXPECT_EQ(px(p.marco.h), 560);
}

}  // namespace
}  // namespace kel

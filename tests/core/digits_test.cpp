/*
 * Checks how show_points and show_time fill the digit field, read back as one line by campo. The
 * expected lines show that show_points blanks the leading zeros, and hides the hour-tens cell, the
 * colon and AM/PM. It then repaints digit[0..3] right away. show_time only sets the segments and
 * leaves them for the next paint; a hour-tens other than 1 is hidden and a unknown AM/PM text
 * reads as am.
 */
#include <gtest/gtest.h>

#include "fake/fake_platform.h"
#include "kelvaro.h"

namespace kel::prueba {
namespace {

// The digit field as a line: narrow hour tens, three digit cells, colon and
// AM/PM, "." for a hidden segment and "_" for a blank digit.
std::string campo(const Pantalla& p) {
    // Worked case: a seen segment with image "digit7" gives "7" after the five-letter prefix. A
    // seen segment with no image gives "_", and a hidden one gives ".".
    auto celda = [](const Segmento& s) -> std::string {
        if (!s.visible) return ".";
        if (s.imagen.empty()) return "_";
        return s.imagen.substr(5);  // "digitN"
    };
    std::string r = p.digit[0].visible ? "1" : ".";
    r += celda(p.digit[1]);
    r += p.points.visible ? ":" : " ";
    r += celda(p.digit[2]) + celda(p.digit[3]);
    // The AM/PM image name follows a space; the cases expect "am" or "pm".
    r += p.ampm.visible ? " " + p.ampm.imagen : "";
    return r;
}

class Digitos : public ::testing::Test {
protected:
    FakePlataforma f;
    Kelvaro k{f};
};

TEST_F(Digitos, Numbers) {
    const struct {
        const char* texto;
        const char* campo;
    } casos[] = {{"000", "._ _0"}, {"007", "._ _7"}, {"010", "._ 10"}, {"100", ".1 00"},
                 {"105", ".1 05"}, {"999", ".9 99"}, {"", "._ _0"},   {"0x7", "._ _7"}};
    for (const auto& c : casos) {
        // A time is shown first, so each case also checks that show_points hides what show_time
        // had set.
        k.show_time("12:34", "PM");
        k.show_points(c.texto);
        EXPECT_EQ(campo(k.p), c.campo) << c.texto;
    }
    // The four digit segments are repainted at once, in order.
    ASSERT_GE(f.repintados.size(), 4u);
    const auto n = f.repintados.size();
    // The last four repaints must be digit[0], digit[1], digit[2] and digit[3], in that order.
    for (int d = 0; d <= 3; ++d) EXPECT_EQ(f.repintados[n - 4 + d], &k.p.digit[d]);
}

TEST_F(Digitos, Times) {
    const struct {
        const char* hora;
        const char* ampm;
        const char* campo;
    } casos[] = {
        {"12:00", "PM", "12:00 pm"}, {"01:30", "AM", ".1:30 am"}, {"09:05", "AM", ".9:05 am"},
        {"10:00", "pm", "10:00 pm"}, {"11:59", "", "11:59 am"},   {"23:15", "PM", ".3:15 pm"},
        {"12:05", "a.m.", "12:05 am"}, {"", "", ".0:00 am"},
    };
    for (const auto& c : casos) {
        // "999" is shown first, so every case starts from the same field. The repaint count is
        // taken after it, so only show_time's own repaints would count.
        k.show_points("999");
        const auto repintados = f.repintados.size();
        k.show_time(c.hora, c.ampm);
        EXPECT_EQ(campo(k.p), c.campo) << c.hora << ' ' << c.ampm;
        EXPECT_EQ(f.repintados.size(), repintados) << "a time waits for the next paint";
    }
}

}  // namespace
}  // namespace kel::prueba

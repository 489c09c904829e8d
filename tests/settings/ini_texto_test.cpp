// The settings file's text: read as a person wrote it, and rewritten with
// every byte kept but the value written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "comun/numeros.h"
#include "textos_largos.h"
#include "settings/ini_texto.h"

namespace {

using namespace std::string_literals;

// Each case is one text put through a read and then a write, checked by the loop below; the
// strings hold raw bytes, so the NUL case builds them with the s suffix to keep bytes after a NUL.
struct Caso {
    const char* que;
    std::string texto;
    std::string seccion, clave, leido;  // a read, and the value it gives
    // Worked from the table: "12;34" gives 12, "7,5" gives 7, "42\0 old" gives 42, and an empty
    // value gives 0, all through kel::valor.
    double numero;                      // what the reading rule makes of it
    // The write must pass kel::ini::escribible, and its value must then read back exactly from the
    // rewritten text.
    std::string w_seccion, w_clave, w_valor;
    // Compared whole, so any byte added, lost or moved elsewhere in the text fails the case.
    std::string despues;  // the whole text after that write
};

// For each case: read, turn the read into a number, rewrite one entry, then compare the whole new
// text and read the written entry back.
TEST(IniTexto, HandWrittenTextsReadAndRewrittenByteForByte) {
    // A 1 MiB block between two sections: the write into [Alarm] goes in before it, and the read
    // of [HiScores] must still find GameA=12 after it.
    const std::string mucho = relleno(1 << 20);
    // A comment kept after a new value gets a blank before it ("5 ; none yet"), while "12;34" is
    // all value, so writing 13 leaves no ";34" behind.
    const std::vector<Caso> casos = {
        {"comments and a lower-case [general]", "; Kelvaro\n# kept by hand\n[general]\nviewed=1\n",
         "General", "Viewed", "1", 1, "HiScores", "GameA", "25",
         "; Kelvaro\n# kept by hand\n[general]\nviewed=1\n\n[HiScores]\nGameA=25\n"},
        {"blanks around names, = and values", "[ Alarm ]\n  Hora = 7\n\tMinuto\t=\t30 \n", "Alarm", "Minuto",
         "30", 30, "Alarm", "Hora", "8", "[ Alarm ]\n  Hora = 8\n\tMinuto\t=\t30 \n"},
        {"a comment after the value", "[HiScores]\nGameA = 120 ; mine\n", "HiScores", "GameA", "120", 120,
         "HiScores", "GameA", "130", "[HiScores]\nGameA = 130 ; mine\n"},
        {"a comment with # after a tab", "[HiScores]\r\nGameA=120\t# mine; 2025\r\n", "HiScores", "GameA", "120",
         120, "HiScores", "GameA", "7", "[HiScores]\r\nGameA=7\t# mine; 2025\r\n"},
        {"a comment in place of the value", "[HiScores]\nGameA=; none yet\n", "HiScores", "GameA", "", 0,
         "HiScores", "GameA", "5", "[HiScores]\nGameA=5 ; none yet\n"},
        {"a ; without a blank before it is the value's", "[HiScores]\nGameA=12;34\n", "HiScores", "GameA",
         "12;34", 12, "HiScores", "GameA", "13", "[HiScores]\nGameA=13\n"},
        {"CRLF line ends", "[Setup]\r\nUse DirectionKeys=1\r\n\r\n[Alarm]\r\nHora=6\r\n", "Setup",
         "Use DirectionKeys", "1", 1, "Setup", "Brightness", "1",
         "[Setup]\r\nUse DirectionKeys=1\r\nBrightness=1\r\n\r\n[Alarm]\r\nHora=6\r\n"},
        {"a stray CR", "[Alarm]\r\nHora=7 \r\r\n", "Alarm", "Hora", "7 \r", 7, "HiScores", "GameA", "3",
         "[Alarm]\r\nHora=7 \r\r\n\r\n[HiScores]\r\nGameA=3\r\n"},
        {"UTF-8 BOM", "\xEF\xBB\xBF[Alarm]\nHora=6\n", "Alarm", "Hora", "6", 6, "Alarm", "Minuto", "15",
         "\xEF\xBB\xBF[Alarm]\nHora=6\nMinuto=15\n"},
        {"NUL bytes", "[HiScores]\nGameA=42\0 old\n[Setup]\n; \0\nBrightness=1\n"s, "HiScores", "GameA",
         "42\0 old"s, 42, "Setup", "Brightness", "0", "[HiScores]\nGameA=42\0 old\n[Setup]\n; \0\nBrightness=0\n"s},
        {"non-ASCII text", "[Alarm]\n; despertador de María: ¡a las 7!\nHora=7\n[Notas]\nTítulo=Ça va, ñandú\n",
         "Alarm", "Hora", "7", 7, "Alarm", "Minuto", "5",
         "[Alarm]\n; despertador de María: ¡a las 7!\nHora=7\nMinuto=5\n[Notas]\nTítulo=Ça va, ñandú\n"},
        {"commas", "[Alarm]\nHora=7,5\nMinuto=30,\n", "Alarm", "Hora", "7,5", 7, "Alarm", "Minuto", "0",
         "[Alarm]\nHora=7,5\nMinuto=0\n"},
        {"letter case", "[SETUP]\nuse directionkeys=0\n", "Setup", "Use DirectionKeys", "0", 0, "Setup",
         "Use DirectionKeys", "-1", "[SETUP]\nuse directionkeys=-1\n"},
        {"the first of two wins; a second section is searched too",
         "[Alarm]\nHora=5\nHora=6\n\n[alarm]\nHora=7\nMinuto=9\n", "Alarm", "Hora", "5", 5, "Alarm", "Minuto", "8",
         "[Alarm]\nHora=5\nHora=6\n\n[alarm]\nHora=7\nMinuto=8\n"},
        {"a new key follows its section's last entry",
         "[Alarm]\nHora=7\n; arrow keys below\n\n[Setup]\nBrightness=1\n", "Setup", "Brightness", "1", 1, "Alarm",
         "Minuto", "30", "[Alarm]\nHora=7\nMinuto=30\n; arrow keys below\n\n[Setup]\nBrightness=1\n"},
        {"no line end at the end", "[Alarm]\nHora=7", "Alarm", "Hora", "7", 7, "Alarm", "Minuto", "30",
         "[Alarm]\nHora=7\nMinuto=30\n"},
        {"lines that mean nothing", "Viewed=1\n[General\nnot an entry\n=5\n[]\nViewed=2\n", "General", "Viewed", "",
         0, "General", "Viewed", "1", "Viewed=1\n[General\nViewed=1\nnot an entry\n=5\n[]\nViewed=2\n"},
        {"an empty text", "", "General", "Viewed", "", 0, "General", "Viewed", "1", "[General]\nViewed=1\n"},
        {"1 MB", "[Alarm]\nHora=7\n" + mucho + "[HiScores]\nGameA=12\n", "HiScores", "GameA", "12", 12, "Alarm",
         "Minuto", "9", "[Alarm]\nHora=7\nMinuto=9\n" + mucho + "[HiScores]\nGameA=12\n"},
    };
    // SCOPED_TRACE puts the case's name on every failure inside this pass.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const std::string leido = kel::ini::leer(c.texto, c.seccion, c.clave);
        EXPECT_TRUE(mismo_texto(leido, c.leido));
        EXPECT_EQ(kel::valor(leido), c.numero);
        // ASSERT, not EXPECT: a refused write ends the case before con_valor is tried on it.
        ASSERT_TRUE(kel::ini::escribible(c.w_seccion, c.w_clave, c.w_valor));
        const std::string despues = kel::ini::con_valor(c.texto, c.w_seccion, c.w_clave, c.w_valor);
        EXPECT_TRUE(mismo_texto(despues, c.despues));
        // Ties con_valor to leer: what one writes, the other must give back unchanged.
        EXPECT_EQ(kel::ini::leer(despues, c.w_seccion, c.w_clave), c.w_valor);
    }
}

// escribible refuses a section, key or value that leer would not give back as it was written.
TEST(IniTexto, RefusesWhatWouldNotReadBack) {
    // Refused: empty names, blanks at a name's edge, brackets, "=", or a leading ";" or "[" in a
    // key, line breaks anywhere, and values with blanks at their edges, " ;" comments or a leading
    // "#".
    const std::vector<std::array<std::string, 3>> malos = {
        {"", "Hora", "1"},        {"Alarm", "", "1"},          {" Alarm", "Hora", "1"}, {"Alarm", "Hora ", "1"},
        {"Al]arm", "Hora", "1"},  {"Alarm", "Ho=ra", "1"},     {"Alarm", ";Hora", "1"}, {"Alarm", "[Hora", "1"},
        {"Alarm", "Ho\nra", "1"}, {"Alarm", "Hora", "1\n[X]"}, {"Alarm", "Hora", "1\r"},
        // A comment or blanks would be taken off on reading.
        {"Alarm", "Hora", " 1"},  {"Alarm", "Hora", "1\t"},    {"Alarm", "Hora", "1 ;x"}, {"Alarm", "Hora", "#1"},
    };
    // The failure message shows the refused triple as section/key=value.
    for (const auto& [s, k, v] : malos) EXPECT_FALSE(kel::ini::escribible(s, k, v)) << s << "/" << k << "=" << v;
    // A ";" with no blank before it stays part of the value on reading, as the "12;34" case shows,
    // so it may be written.
    EXPECT_TRUE(kel::ini::escribible("Alarm", "Hora", "1;x"));
    // An empty value is allowed; it reads back as the empty string.
    EXPECT_TRUE(kel::ini::escribible("Alarm", "Hora", ""));
}

}  // namespace

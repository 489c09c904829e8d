/*
 * Checks valor's reading rule: it takes the leading number of a string, skips leading blanks,
 * accepts a sign, decimals and exponents, and ignores whatever follows. Input with no number reads
 * as 0, and values past a double's range become a signed infinity. It also checks texto_numero's
 * round trip and formato_000's zero padding to three digits. formato_000 rounds 2.5 up to 3 and
 * writes 1000 in full.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "comun/numeros.h"

namespace kel {
namespace {

TEST(Numeros, ReadingRule) {
    const struct {
        std::string texto;
        double v;
    } casos[] = {
        {"", 0},        {"abc", 0},      {"250abc", 250}, {"-5", -5},      {"12.5", 12.5},
        {"  7", 7},     {"+3", 3},       {".5", 0.5},     {"1.", 1},       {"-", 0},
        {"e5", 0},      {"2e3x", 2000},  {"2e", 2},       {"0012", 12},    {"1e-999", 0},
        {"-0", 0},      {"12 34", 12},   {"\x01\xff\x80", 0}, {std::string("7\0" "9", 3), 7},
    };
    // The embedded NUL case is a three-byte string, and reading stops at the NUL to give 7.
    for (const auto& c : casos) EXPECT_EQ(valor(c.texto), c.v) << '"' << c.texto << '"';
}

TEST(Numeros, TooLargeForADoubleIsOutOfEveryRange) {
    EXPECT_TRUE(std::isinf(valor("1e999")));
    EXPECT_TRUE(std::isinf(valor(std::string(400, '9'))));
    EXPECT_TRUE(std::isinf(valor("-" + std::string(400, '9'))));
    EXPECT_LT(valor("-" + std::string(400, '9')), 0);
}

TEST(Numeros, Writing) {
    EXPECT_EQ(texto_numero(57), "57");
    EXPECT_EQ(texto_numero(-1), "-1");
    EXPECT_EQ(texto_numero(12.5), "12.5");
    EXPECT_EQ(texto_numero(0), "0");
    EXPECT_EQ(valor(texto_numero(219.667)), 219.667);
    EXPECT_EQ(formato_000(0), "000");
    EXPECT_EQ(formato_000(7), "007");
    EXPECT_EQ(formato_000(57), "057");
    EXPECT_EQ(formato_000(999), "999");
    EXPECT_EQ(formato_000(2.5), "003");
    EXPECT_EQ(formato_000(1000), "1000");
}

}  // namespace
}  // namespace kel

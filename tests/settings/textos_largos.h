// Long settings texts for the tests, and where two of them part.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Where two texts part, shown briefly: a 1 MB text is no message.
inline ::testing::AssertionResult mismo_texto(const std::string& hay, const std::string& quiero) {
    if (hay == quiero) return ::testing::AssertionSuccess();
    const auto [a, b] = std::mismatch(hay.begin(), hay.end(), quiero.begin(), quiero.end());
    const std::size_t en = static_cast<std::size_t>(a - hay.begin());
    const std::size_t desde = en > 20 ? en - 20 : 0;
    return ::testing::AssertionFailure() << "texts part at byte " << en << " of " << hay.size() << "/"
                                         << quiero.size() << ": got \"" << hay.substr(desde, 50)
                                         << "\", want \"" << quiero.substr(desde, 50) << "\"";
}

// At least `bytes` of comments, sections and entries, non-ASCII text included.
inline std::string relleno(std::size_t bytes) {
    std::string t;
    for (int i = 0; t.size() < bytes; ++i) {
        t += "; line " + std::to_string(i) + " of a long note: ñandú, 1,2,3 = \"x\"\n";
        if (i % 100 == 0) t += "[Notes" + std::to_string(i) + "]\nHora=99\n";
    }
    return t;
}

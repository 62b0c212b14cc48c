// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

using namespace zembo;

TEST(TextHelpers, IsWholeNumberOfTheSinglePrecisionValue)
{
    EXPECT_TRUE(isWholeNumber(3.0f));
    EXPECT_FALSE(isWholeNumber(2.5f));
    EXPECT_TRUE(isWholeNumber(-7.0f));
    EXPECT_TRUE(isWholeNumber(static_cast<float>(1e10 + 0.5)));
    EXPECT_TRUE(isWholeNumber(1e30f)); // beyond 64 bits a float is whole
    EXPECT_FALSE(isWholeNumber(std::numeric_limits<float>::quiet_NaN()));
}

// One key release: the leading point first, else the first kind of pair found, every one of that kind.
TEST(TextHelpers, BarePointZerosOfOneKeyRelease)
{
    struct Case {
        std::string_view line;
        std::vector<std::size_t> zeros;
    };
    const Case cases[] = {
        {".5+.5", {0}}, {"2*.5+.5", {5}}, {"(.5)*(.5)", {1, 6}}, {"1-.5^.5", {2}}, {"2/.5", {2}},
        {"2^.5", {2}},  {"1.5+2", {}},    {" .5", {}},           {"", {}},         {"a.5", {}},
        {"5.", {}},     {"+..", {1}},
    };
    for (const Case& c : cases) EXPECT_EQ(barePointZeros(c.line), c.zeros) << c.line;
    // The pad's UTF-16 text gives the same offsets.
    EXPECT_EQ(barePointZeros(std::u16string_view(u"\u00D7(.5)")), std::vector<std::size_t>{2});
}

// The whole fix equals the key releases repeated until the line stays as it is.
TEST(TextHelpers, WithoutBarePointsIsEveryKeyReleaseAtOnce)
{
    EXPECT_EQ(withoutBarePoints(".5*2"), "0.5*2");
    EXPECT_EQ(withoutBarePoints("2*.5+.5-(.5)/.5^.5"), "2*0.5+0.5-(0.5)/0.5^0.5");
    EXPECT_EQ(withoutBarePoints("sin(.5)"), "sin(0.5)");
    EXPECT_EQ(withoutBarePoints("1.5"), "1.5");
    const std::string_view alphabet = ".(+-*/^5 a";
    std::uint32_t seed = 12345;
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const int length = int(seed % 9);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            line += alphabet[(seed >> 16) % alphabet.size()];
        }
        seed = seed * 1664525u + 1013904223u;
        std::string released = line;
        for (auto zeros = barePointZeros(std::string_view(released)); !zeros.empty();
             zeros = barePointZeros(std::string_view(released)))
            for (auto it = zeros.rbegin(); it != zeros.rend(); ++it) released.insert(*it, "0");
        ASSERT_EQ(withoutBarePoints(line), released) << line;
        ASSERT_EQ(hasBarePoint(line), released != line) << line;
    }
}

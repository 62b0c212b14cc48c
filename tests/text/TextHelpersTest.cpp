// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NumberText.h"
#include "text/TextHelpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace zembo;

TEST(TextHelpers, IsNumFollowsTextToNumber)
{
    for (const char* yes : {"3.5", "-2", "1E3", " 7 ", ".", "5.", "1e-9999"}) EXPECT_TRUE(isNum(yes)) << yes;
    for (const char* no : {"", "abc", "1,000", "2x", "+", "1.2.3", "1e99999"}) EXPECT_FALSE(isNum(no)) << no;
    zembo::DecimalSeparator = ',';
    EXPECT_TRUE(isNum("1,5"));
    EXPECT_FALSE(isNum("1.5"));
    zembo::DecimalSeparator = '.';
}

TEST(TextHelpers, IsWholeNumberOfTheSinglePrecisionValue)
{
    EXPECT_TRUE(IsWholeNumber(3.0f));
    EXPECT_FALSE(IsWholeNumber(2.5f));
    EXPECT_TRUE(IsWholeNumber(-7.0f));
    EXPECT_TRUE(IsWholeNumber(static_cast<float>(1e10 + 0.5)));
    EXPECT_TRUE(IsWholeNumber(1e30f)); // beyond 64 bits a float is whole
    EXPECT_FALSE(IsWholeNumber(std::numeric_limits<float>::quiet_NaN()));
}

namespace {

// The rule as stated: replace the first occurrence, search again from the start.
void ReferenceReplace(std::string& text, const std::string& pattern, const std::string& replacement)
{
    if (pattern.empty() || replacement.find(pattern) != std::string::npos) return;
    for (std::size_t pos; (pos = text.find(pattern)) != std::string::npos;)
        text.replace(pos, pattern.size(), replacement);
}

} // namespace

TEST(TextHelpers, ReplaceEveryOccurrence)
{
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* result;
    };
    const Case cases[] = {
        {"a.b.c", ".", ",", "a,b,c"},
        {"a.b.c", ".", "0.", "a.b.c"}, // the replacement contains the pattern
        {"abc", "", "x", "abc"},
        {"aab", "ab", "b", "b"},        // a replacement forms a new occurrence
        {"(.5+(.5", "(.", "(0.", "(0.5+(0.5"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Replace(text, c.pattern, c.replacement);
        EXPECT_EQ(text, c.result) << c.text;
    }
    // Random texts over two letters agree with the rule as stated.
    std::mt19937 rng(99);
    auto word = [&](int maxLength) {
        std::string s(rng() % (maxLength + 1), 'a');
        for (char& ch : s) ch = "ab"[rng() % 2];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string text = word(12), pattern = word(3), replacement = word(2);
        std::string mine = text, reference = text;
        Replace(mine, pattern, replacement);
        ReferenceReplace(reference, pattern, replacement);
        ASSERT_EQ(mine, reference) << text << " / " << pattern << " / " << replacement;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/NumberText.h"
#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

using zembo::Extended;
using zembo::floatToText;
using zembo::textToFloat;

namespace {

// Checks how extended numbers are written as text and read back, and how text is read as a 32-bit
// integer. Expected results come from two independent sources: fixed tables for the edge cases,
// and the C++ library for random ones, through LibraryParse for reading and ReferenceText for
// writing. The random generators have fixed seeds, so a failure repeats on the next run. Both
// directions depend on the global DecimalSeparator; a test that changes it does so through a scope
// object, whose destructor puts the old character back even when an ASSERT leaves the test early.
struct SeparatorScope {
    char saved = zembo::DecimalSeparator;
    explicit SeparatorScope(char c) { zembo::DecimalSeparator = c; }
    ~SeparatorScope() { zembo::DecimalSeparator = saved; }
};

// Made once on first use and kept for the whole run. With the "C" locale the library expects a
// point, whatever locale the process has.
locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Overflow comes back as infinity, which the rounding test uses to tell that a text is out of
// range.
long double LibraryParse(const std::string& text) { return strtold_l(text.c_str(), nullptr, cLocale()); }

// Only the first 10 bytes hold the 80-bit value; the rest of a long double is padding with
// unspecified content. Unlike ==, this tells 0 from -0.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The number-to-text rules over the library's exact 18-digit expansion.
std::string ReferenceText(long double v)
{
    // Denormal values are written as zero too. From here on v must be finite, because the digit
    // loop below runs until it meets an 'e'.
    if (v == 0 || std::fabs(v) < LDBL_MIN) return "0";
    char buf[64];
    // Precision 17 in scientific form gives one digit before the point and 17 after it, so
    // digits[15] below always exists.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 17);
    *r.ptr = 0;
    std::string digits;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    // For 120 the library writes 1.2...e+02, so exp becomes 3 and the value reads as 0.12 * 10^3.
    int exp = std::atoi(p + 1) + 1; // value = 0.digits * 10^exp
    std::string d15 = digits.substr(0, 15);
    // Only the 16th digit decides, and it comes from the 18-digit rounding. 1.234567890123454999
    // first becomes 1.23456789012345500, so its 16th digit is 5 and the result ends in 346.
    if (digits[15] >= '5') {
        int i = 14;
        while (i >= 0 && d15[i] == '9') d15[i--] = '0';
        // All 15 digits were nines: 999999999999999.5 turns into 1 followed by zeros, and exp goes
        // from 15 to 16, which also moves it into scientific notation.
        if (i < 0) {
            d15 = "1" + d15.substr(0, 14);
            ++exp;
        } else {
            ++d15[i];
        }
    }
    while (d15.size() > 1 && d15.back() == '0') d15.pop_back();
    std::string out = v < 0 ? "-" : "";
    const int count = int(d15.size());
    // 0.0001 has exp -3 and 1e14 has exp 15, the two ends of fixed notation. 0.00001 and 1e15 fall
    // just outside.
    if (exp >= -3 && exp <= 15) {
        if (exp > 0) {
            // Trailing zeros were stripped above, so whole numbers get them back here: digits "12"
            // with exp 3 give "120".
            for (int i = 0; i < exp; ++i) out += i < count ? d15[i] : '0';
            if (count > exp) out += "." + d15.substr(exp);
        } else {
            out += "0." + std::string(-exp, '0') + d15;
        }
    } else {
        out += d15.substr(0, 1);
        if (count > 1) out += "." + d15.substr(1);
        // The text has one digit before the separator, so its exponent is one less than exp.
        out += "E" + std::to_string(exp - 1);
    }
    return out;
}

} // namespace

TEST(floatToText, WritesFifteenDigitsInFixedOrScientificNotation)
{
    struct Case {
        long double value;
        const char* text;
    };
    const Case cases[] = {
        {120, "120"},
        {3.5L, "3.5"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {-2.0L / 3, "-0.666666666666667"},
        {0.0001L, "0.0001"},
        {0.00001L, "1E-5"},
        {1e14L, "100000000000000"},
        {1e15L, "1E15"},
        {121932631112635269.0L, "1.21932631112635E17"},
        {-2.5e20L, "-2.5E20"},
        {0.0L, "0"},
        {-0.0L, "0"},
        {LDBL_MIN / 4, "0"}, // too small to be normalised
        {LDBL_MAX, "1.18973149535723E4932"},
        {LDBL_MIN, "3.36210314311209E-4932"},
        {999999999999999.5L, "1E15"},                // the 16th digit 5 rounds up
        {1.234567890123454999L, "1.23456789012346"}, // rounded to 18 digits first
        {1.2345678901234549L, "1.23456789012345"},
        {123456789012345678.0L, "1.23456789012346E17"},
        {18446744073709551615.0L, "1.84467440737096E19"},
        {1e300L, "1E300"},
        {1.5e-300L, "1.5E-300"},
        {std::numeric_limits<long double>::infinity(), "INF"},
        {-std::numeric_limits<long double>::infinity(), "-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(floatToText(c.value), c.text) << double(c.value);
}

TEST(floatToText, TheValueReportedForRereadingIsWhatReadingGives)
{
    std::mt19937_64 rng(4242);
    for (const char separator : {'.', ','}) {
        SeparatorScope scope(separator);
        for (int i = 0; i < 100000; ++i) {
            const int e = int(rng() % 140) - 70;
            // Setting the top bit gives a full 64-bit mantissa, and the scaling puts the magnitude
            // between 2^e and 2^(e+1).
            const long double v =
                std::ldexp(static_cast<long double>(rng() | (1ull << 63)), e - 63) * ((rng() & 1) ? -1 : 1);
            // Whole numbers are tried as well; magnitudes below one half round to a signed zero.
            const long double whole = std::round(v);
            for (const long double x : {v, whole}) {
                char buf[zembo::kMaxFloatText];
                zembo::Reread reread{};
                const std::string text(buf, zembo::formatFloat(x, buf, &reread));
                // The writer may leave the reread value open. Only a value it claims to know has
                // to match a real parse, bit for bit.
                if (!reread.known) continue;
                ASSERT_TRUE(SameBits(reread.value, textToFloat(text))) << text;
            }
        }
    }
}

TEST(floatToText, UsesTheDecimalSeparator)
{
    SeparatorScope comma(',');
    EXPECT_EQ(floatToText(3.5L), "3,5");
    EXPECT_EQ(floatToText(-2.5e-20L), "-2,5E-20");
    EXPECT_EQ(floatToText(0.0001L), "0,0001");
}

TEST(floatToText, AgreesWithTheExactExpansionOverTheWholeRange)
{
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 200000; ++i) {
        // Random mantissa and exponent; every fifth near the common magnitudes.
        const int e = (i % 5) ? int(rng() % 200) - 100 : int(rng() % 32000) - 16000;
        const long double v =
            std::ldexp(static_cast<long double>(rng() | (1ull << 63)), e - 63) * ((rng() & 1) ? -1 : 1);
        ASSERT_EQ(floatToText(v), ReferenceText(v)) << std::hexfloat << v;
    }
    // Short decimals and their neighbours: the ties of the 16th digit.
    for (int i = 0; i < 100000; ++i) {
        // A whole number of up to 17 digits with an exponent from -40 to 19.
        const std::string text =
            std::to_string(rng() % 100000000000000000ull) + "e" + std::to_string(int(rng() % 60) - 40);
        long double v = LibraryParse(text);
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(floatToText(v), ReferenceText(v)) << text;
            // The target 2v + 1 lies above any v that is not negative, so the loop checks v and
            // the next two larger values.
            v = std::nextafter(v, 2 * v + 1);
        }
    }
}

TEST(textToFloat, AcceptsTheNumberSyntax)
{
    struct Case {
        const char* text;
        long double value;
    };
    // clang-format off
    const Case cases[] = {
        {"0", 0},        {"5", 5},           {"-2", -2},         {"+7", 7},        {"  7  ", 7},
        {".", 0},        {"5.", 5},          {".25", 0.25L},     {"-.5", -0.5L},   {"1E3", 1000},
        {"1e3", 1000},   {"1e+3", 1000},     {"2.5E-2", 0.025L}, {"1e", 1},        {"1E-", 1},
        {"007", 7},      {"0.1", 0.1L},      {"1e-5000", 0},     {"0e99999999", 0},
        {"1.18973149535723E4932", 1.18973149535723E4932L},
        {"123456789012345678901234567890", 123456789012345678901234567890.0L},
    };
    // clang-format on
    for (const Case& c : cases) {
        Extended v = -1;
        ASSERT_NO_THROW(v = textToFloat(c.text)) << c.text;
        EXPECT_TRUE(SameBits(v, c.value)) << c.text << " gave " << double(v);
    }
}

TEST(textToFloat, RejectsEverythingElseWithItsMessage)
{
    // Hexadecimal, "inf" and "nan" are in the list although strtold would take them. Spaces around
    // a number are allowed, but a tab or a blank text is not.
    const char* rejected[] = {
        "",     " ",   "+",   "-",    "1.23.4", "1,5", "abc",     "2x",       "e5",
        "1e1e", "1 2", "--1", "0x10", "inf",    "nan", "1e99999", "1.2e5000", "\t1",
    };
    for (const char* text : rejected) {
        try {
            textToFloat(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const zembo::EConvertError& e) {
            EXPECT_EQ(e.message(), "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
}

TEST(textToFloat, FollowsTheDecimalSeparator)
{
    SeparatorScope comma(',');
    EXPECT_EQ(textToFloat("1,5"), 1.5L);
    EXPECT_THROW(textToFloat("1.5"), zembo::EConvertError);
}

TEST(textToFloat, RoundsCorrectlyToTheNearestExtended)
{
    std::mt19937_64 rng(777);
    for (int i = 0; i < 200000; ++i) {
        // 1 to 40 digits, a point somewhere, an exponent near or far.
        const int digits = 1 + int(rng() % 40);
        std::string text;
        for (int k = 0; k < digits; ++k) text += char('0' + rng() % 10);
        // The position is below the text's size, so the point can come first but never last.
        if (rng() % 2) text.insert(rng() % text.size(), ".");
        const int exp = (i % 4) ? int(rng() % 80) - 40 : int(rng() % 10000) - 5000;
        text += "e" + std::to_string(exp);
        const long double expected = LibraryParse(text);
        Extended v;
        // What overflows in the library must be refused here, not returned as infinity. Tiny
        // results take the path below and must match exactly, including denormal ones, although
        // floatToText shows those as "0".
        if (std::isinf(expected)) {
            EXPECT_FALSE(zembo::tryTextToFloat(text, v)) << text;
            continue;
        }
        ASSERT_TRUE(zembo::tryTextToFloat(text, v)) << text;
        ASSERT_TRUE(SameBits(v, expected)) << text;
    }
}

TEST(textToFloat, HandlesAMegabyteOfDigits)
{
    const std::string ones(1 << 20, '1');
    Extended v;
    EXPECT_FALSE(zembo::tryTextToFloat(ones, v)); // beyond the range
    // Underflow is not an error: the digit lies more than a million places behind the point, so
    // the value is zero.
    const std::string small = "0." + std::string(1 << 20, '0') + "1";
    ASSERT_TRUE(zembo::tryTextToFloat(small, v));
    EXPECT_EQ(v, 0);
    const std::string third = "0." + std::string(1 << 20, '3');
    ASSERT_TRUE(zembo::tryTextToFloat(third, v));
    EXPECT_TRUE(SameBits(v, 1.0L / 3));
}

TEST(textToInt, ReadsDecimalAndHexadecimal)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // clang-format off
    const Case cases[] = {
        {"0", true, 0},           {"42", true, 42},          {" -17", true, -17},
        {"+5", true, 5},          {"$FF", true, 255},        {"0x1f", true, 31},
        {"$FFFFFFFF", true, -1},  {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"$100000000", false, 0},  {"", false, 0},
        {"1.5", false, 0},        {"12 ", false, 0},         {"$", false, 0},
        {"abc", false, 0},
        // Hexadecimal is 32 bits of two's complement, and a sign negates them.
        {"-$FFFFFFFF", true, 1},  {"-0x80000000", true, -2147483647 - 1},
        {"$0000000000ff", true, 255}, {"$0x10", false, 0},  {"- 5", false, 0},
        {"+-5", false, 0},        {"0x", false, 0},          {"$-1", false, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The value is compared only after a success; what a refused text leaves in v is not part
        // of this test.
        int v = 0;
        EXPECT_EQ(zembo::tryTextToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    try {
        zembo::textToInt("x1");
        ADD_FAILURE();
    } catch (const zembo::EConvertError& e) {
        EXPECT_EQ(e.message(), "'x1' is not a valid integer value");
    }
}

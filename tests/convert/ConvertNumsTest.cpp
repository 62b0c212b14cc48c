// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/ConvertNums.h"
#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using namespace convertNums;

namespace {

using TextRoutine = void (*)(std::string_view, std::string&, std::string&);

// Checks the conversions between number bases and between units of measurement, mostly through
// tables that pair a routine pointer with an input and the expected outcome. The text routines
// report bad input by filling a message string, and they may still leave a partial result, so the
// tables state both. Some inputs raise an exception instead, and separate checks cover those. The
// messages are compared word for word in places, which makes their wording part of what callers
// can rely on. The routine name in a table row serves only to identify a failing case.
struct TextCase {
    const char* routine;
    TextRoutine convert;
    std::string input;
    std::string result;
    bool fails;
};

// The failing rows also fix what stays in the result. hexToBin keeps the digits before the bad
// one, so "1a" leaves "0001", while hexToOct and binToOct leave an empty text.
TEST(BaseConversion, TextToText)
{
    // An empty input is no error here, but its result differs by routine: "0" from binToHex,
    // hexToOct, octToHex, binToOct and octToDec, and an empty text from octToBin. hexToOct has no
    // width limit in these rows: 20 digits F are 80 bits and give 27 octal digits, the first of
    // them a 3. binToOct stops at 63 bits.
    const TextCase cases[] = {
        {"HexToBin", hexToBin, "1", "0001", false},
        {"HexToBin", hexToBin, "A5", "10100101", false},
        {"HexToBin", hexToBin, "0F", "00001111", false},
        {"HexToBin", hexToBin, "1a", "0001", true}, // stops at the lower-case digit
        {"HexToBin", hexToBin, "1G", "0001", true},
        {"BinToHex", binToHex, "1", "1", false},
        {"BinToHex", binToHex, "11", "3", false},
        {"BinToHex", binToHex, "1010", "0A", false},
        {"BinToHex", binToHex, "111", "07", false},
        {"BinToHex", binToHex, "11111", "1F", false},
        {"BinToHex", binToHex, "11111111", "0FF", false},
        {"BinToHex", binToHex, "", "0", false},
        {"BinToHex", binToHex, "1021", "0", true},
        {"HexToOct", hexToOct, "7", "7", false},
        {"HexToOct", hexToOct, "F", "17", false},
        {"HexToOct", hexToOct, "10", "20", false},
        {"HexToOct", hexToOct, "FF", "377", false},
        {"HexToOct", hexToOct, "00FF", "377", false},
        {"HexToOct", hexToOct, "0", "0", false},
        {"HexToOct", hexToOct, "7FFFFFFF", "17777777777", false},
        {"HexToOct", hexToOct, "FFFFFFFFFFFFFFFFFFFF", "377777777777777777777777777", false},
        {"HexToOct", hexToOct, "", "0", false},
        {"HexToOct", hexToOct, "1G", "", true},
        {"HexToOct", hexToOct, "ff", "", true},
        {"OctToHex", octToHex, "17", "0F", false},
        {"OctToHex", octToHex, "7", "07", false},
        {"OctToHex", octToHex, "", "0", false},
        {"OctToHex", octToHex, "8", "0", true},
        {"OctToBin", octToBin, "17", "1111", false},
        {"OctToBin", octToBin, "007", "111", false},
        {"OctToBin", octToBin, "0", "0", false},
        {"OctToBin", octToBin, "", "", false},
        {"OctToBin", octToBin, "8", "", true},
        {"OctToBin", octToBin, "178", "", true},
        {"BinToOct", binToOct, "111111", "77", false},
        {"BinToOct", binToOct, "", "0", false},
        {"BinToOct", binToOct, std::string(63, '1'), std::string(21, '7'), false},
        {"BinToOct", binToOct, "12", "", true},
        {"BinToOct", binToOct, "1A", "", true},
        {"BinToOct", binToOct, "1" + std::string(63, '0'), "", true}, // beyond 63 bits
        {"OctToDec", octToDec, "17", "15", false},
        {"OctToDec", octToDec, "777", "511", false},
        {"OctToDec", octToDec, "", "0", false},
        {"OctToDec", octToDec, "18", "", true},
    };
    for (const auto& c : cases) {
        std::string message;
        // Starts with a leftover text, so a routine that forgets to set its result on an empty or
        // failing input is noticed.
        std::string result = "stale";
        c.convert(c.input, message, result);
        EXPECT_EQ(result, c.result) << c.routine << "(" << c.input << ")";
        // The message starts empty for each case, so any text in it means the routine reported a
        // failure.
        EXPECT_EQ(!message.empty(), c.fails) << c.routine << "(" << c.input << ") message: " << message;
    }
}

TEST(BaseConversion, MessagesAreKeptAndExact)
{
    // Callers that test the message for a failure have to empty it before the call, because
    // success leaves the old text in place.
    std::string message = "earlier";
    std::string result;
    hexToBin("12", message, result);
    EXPECT_EQ(message, "earlier"); // a success never clears the message
    hexToBin("1x", message, result);
    EXPECT_EQ(message, "invalid hex character.");
    binToHex("1021", message, result);
    EXPECT_EQ(message, "not a value binary value.");
    hexToDec("G", message);
    EXPECT_EQ(message, "G is not a hex value.");
}

// The accepted numbers are the whole ones in the signed 32-bit range, with negatives shown as
// two's complement. So -2147483648 converts to 80000000, while 2147483648 is refused with a
// message and an empty result.
TEST(BaseConversion, decToHex)
{
    struct Case {
        zembo::Extended x;
        const char* result;
        const char* message;
    } cases[] = {
        {255, "FF", ""},
        {0, "0", ""},
        {-1, "FFFFFFFF", ""},
        {2147483647, "7FFFFFFF", ""},
        {-2147483648.0L, "80000000", ""},
        {2.5L, "", "cannot convert 2.50 to hex."},
        {4294967296.0L, "", "cannot convert 4294967296.00 to hex."},
        {2147483648.0L, "", "cannot convert 2147483648.00 to hex."},
        // Two decimals as the variables bar shows them: a tie rounds away from zero.
        {2.125L, "", "cannot convert 2.13 to hex."},
        {-0.375L, "", "cannot convert -0.38 to hex."},
    };
    for (const auto& c : cases) {
        std::string message;
        std::string result = "stale";
        decToHex(c.x, message, result);
        EXPECT_EQ(result, c.result) << static_cast<double>(c.x);
        EXPECT_EQ(message, c.message) << static_cast<double>(c.x);
    }
    std::string message;
    std::string result;
    // Far beyond the range, past what a 64-bit integer can hold, the routine raises instead of
    // filling the message.
    EXPECT_THROW(decToHex(1E20L, message, result), zembo::EInvalidOp);

    // The separator is global and this test has no fixture to restore it, so it is set back right
    // after the call and before the check.
    zembo::DecimalSeparator = ',';
    decToHex(2.5L, message, result);
    zembo::DecimalSeparator = '.';
    EXPECT_EQ(message, "cannot convert 2,50 to hex.");
}

// Here the value is returned and only the message tells a failure, since 0 can also be a valid
// answer. Leading zeros do not count towards the 32 bits, and a full 32-bit pattern is read as
// signed, so eight digits F give -1. An empty text is an error for hexToDec but plain 0 for
// binToDec.
TEST(BaseConversion, TextToInteger)
{
    struct Case {
        const char* routine;
        std::int32_t (*convert)(std::string_view, std::string&);
        std::string input;
        std::int32_t value;
        bool fails;
    } cases[] = {
        {"HexToDec", hexToDec, "ff", 255, false},
        {"HexToDec", hexToDec, "FF", 255, false},
        {"HexToDec", hexToDec, "00000000FF", 255, false},
        {"HexToDec", hexToDec, "FFFFFFFF", -1, false},
        {"HexToDec", hexToDec, "80000000", INT32_MIN, false},
        {"HexToDec", hexToDec, "", 0, true},
        {"HexToDec", hexToDec, "G", 0, true},
        {"HexToDec", hexToDec, "-1", 0, true},
        {"HexToDec", hexToDec, "123456789", 0, true},
        {"BinToDec", binToDec, "1010", 10, false},
        {"BinToDec", binToDec, "", 0, false},
        {"BinToDec", binToDec, std::string(32, '1'), -1, false},
        {"BinToDec", binToDec, "0000" + std::string(31, '1'), INT32_MAX, false},
        {"BinToDec", binToDec, "102", 4, true}, // only the digit 1 counts
        {"BinToDec", binToDec, "1" + std::string(32, '0'), 0, true},
    };
    // For "102" the 1 stands at weight 4 and the 2 adds nothing, so the value is 4 even though the
    // message reports the bad digit.
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(c.convert(c.input, message), c.value) << c.routine << "(" << c.input << ")";
        EXPECT_EQ(!message.empty(), c.fails) << c.routine << "(" << c.input << ")";
    }
}

// Negative numbers are written as their 32-bit pattern. For -1 decToOct gives 11 digits, the first
// only 3 because two bits are left for it. decToBinStr writes three bits for each octal digit: 8
// is 10 in octal and becomes "001000", and -1 fills 33 places with one leading zero.
TEST(BaseConversion, IntegerToText)
{
    struct Case {
        const char* routine;
        void (*convert)(std::int32_t, std::string&);
        std::int32_t n;
        std::string result;
    } cases[] = {
        {"DecToBin", decToBin, 0, "0"},
        {"DecToBin", decToBin, 5, "101"},
        {"DecToBin", decToBin, 1024, "10000000000"},
        {"DecToBin", decToBin, -1, std::string(32, '1')},
        {"DecToOct", decToOct, 8, "10"},
        {"DecToOct", decToOct, 65535, "177777"},
        {"DecToOct", decToOct, 65536, "200000"},
        {"DecToOct", decToOct, -1, "37777777777"},
        {"DecToBinStr", decToBinStr, 0, "000"},
        {"DecToBinStr", decToBinStr, 1, "001"},
        {"DecToBinStr", decToBinStr, 5, "101"},
        {"DecToBinStr", decToBinStr, 8, "001000"},
        {"DecToBinStr", decToBinStr, -1, "0" + std::string(32, '1')},
    };
    for (const auto& c : cases) {
        std::string result;
        c.convert(c.n, result);
        EXPECT_EQ(result, c.result) << c.routine << "(" << c.n << ")";
    }
}

TEST(BaseConversion, AnyBase)
{
    // The third argument is the least number of digits, filled up with zeros on the left; 0 asks
    // for no filling.
    EXPECT_EQ(intToAnyBase(5, 2, 8), "00000101");
    EXPECT_EQ(intToAnyBase(0, 8, 0), "0");
    EXPECT_EQ(intToAnyBase(35, 36, 0), "Z");
    EXPECT_EQ(anyBaseToInt("Z", 36), 35);
    EXPECT_EQ(anyBaseToInt("", 2), 0);
    // Computed as 1 * 2 + 2.
    EXPECT_EQ(anyBaseToInt("12", 2), 4);                       // no digit is compared with the base
    EXPECT_EQ(anyBaseToInt("1" + std::string(64, '0'), 2), 0); // wraps modulo 2^64

    // The values just outside the allowed bases 2 to 36. Both directions must refuse them with an
    // assertion error, not with a message.
    for (int base : {1, 37}) {
        try {
            anyBaseToInt("1", base);
            ADD_FAILURE() << "base " << base;
        } catch (const zembo::EAssertionFailed& e) {
            EXPECT_NE(std::string(e.what()).find("convertNums"), std::string::npos);
        }
        EXPECT_THROW(intToAnyBase(1, base, 0), zembo::EAssertionFailed);
    }
    // Unlike decToBin, which writes the bit pattern of a negative number, this routine does not
    // accept one.
    EXPECT_THROW(intToAnyBase(-1, 2, 0), zembo::EAssertionFailed);
}

TEST(BaseConversion, DigitWeights)
{
    EXPECT_EQ(convertCharToWeight('9'), 9);
    EXPECT_EQ(convertCharToWeight('A'), 10);
    EXPECT_EQ(convertWeightToChar(35), 'Z');
    // Lower-case letters have no weight here, although hexToDec accepts "ff".
    for (char c : {'a', '$', ' '}) {
        try {
            convertCharToWeight(c);
            ADD_FAILURE() << c;
        } catch (const zembo::Exception& e) {
            EXPECT_STREQ(e.what(), "ConvertCharToWeight: Argument out of range.");
        }
    }
    // The neighbours of the valid weights 0 to 35.
    for (int w : {-1, 36}) {
        try {
            convertWeightToChar(w);
            ADD_FAILURE() << w;
        } catch (const zembo::Exception& e) {
            EXPECT_STREQ(e.what(), "ConvertWeightToChar: Argument out of range.");
        }
    }
}

TEST(BaseConversion, RaisedErrorsPassThrough)
{
    std::string message;
    std::string result;
    // A lower-case letter raises here, while "12" and "1A" in the table above only set the
    // message.
    EXPECT_THROW(binToOct("1a", message, result), zembo::Exception);
    try {
        binToHex("1a", message, result);
        ADD_FAILURE();
    } catch (const zembo::EConvertError& e) {
        // The quoted text is the group of four being converted, padded with zeros on the left, and
        // not the input as given.
        EXPECT_STREQ(e.what(), "'001a' is not a valid integer value");
    }
}

TEST(BaseConversion, LongTextsConvertInLinearTime)
{
    // A pasted line of many megabytes must not freeze the pad: the quadratic way of
    // building the result took far beyond the test's time limit on these inputs.
    std::string message;
    std::string result;
    binToHex(std::string(32'000'000, '1'), message, result);
    // 32 million ones make 8 million digits F, and an input whose length is a multiple of four
    // gets a zero in front.
    ASSERT_EQ(result.size(), 8'000'001u);
    EXPECT_EQ(result.front(), '0');
    EXPECT_EQ(result.find_first_not_of('F', 1), std::string::npos);
    EXPECT_EQ(message, "");

    octToHex("1" + std::string(6'000'000, '7'), message, result);
    // The leading 1 and three bits for each 7 make 18,000,001 bits: 4.5 million groups of four and
    // a single bit, which becomes the first digit.
    ASSERT_EQ(result.size(), 4'500'001u);
    EXPECT_EQ(result.front(), '1');
    EXPECT_EQ(result.find_first_not_of('F', 1), std::string::npos);

    // An error part-way leaves the digits found so far, in their order.
    try {
        // Groups are taken from the right: 0001 gives 1, the eight ones give FF, and then the
        // group "1a" raises. The result already holds "FF1" in reading order, so the digits must
        // be put in order on the error path too.
        binToHex("1a" + std::string(8, '1') + "0001", message, result);
        ADD_FAILURE();
    } catch (const zembo::EConvertError&) {
        EXPECT_EQ(result, "FF1");
    }
}

TEST(Measurement, Formulas)
{
    using zembo::Extended;
    struct Case {
        const char* routine;
        Extended (*convert)(Extended);
        Extended x;
        const char* shown; // as the answer shows it, 15 significant digits
    } cases[] = {
        {"FarhToCels", farhToCels, 212, "100"},
        {"FarhToCels", farhToCels, 32, "0"},
        {"FarhToCels", farhToCels, -40, "-40"},
        {"CelsToFarh", celsToFarh, 100, "212"},
        {"CelsToFarh", celsToFarh, 0, "32"},
        {"CelsToFarh", celsToFarh, -40, "-40"},
        {"YardToMeter", yardToMeter, 1, "0.9144"},
        {"MeterToYard", meterToYard, 1, "1.0936132983377"},
        {"FeetToMeter", feetToMeter, 1, "3.2808398950131"},
        {"MeterToFeet", meterToFeet, 1, "0.3048"},
        {"MileToMeter", mileToMeter, 1, "1609.344"},
        {"MeterToMile", meterToMile, 1609.344L, "1"},
        {"MileToFeet", mileToFeet, 1, "5280"},
        {"FeetToMile", feetToMile, 5280, "1"},
        {"MileToYard", mileToYard, 1, "1760"},
        {"YardToMile", yardToMile, 1760, "1"},
    };
    // Comparing the 15-digit text hides differences in the last bits; the checks after the loop
    // compare the extended values themselves.
    for (const auto& c : cases)
        EXPECT_EQ(zembo::floatToText(c.convert(c.x)), c.shown) << c.routine << "(" << static_cast<double>(c.x) << ")";

    // The factors are the extended values nearest to their decimals.
    EXPECT_EQ(meterToYard(1), 1.0936132983377L);
    EXPECT_EQ(feetToMeter(1), 3.2808398950131L);
    EXPECT_EQ(yardToMeter(1), 0.9144L);
    EXPECT_EQ(farhToCels(33), 5.0L / 9.0L);

    // An overflow has to raise, for either sign, and must not return infinity.
    EXPECT_THROW(mileToFeet(LDBL_MAX), zembo::EOverflow);
    EXPECT_THROW(mileToYard(-LDBL_MAX), zembo::EOverflow);
}

TEST(Measurement, CelsToFarhRoundsOnceFromTheExactRatio)
{
    using zembo::Extended;
    // x 9/5 + 32 as the extended value nearest to it: at the neighbours of
    // -160/9 the sum cancels, far out the 32 decides a tie of x 9/5 (also
    // beyond the range where the splitting works unscaled).
    const struct {
        Extended x;
        // For the mantissa ending in 39, x lies 1/9 of a unit of 2^-59 beyond -160/9, so the exact
        // answer is -0.2 * 2^-59. If x * 9/5 were rounded first it would become exactly -32, and
        // the sum would be 0.
        Extended fahrenheit;
    } cases[] = {
        {-0x8E38E38E38E38E3Ap-59L, -0x8000000000000000p-121L},    {-0x8E38E38E38E38E39p-59L, -0xCCCCCCCCCCCCCCCDp-125L},
        {-0x8E38E38E38E38E38p-59L, 0xCCCCCCCCCCCCCCCDp-122L},     {0x900225A247267C4Dp5415L, 0x819B884540090979p5416L},
        {-0xB2B3636426C24DF5p16091L, -0xA0D4A6408948795Cp16092L},
    };
    // Compared without tolerance, since an error in the last bit is what this test looks for.
    for (const auto& c : cases) EXPECT_EQ(celsToFarh(c.x), c.fahrenheit) << c.x;
    EXPECT_THROW(celsToFarh(LDBL_MAX), zembo::EOverflow);
}

} // namespace

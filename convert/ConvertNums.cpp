// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/ConvertNums.h"

#include "base/CharClass.h"
#include "base/Exceptions.h"
#include "base/NumberText.h"
#include "convert/ExactSteps.h"
#include "convert/FloatGuard.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace convertNums {

namespace {

// Converts whole numbers between bases as text or machine integers, and lengths and temperatures
// between units. Some base routines go through a machine integer, which bounds the value; hexToOct
// and octToHex go digit by digit through binary text instead and so take any length. Text routines
// leave message alone on success, so a caller must pass it in empty to recognise a failure. The
// unit formulas run inside zembo::guarded, which turns floating-point fault flags into exceptions.
constexpr std::string_view hexDigits = "0123456789ABCDEF";
// The index is the digit's value and must stay in step with hexDigits and groupValues: index 10 is
// "A", "1010" and 1010.
constexpr std::array<std::string_view, 16> binaryGroups = {"0000", "0001", "0010", "0011", "0100", "0101",
                                                           "0110", "0111", "1000", "1001", "1010", "1011",
                                                           "1100", "1101", "1110", "1111"};
// The groups read as decimal integers, as binToHex reads them.
constexpr std::array<int, 16> groupValues = {0,    1,    10,   11,   100,  101,  110,  111,
                                             1000, 1001, 1010, 1011, 1100, 1101, 1110, 1111};

void require(bool condition, const char* what)
{
    if (!condition) throw zembo::EAssertionFailed(std::string("Assertion failed: ") + what + " (convertNums)");
}

std::string notA(std::string_view s, const char* what) { return std::string(s) + what; }

// Digits come out lowest first, so each goes in at the front. The do-while lets zero yield "0".
// base may not exceed 16, the length of hexDigits.
std::string unsignedToBase(std::uint32_t u, unsigned base)
{
    std::string text;
    do {
        text.insert(text.begin(), hexDigits[u % base]);
        u /= base;
    } while (u != 0);
    return text;
}

// Digits after the leading zeros.
std::size_t significantDigits(std::string_view s)
{
    // Leading zeros do not count towards the size limits of binToDec and binToOct: "0011" has
    // first = 2 and counts 2; an empty text or one of zeros counts 0.
    const auto first = s.find_first_not_of('0');
    return first == std::string_view::npos ? 0 : s.size() - first;
}

} // namespace

int convertCharToWeight(char c)
{
    if (zembo::isDigit(c)) return c - '0';
    if (zembo::isUpperLetter(c)) return c - 'A' + 10;
    throw zembo::Exception("ConvertCharToWeight: Argument out of range.");
}

char convertWeightToChar(int weight)
{
    if (weight >= 0 && weight <= 9) return static_cast<char>('0' + weight);
    if (weight >= 10 && weight <= 35) return static_cast<char>('A' + weight - 10);
    throw zembo::Exception("ConvertWeightToChar: Argument out of range.");
}

std::int64_t anyBaseToInt(std::string_view s, int base)
{
    require(base >= 2 && base <= 36, "base from 2 to 36");
    std::uint64_t v = 0; // wraps modulo 2^64
    // "1F" in base 16 goes 1, then 1 * 16 + 15 = 31. A weight is not compared with base, so
    // binToOct tests its digits itself.
    for (char c : s) v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(convertCharToWeight(c));
    return static_cast<std::int64_t>(v);
}

std::string intToAnyBase(std::int64_t value, int base, int minimumDigits)
{
    require(base >= 2 && base <= 36, "base from 2 to 36");
    require(value >= 0, "value not negative");
    std::string text;
    do {
        text.insert(text.begin(), convertWeightToChar(static_cast<int>(value % base)));
        value /= base;
    } while (value != 0);
    // The size is compared as a signed int, so a zero or negative minimumDigits pads nothing. 255
    // in base 8 is "377", with a minimum of 5 "00377".
    if (static_cast<int>(text.size()) < minimumDigits)
        text.insert(0, static_cast<std::size_t>(minimumDigits) - text.size(), '0');
    return text;
}

void decToHex(Extended x, std::string& message, std::string& result)
{
    result.clear();
    // Keeps the low 32 bits; the comparison below then shows whether that or the rounding changed
    // x. 4294967296 becomes 0 and 2.5 becomes 2, so both fail, while -1 survives and gives
    // "FFFFFFFF".
    const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(roundToInt64(x)));
    if (static_cast<Extended>(n) == x) result = unsignedToBase(static_cast<std::uint32_t>(n), 16);
    else message = "cannot convert " + zembo::fixedText(x, 2) + " to hex.";
}

std::int32_t hexToDec(std::string_view s, std::string& message)
{
    int value = 0;
    if (!zembo::tryHexToInt(s, value)) {
        message = notA(s, " is not a hex value.");
        return 0;
    }
    return value;
}

void decToBin(std::int32_t n, std::string& result) { result = unsignedToBase(static_cast<std::uint32_t>(n), 2); }

std::int32_t binToDec(std::string_view s, std::string& message)
{
    std::uint32_t sum = 0;
    // Stopping at 32 keeps the shift within the width of sum. "101" sets bits 2 and 0, giving 5.
    // The sum is returned even when message is set.
    for (std::size_t k = 0; k < s.size() && k < 32; ++k)
        if (s[s.size() - 1 - k] == '1') sum |= std::uint32_t{1} << k;
    if (s.find_first_not_of("01") != std::string_view::npos) message = notA(s, " is not a binary value.");
    else if (significantDigits(s) > 32) message = notA(s, " is too large.");
    return static_cast<std::int32_t>(sum);
}

void decToOct(std::int32_t n, std::string& result) { result = unsignedToBase(static_cast<std::uint32_t>(n), 8); }

void octToDec(std::string_view s, std::string& message, std::string& result)
{
    result.clear();
    double sum = 0;
    double weight = 1;
    // From the right the weights are 1, 8, 64: "17" gives 7 + 8 = 15. Beyond 2^53 a double may
    // round the sum.
    for (auto c = s.rbegin(); c != s.rend(); ++c) {
        if (*c < '0' || *c > '7') {
            message = notA(s, " is not an octal value.");
            return;
        }
        sum += (*c - '0') * weight;
        weight *= 8;
    }
    if (!std::isfinite(sum)) {
        message = notA(s, " is too large.");
        return;
    }
    result = zembo::floatToText(sum);
}

void decToBinStr(std::int32_t n, std::string& result)
{
    if (n == 0) {
        result = "0";
    } else {
        result = unsignedToBase(static_cast<std::uint32_t>(n), 2);
    }
    // Fills up to whole groups of three, which octToBin needs to join its digits: 2 is "10" and
    // becomes "010".
    if (result.size() % 3 == 1) result.insert(0, "00");
    else if (result.size() % 3 == 2) result.insert(0, "0");
}

void octToBin(std::string_view s, std::string& message, std::string& result)
{
    result.clear();
    std::string group;
    for (char c : s) {
        if (c < '0' || c > '7') {
            result.clear();
            message = notA(s, " is not an octal value.");
            return;
        }
        decToBinStr(c - '0', group);
        result += group;
        const auto first = result.find_first_not_of('0');
        // Strips leading zeros but spares the last character, so "0" stays "0". For "01" the
        // result is "0", then "0001", then "1".
        result.erase(0, std::min(first == std::string::npos ? result.size() : first, result.size() - 1));
    }
}

void hexToBin(std::string_view s, std::string& message, std::string& result)
{
    result.clear();
    for (char c : s) {
        // Lower case is not found; the built-in hexbin and hexoct convert to upper case first. On
        // failure result keeps the groups before the bad character, and hexToOct recognises the
        // failure by that short length.
        const auto d = hexDigits.find(c);
        if (d == std::string_view::npos) {
            message = "invalid hex character.";
            return;
        }
        result += binaryGroups[d];
    }
}

void binToHex(std::string_view s, std::string& message, std::string& result)
{
    result.clear();
    const auto length = static_cast<std::int64_t>(s.size());
    const auto quarters = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(length) / 4));
    // The padded length is 4 * (quarters + 1), a multiple of four, so the loop below ends exactly
    // at 0. "1111" becomes "00001111" and gives "0F".
    const auto pad = 4 - (length - 4 * quarters);
    const std::string padded = std::string(static_cast<std::size_t>(pad), '0') + std::string(s);
    // Digits are found right to left; collected backwards and turned round once,
    // so that a long text costs linear time, not one shift of the result per digit.
    result.reserve(padded.size() / 4);
    try {
        for (std::size_t end = padded.size(); end > 1; end -= 4) {
            const int value = zembo::textToInt(std::string_view(padded).substr(end - 4, 4));
            std::size_t digit = 0;
            while (digit < groupValues.size() && groupValues[digit] != value) ++digit;
            if (digit < groupValues.size()) result += hexDigits[digit];
            else message = "not a value binary value.";
        }
    } catch (...) {
        // What was produced before the error stays, in its order.
        std::reverse(result.begin(), result.end());
        throw;
    }
    std::reverse(result.begin(), result.end());
    if (result.empty()) result = "0";
}

void hexToOct(std::string_view s, std::string& message, std::string& result)
{
    result.clear();
    std::string bits;
    hexToBin(s, message, bits);
    if (bits.size() != 4 * s.size()) return;
    // The outer % 3 adds nothing when the length already divides by three. "FF" has 8 bits and
    // takes one zero: 011 111 111 is 377.
    bits.insert(0, (3 - bits.size() % 3) % 3, '0');
    for (std::size_t i = 0; i < bits.size(); i += 3) {
        const int d = (bits[i] - '0') * 4 + (bits[i + 1] - '0') * 2 + (bits[i + 2] - '0');
        if (d != 0 || !result.empty()) result += static_cast<char>('0' + d);
    }
    if (result.empty()) result = "0";
}

void octToHex(std::string_view s, std::string& message, std::string& result)
{
    std::string binary;
    // When this fails, binary is empty and binToHex writes "0"; only message marks the failure.
    octToBin(s, message, binary);
    binToHex(binary, message, result);
}

void binToOct(std::string_view s, std::string& message, std::string& result)
{
    result.clear();
    // Runs before the checks, so a character outside "0".."9", "A".."Z" throws instead of setting
    // message. Wrapping does no harm: more than 63 digits are refused below, and 63 bits keep
    // value non-negative, as intToAnyBase requires.
    const std::int64_t value = anyBaseToInt(s, 2);
    if (s.find_first_not_of("01") != std::string_view::npos) message = notA(s, " is not a binary value.");
    else if (significantDigits(s) > 63) message = notA(s, " is too large.");
    else result = intToAnyBase(value, 8, 0);
}

// Every factor is the extended value nearest to its decimal. The subtraction
// of farhToCels comes first, so near 32 °F it is exact; elsewhere its rounding
// error goes into the product, rounded as if once. Far out the error is below
// the last digit and the splitting would overflow.
Extended farhToCels(Extended x)
{
    return zembo::guarded(
        [](Extended v) {
            constexpr Extended fiveNinths = 5.0L / 9.0L;
            const Extended d = v - 32;
            const Extended p = d * fiveNinths;
            // Infinity and NaN fail this test too and return here, before the splitting could form
            // infinity minus infinity and raise an invalid operation.
            if (!zembo::splittable(d, fiveNinths)) return p;
            const Extended error = zembo::sumError(v, -32, d) * fiveNinths + zembo::productError(d, fiveNinths, p);
            return p + error;
        },
        x);
}

// x 1.8 + 32 as (9x + 160) / 5, rounded once: with the factor 1.8 rounded, the
// sum near -17.78 °C would cancel down to that rounding error.
Extended celsToFarh(Extended x)
{
    return zembo::guarded([](Extended v) { return zembo::ratio(v, 9, 160, 5); }, x);
}

Extended yardToMeter(Extended x)
{
    return zembo::guarded([](Extended v) { return v * 0.9144L; }, x);
}

Extended meterToYard(Extended x)
{
    // The factor is 1 / 0.9144 cut to 13 decimals, so converting back with yardToMeter need not
    // return x exactly.
    return zembo::guarded([](Extended v) { return v * 1.0936132983377L; }, x);
}

// Takes meters: 1 gives 3.2808398950131. The built-in meterfeet calls this and feetmeter calls
// meterToFeet, so exchanging the two factors would turn both results round.
Extended feetToMeter(Extended x)
{
    return zembo::guarded([](Extended v) { return v * 3.2808398950131L; }, x);
}

Extended meterToFeet(Extended x)
{
    return zembo::guarded([](Extended v) { return v * 0.3048L; }, x);
}

Extended mileToFeet(Extended x)
{
    return zembo::guarded([](Extended v) { return v * 5280; }, x);
}

Extended feetToMile(Extended x)
{
    // Dividing by the whole number 5280 rounds once; a reciprocal factor would add its own
    // rounding. 10560 gives exactly 2.
    return zembo::guarded([](Extended v) { return v / 5280; }, x);
}

Extended mileToMeter(Extended x)
{
    return zembo::guarded([](Extended v) { return v * 1609.344L; }, x);
}

Extended meterToMile(Extended x)
{
    return zembo::guarded([](Extended v) { return v / 1609.344L; }, x);
}

Extended yardToMile(Extended x)
{
    return zembo::guarded([](Extended v) { return v / 1760; }, x);
}

Extended mileToYard(Extended x)
{
    return zembo::guarded([](Extended v) { return v * 1760; }, x);
}

} // namespace convertNums

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions between extended values and text, independent of the C locale.
#include "base/Exceptions.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zembo {

using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "the engine needs the x87 80-bit extended format");

// The user's decimal separator; "." unless the program sets it from the locale.
extern char DecimalSeparator;

// Number to text: 15 significant digits, fixed notation for 1E-4 <= |v| < 1E15,
// otherwise scientific ("1.5E20", "1E-5"); DecimalSeparator as the point.
std::string floatToText(Extended value);
// The same into a buffer of at least kMaxFloatText bytes; returns the length.
// When reread is given and it is cheap, it receives what textToFloat of the
// written text gives (known = true), so that the text need not be read again.
inline constexpr int kMaxFloatText = 32;
struct Reread {
    Extended value;
    bool known;
};
std::size_t formatFloat(Extended value, char* out, Reread* reread = nullptr);
// A value rounded to the 15 significant digits of its text, once for both the
// value its text reads back as and the text itself.
struct Rounded15 {
    enum class Kind { Zero, Whole, Digits, Infinity, Nan } kind;
    bool negative;
    std::uint64_t digits;   // Whole: the whole number; Digits: 15 digits, 10^14 <= digits < 10^15
    std::uint64_t stripped; // Digits: the digits without trailing zeros
    int count;              // Digits: how many those are
    int e;                  // Digits: value = 0.d1d2... * 10^e
};
Rounded15 round15(Extended value);
// What textToFloat of the text gives, without the text: known is false when the
// text does not read back (INF, NAN, beyond the range after rounding).
Reread roundTrip(const Rounded15& rounded, Extended value);
// The text, as formatFloat writes it; returns the length.
std::size_t writeRounded(const Rounded15& rounded, char* out);

// Fixed notation with the given decimals (a negative count taken as 0), rounded
// half away from zero on the exact value, as the run-time library's "%.0f" and
// "%f" print; DecimalSeparator as the point. "INF", "-INF" and "NAN" beyond numbers.
std::string fixedText(Extended value, int decimals);

// Text to number: optional blanks, sign, digits, DecimalSeparator, exponent.
// Throws EConvertError "'%s' is not a valid floating point value".
Extended textToFloat(std::string_view text);
bool tryTextToFloat(std::string_view text, Extended& value) noexcept;
// The fault textToFloat raises for the text.
EConvertError notAFloatValue(std::string_view text);
// tryTextToFloat, except that a number beyond the range raises textToFloat's fault:
// false only for a text that is no number.
bool readNumber(std::string_view text, Extended& value);
// True when the text has the form textToFloat reads, whether or not its value is
// within the range.
bool isNumberText(std::string_view text) noexcept;

// The integer parser of the run-time library, the one reading of integers in
// texts, base texts and settings: optional blanks and sign, decimal digits, or
// "$"/"0x" followed by hexadecimal digits in either case. Decimal values within
// the signed 32-bit range; hexadecimal ones of up to 32 bits, read as two's
// complement ($FFFFFFFF is -1).
// Throws EConvertError "'%s' is not a valid integer value".
int textToInt(std::string_view text);
bool tryTextToInt(std::string_view text, int& value) noexcept;
// What tryTextToInt gives for "$" followed by digits, without the "$".
bool tryHexToInt(std::string_view digits, int& value) noexcept;

} // namespace zembo

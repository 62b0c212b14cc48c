// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number base conversions and measurement formulas.
//
// A message output is written only when the routine fails (a digit outside its
// base, a value it cannot convert); it is never cleared. The routines that read
// digits with convertCharToWeight raise zembo::Exception for a character outside
// "0".."9", "A".."Z"; a broken precondition raises zembo::EAssertionFailed.
#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace convertNums {

using zembo::Extended;

// The run-time library's Round: the nearest whole number, halves to even, as a
// 64-bit integer; EInvalidOp beyond that range.
inline std::int64_t roundToInt64(Extended x)
{
    const Extended r = std::nearbyint(x);
    if (!(r >= -0x1p63L && r < 0x1p63L)) throw zembo::EInvalidOp();
    return static_cast<std::int64_t>(r);
}

// Whole numbers of the signed 32-bit range only; 2.5 and 4294967296 fail.
// A value beyond the 64-bit integer range raises EInvalidOp.
void decToHex(Extended x, std::string& message, std::string& result);
// "$" hexadecimal digits of either case, at most eight significant; 0 on failure.
std::int32_t hexToDec(std::string_view s, std::string& message);
// A negative n is written as its 32-bit two's complement.
void decToBin(std::int32_t n, std::string& result);
// Digits other than "1" add nothing but set the message, as do more than 32
// significant digits; the 32nd digit from the right is the sign.
std::int32_t binToDec(std::string_view s, std::string& message);
// n as an unsigned 32-bit value.
void decToOct(std::int32_t n, std::string& result);
void octToDec(std::string_view s, std::string& message, std::string& result);
void hexToBin(std::string_view s, std::string& message, std::string& result);
void binToHex(std::string_view s, std::string& message, std::string& result);
// Converts the value, of any length: FF gives 377.
void hexToOct(std::string_view s, std::string& message, std::string& result);
void octToHex(std::string_view s, std::string& message, std::string& result);
void octToBin(std::string_view s, std::string& message, std::string& result);
// A digit above 1, or a value beyond 63 bits, sets the message.
void binToOct(std::string_view s, std::string& message, std::string& result);
void decToBinStr(std::int32_t n, std::string& result);
std::int64_t anyBaseToInt(std::string_view s, int base);
std::string intToAnyBase(std::int64_t value, int base, int minimumDigits);
int convertCharToWeight(char c);
char convertWeightToChar(int weight);

// Measurement formulas; a result beyond the extended range raises EOverflow.
Extended farhToCels(Extended x);
Extended celsToFarh(Extended x);
Extended yardToMeter(Extended x);
Extended meterToYard(Extended x);
// Meters to feet: the factor is the number of feet in a meter.
Extended feetToMeter(Extended x);
// Feet to meters: the factor is the length of a foot in meters.
Extended meterToFeet(Extended x);
Extended mileToFeet(Extended x);
Extended feetToMile(Extended x);
Extended mileToMeter(Extended x);
Extended meterToMile(Extended x);
Extended yardToMile(Extended x);
Extended mileToYard(Extended x);

} // namespace convertNums

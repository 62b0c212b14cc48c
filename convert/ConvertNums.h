// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number base conversions and measurement formulas.
//
// A message output is written only when the routine fails (a digit outside its
// base, a value it cannot convert); it is never cleared. The routines that read
// digits with ConvertCharToWeight raise zembo::Exception for a character outside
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
inline std::int64_t RoundToInt64(Extended x)
{
    const Extended r = std::nearbyint(x);
    if (!(r >= -0x1p63L && r < 0x1p63L)) throw zembo::EInvalidOp();
    return static_cast<std::int64_t>(r);
}

// Whole numbers of the signed 32-bit range only; 2.5 and 4294967296 fail.
// A value beyond the 64-bit integer range raises EInvalidOp.
void DecToHex(Extended x, std::string& message, std::string& result);
// "$" hexadecimal digits of either case, at most eight significant; 0 on failure.
std::int32_t HexToDec(std::string_view s, std::string& message);
// A negative n is written as its 32-bit two's complement.
void DecToBin(std::int32_t n, std::string& result);
// Digits other than "1" add nothing but set the message, as do more than 32
// significant digits; the 32nd digit from the right is the sign.
std::int32_t BinToDec(std::string_view s, std::string& message);
// n as an unsigned 32-bit value.
void DecToOct(std::int32_t n, std::string& result);
void OctToDec(std::string_view s, std::string& message, std::string& result);
void HexToBin(std::string_view s, std::string& message, std::string& result);
void BinToHex(std::string_view s, std::string& message, std::string& result);
// Converts the value, of any length: FF gives 377.
void HexToOct(std::string_view s, std::string& message, std::string& result);
void OctToHex(std::string_view s, std::string& message, std::string& result);
void OctToBin(std::string_view s, std::string& message, std::string& result);
// A digit above 1, or a value beyond 63 bits, sets the message.
void BinToOct(std::string_view s, std::string& message, std::string& result);
void DecToBinStr(std::int32_t n, std::string& result);
std::int64_t AnyBaseToInt(std::string_view s, int base);
std::string IntToAnyBase(std::int64_t value, int base, int minimumDigits);
int ConvertCharToWeight(char c);
char ConvertWeightToChar(int weight);

// Measurement formulas; a result beyond the extended range raises EOverflow.
Extended FarhToCels(Extended x);
Extended CelsToFarh(Extended x);
Extended YardToMeter(Extended x);
Extended MeterToYard(Extended x);
// Meters to feet: the factor is the number of feet in a meter.
Extended FeetToMeter(Extended x);
// Feet to meters: the factor is the length of a foot in meters.
Extended MeterToFeet(Extended x);
Extended MileToFeet(Extended x);
Extended FeetToMile(Extended x);
Extended MileToMeter(Extended x);
Extended MeterToMile(Extended x);
Extended YardToMile(Extended x);
Extended MileToYard(Extended x);

} // namespace convertNums

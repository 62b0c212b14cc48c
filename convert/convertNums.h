/*
 * Declares conversions between number bases and between units of length and temperature. Base
 * texts come in as views and text answers go out through a reference; where a routine takes a
 * message, the built-in function table treats a non-empty one as failure and drops the result.
 */
#pragma once
// Number base conversions and measurement formulas.
#include "engine/NumberText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace convertNums {

using zembo::Extended;

void DecToHex(Extended x, std::string& message, std::string& result);
// The message tells a genuine 0 from a failure, which the return value alone cannot.
std::int32_t HexToDec(std::string_view s, std::string& message);
// Callers must round and range-check first: the function table turns 2147483648 into a function
// error before it gets here.
void DecToBin(std::int32_t n, std::string& result);
std::int32_t BinToDec(std::string_view s);
void DecToOct(std::int32_t n, std::string& result);
void OctToDec(std::string_view s, std::string& result);
void HexToBin(std::string_view s, std::string& message, std::string& result);
void BinToHex(std::string_view s, std::string& message, std::string& result);
void HexToOct(std::string_view s, std::string& result);
void OctToHex(std::string_view s, std::string& message, std::string& result);
void OctToBin(std::string_view s, std::string& result);
void BinToOct(std::string_view s, std::string& result);
void DecToBinStr(std::int32_t n, std::string& result);
std::int64_t AnyBaseToInt(std::string_view s, int base);
std::string IntToAnyBase(std::int64_t value, int base, int minimumDigits);
int ConvertCharToWeight(char c);
char ConvertWeightToChar(int weight);

// The function table stores pointers to these, so each must keep the one-Extended-in,
// one-Extended-out signature.
Extended FarhToCels(Extended x);
Extended CelsToFarh(Extended x);
Extended YardToMeter(Extended x);
Extended MeterToYard(Extended x);
Extended FeetToMeter(Extended x);
Extended MeterToFeet(Extended x);
Extended MileToFeet(Extended x);
Extended FeetToMile(Extended x);
Extended MileToMeter(Extended x);
Extended MeterToMile(Extended x);
Extended YardToMile(Extended x);
Extended MileToYard(Extended x);

} // namespace convertNums

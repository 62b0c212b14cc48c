// SPDX-License-Identifier: GPL-3.0-or-later
// Lines full of function calls through the whole engine. Every failure must be
// one of the engine's own exceptions; anything else, a crash or a hang is a bug.
// The odd and even rows must also keep their symmetry for any argument: the
// same fault for x and -x, or values of the same or opposite sign.
#include "base/Exceptions.h"
#include "engine/MathExpression.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using MathExpression::Extended;

constexpr std::string_view oddRows[] = {"sin",  "tan",  "csc",  "cot",  "ctg",   "atan",  "asin",
                                        "sinh", "tanh", "coth", "csch", "asinh", "atanh", "acoth"};
constexpr std::string_view evenRows[] = {"cos", "sec", "cosh", "sech", "abs", "sqr"};

struct Outcome {
    bool ok = false;
    Extended value = 0;
    std::string fault;
};

Outcome RunRow(std::string_view name, Extended x)
{
    Outcome outcome;
    try {
        std::string text;
        outcome.ok = MathExpression::doFuncCalc(std::string(name), "", outcome.value, x, text)
                     == MathExpression::CalcError::NoError;
    } catch (const zembo::Exception& e) {
        outcome.fault = e.className();
    }
    return outcome;
}

void CheckSymmetry(std::string_view name, Extended x, Extended sign)
{
    const Outcome a = RunRow(name, x);
    const Outcome b = RunRow(name, -x);
    if (a.ok != b.ok || a.fault != b.fault || (a.ok && b.value != sign * a.value)) __builtin_trap();
}

void CheckSymmetries(Extended x)
{
    if (!std::isfinite(x)) return;
    for (const auto name : oddRows) CheckSymmetry(name, x, -1);
    for (const auto name : evenRows) CheckSymmetry(name, x, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    MathExpression::resetVars();
    std::string answer;
    try {
        MathExpression::calcExpression(input, answer);
    } catch (const zembo::Exception&) {}

    // The same text straight into a row: "name argument".
    const auto blank = input.find(' ');
    if (blank != std::string_view::npos && MathExpression::isFunctionName(input.substr(0, blank))) {
        const std::string name(input.substr(0, blank));
        const std::string argument(input.substr(blank + 1));
        Extended argumentValue = 0;
        zembo::tryTextToFloat(argument, argumentValue);
        Extended value = 0;
        std::string text;
        try {
            MathExpression::doFuncCalc(name, argument, value, argumentValue, text);
        } catch (const zembo::Exception&) {}
        CheckSymmetries(argumentValue);
    }

    // The first ten bytes as an 80-bit value, to reach every exponent: the
    // significand, whose explicit integer bit is set as the exponent demands
    // (the processor refuses other patterns), and the sign and exponent.
    if (size >= 10) {
        std::uint64_t significand = 0;
        std::uint16_t signAndExponent = 0;
        std::memcpy(&significand, data, 8);
        std::memcpy(&signAndExponent, data + 8, 2);
        const std::uint64_t integerBit = std::uint64_t{1} << 63;
        significand = (signAndExponent & 0x7fff) ? significand | integerBit : significand & ~integerBit;
        unsigned char raw[sizeof(Extended)] = {};
        std::memcpy(raw, &significand, 8);
        std::memcpy(raw + 8, &signAndExponent, 2);
        Extended x;
        std::memcpy(&x, raw, sizeof x);
        CheckSymmetries(x);
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Lines with built-in functions through the whole engine, and the table alone.
#include "engine/MathExpression.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Times built-in functions in two ways. One group evaluates complete lines with calcExpression, so
// reading the line and writing the answer are included. The other calls doFuncCalc directly with a
// function name and its argument, which leaves only the function's own work. Both keep their
// output strings outside the loop and pass them to DoNotOptimize so the calls are not dropped.
void CalcLine(benchmark::State& state, const char* line)
{
    std::string answer;
    for (auto _ : state) {
        MathExpression::calcExpression(line, answer);
        benchmark::DoNotOptimize(answer);
    }
}

BENCHMARK_CAPTURE(CalcLine, trigonometry, "sin(0.5)^2+cos(0.5)^2");
BENCHMARK_CAPTURE(CalcLine, baseConversion, "hexbin(dechex(255))+bindec(decbin(12345))");
BENCHMARK_CAPTURE(CalcLine, typedHex, "hexdec(7fffffff)-hexdec(ff)");
BENCHMARK_CAPTURE(CalcLine, units, "celsfahr(fahrcels(98.6))*meterfeet(1)");
BENCHMARK_CAPTURE(CalcLine, angles, "raddeg(degrad(30))+graddeg(deggrad(45))+cycledeg(gradcycle(100))");

void TableRow(benchmark::State& state, const char* name, const char* argument = "255")
{
    const std::string function = name;
    const std::string argumentText = argument;
    // The argument is handed over both as text and as a number, and converted once before timing.
    // Long double is needed for the far-out rows: 2E2466 is beyond double, which ends near
    // 1.8E308.
    const MathExpression::Extended argumentValue = std::strtold(argument, nullptr);
    MathExpression::Extended value = 0;
    std::string text;
    for (auto _ : state) {
        MathExpression::doFuncCalc(function, argumentText, value, argumentValue, text);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(text);
    }
}

BENCHMARK_CAPTURE(TableRow, sin, "sin");
// Rows whose formulas avoid an overflowing or cancelling intermediate.
BENCHMARK_CAPTURE(TableRow, cosh, "cosh", "2.5");
// e^11357 overflows long double, whose limit is near e^11356.5, but half of it, about e^11356.3,
// still fits.
BENCHMARK_CAPTURE(TableRow, coshFarOut, "cosh", "11357");
BENCHMARK_CAPTURE(TableRow, atanhNegative, "atanh", "-0.75");
// The reciprocal is so close to 1 that an arc cosine taken from it loses digits; the result is
// only about 4.5E-4.
BENCHMARK_CAPTURE(TableRow, asec, "asec", "1.0000001");
// The square, 4E4932, is beyond the long double maximum of about 1.19E4932, although the result is
// only about 5680.
BENCHMARK_CAPTURE(TableRow, asinhFarOut, "asinh", "2E2466");
BENCHMARK_CAPTURE(TableRow, celsfahr, "celsfahr", "-17.5");
// Worked as x*1.8+32 this is 32 - 31.99999999986, about 1.4E-10, so nearly all leading digits
// cancel.
BENCHMARK_CAPTURE(TableRow, celsfahrNearZero, "celsfahr", "-17.7777777777");
BENCHMARK_CAPTURE(TableRow, fahrcels, "fahrcels", "98.6");
BENCHMARK_CAPTURE(TableRow, graddeg, "graddeg", "100");
BENCHMARK_CAPTURE(TableRow, raddeg, "raddeg", "2.5");
BENCHMARK_CAPTURE(TableRow, radcycle, "radcycle", "2.5");
BENCHMARK_CAPTURE(TableRow, gradcycle, "gradcycle", "123.4");
BENCHMARK_CAPTURE(TableRow, cycledeg, "cycledeg", "0.123");
BENCHMARK_CAPTURE(TableRow, degcycle, "degcycle", "90");
BENCHMARK_CAPTURE(TableRow, fact170, "fact", "170");
// 1754 is the largest whole number whose factorial fits the 80-bit format, as 170 is for double.
BENCHMARK_CAPTURE(TableRow, fact1754, "fact", "1754");
BENCHMARK_CAPTURE(TableRow, gramounce, "gramounce");
BENCHMARK_CAPTURE(TableRow, dechex, "dechex");
BENCHMARK_CAPTURE(TableRow, unknown, "foo");

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Lines with built-in functions through the whole engine, and the table alone.
#include "engine/MathExpression.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void CalcLine(benchmark::State& state, const char* line)
{
    std::string answer;
    for (auto _ : state) {
        MathExpression::CalcExpression(line, answer);
        benchmark::DoNotOptimize(answer);
    }
}

BENCHMARK_CAPTURE(CalcLine, trigonometry, "sin(0.5)^2+cos(0.5)^2");
BENCHMARK_CAPTURE(CalcLine, baseConversion, "hexbin(dechex(255))+bindec(decbin(12345))");
BENCHMARK_CAPTURE(CalcLine, typedHex, "hexdec(7fffffff)-hexdec(ff)");
BENCHMARK_CAPTURE(CalcLine, units, "celsfahr(fahrcels(98.6))*meterfeet(1)");

void TableRow(benchmark::State& state, const char* name)
{
    const std::string function = name;
    const std::string argument = "255";
    MathExpression::Extended value = 0;
    std::string text;
    for (auto _ : state) {
        MathExpression::DoFuncCalc(function, argument, value, 255, text);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(text);
    }
}

BENCHMARK_CAPTURE(TableRow, sin, "sin");
BENCHMARK_CAPTURE(TableRow, gramounce, "gramounce");
BENCHMARK_CAPTURE(TableRow, dechex, "dechex");
BENCHMARK_CAPTURE(TableRow, unknown, "foo");

} // namespace

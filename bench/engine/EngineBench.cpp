// SPDX-License-Identifier: GPL-3.0-or-later
// Figures for the evaluator: typical lines and long ones. Run:
//   build/bench/engine/engine_bench
#include "base/NumberText.h"
#include "engine/MathExpression.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times expression lines through MathExpression::calcExpression, from a single number up to
// ten-megabyte texts, and the conversions between numbers and text on their own. A line benchmark
// only builds its text and hands it to one shared loop, which evaluates it repeatedly into the
// same answer string and reports bytes per second. The text is built before the timed loop, so its
// cost stays out of the figures.
void Evaluate(benchmark::State& state, const std::string& line)
{
    std::string answer;
    for (auto _ : state) {
        MathExpression::calcExpression(line, answer);
        benchmark::DoNotOptimize(answer);
    }
    // The cast to a signed 64-bit type comes before the multiplication, so large byte totals fit.
    // The typical line of 19 characters counts 19 bytes per pass.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(line.size()));
}

void BM_TypicalLine(benchmark::State& state) { Evaluate(state, "(12.5+3.25)*4/7-1.5"); }
BENCHMARK(BM_TypicalLine);

void BM_FunctionsLine(benchmark::State& state) { Evaluate(state, "sin(0.5)^2+cos(0.5)^2"); }
BENCHMARK(BM_FunctionsLine);

void BM_BaseConversionLine(benchmark::State& state) { Evaluate(state, "hexdec(7fffffff)+bindec(1010)"); }
BENCHMARK(BM_BaseConversionLine);

void BM_VariablesLine(benchmark::State& state)
{
    // These are static values, written before timing starts and not put back afterwards.
    MathExpression::variableValues[0] = 2.5L;
    MathExpression::variableValues[1] = 1e20L;
    Evaluate(state, "a*b/3+a^2");
}
BENCHMARK(BM_VariablesLine);

std::string Repeat(const std::string& piece, std::size_t bytes, const std::string& last)
{
    // Appends whole pieces while they fit into bytes, then last, which supplies the operand after
    // the final "+". With "1+" and 1 << 20 that is 524288 pieces and 1048577 characters in all.
    // The piece must not be empty, or the loop would never end.
    std::string s;
    s.reserve(bytes + last.size());
    while (s.size() + piece.size() <= bytes) s += piece;
    return s + last;
}

void BM_MegabyteSum(benchmark::State& state) { Evaluate(state, Repeat("1+", 1 << 20, "1")); }
BENCHMARK(BM_MegabyteSum)->Unit(benchmark::kMillisecond);

void BM_MegabyteMixed(benchmark::State& state) { Evaluate(state, Repeat("(1.5*2-0.25)/3+", 1 << 20, "1")); }
BENCHMARK(BM_MegabyteMixed)->Unit(benchmark::kMillisecond);

void BM_TenMegabyteSum(benchmark::State& state) { Evaluate(state, Repeat("1+", 10 << 20, "1")); }
BENCHMARK(BM_TenMegabyteSum)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TenMegabyteMixed(benchmark::State& state) { Evaluate(state, Repeat("(1.5*2-0.25)/3+", 10 << 20, "1")); }
BENCHMARK(BM_TenMegabyteMixed)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TenMegabyteFunctions(benchmark::State& state) { Evaluate(state, Repeat("sin(1)+", 10 << 20, "1")); }
BENCHMARK(BM_TenMegabyteFunctions)->Unit(benchmark::kMillisecond)->Iterations(3);

// Group values longer than their groups: the top level is evaluated piece by piece.
void BM_TenMegabyteLongerValues(benchmark::State& state) { Evaluate(state, Repeat("(1/3)+", 10 << 20, "1")); }
BENCHMARK(BM_TenMegabyteLongerValues)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MillionNestedBrackets(benchmark::State& state)
{
    // The line has 2000003 characters. An evaluator that took a stack frame per bracket would need
    // a million of them here.
    Evaluate(state, std::string(1000000, '(') + "1+1" + std::string(1000000, ')'));
}
BENCHMARK(BM_MillionNestedBrackets)->Unit(benchmark::kMillisecond);

void BM_NumberToText(benchmark::State& state)
{
    long double v = 1.0L / 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zembo::floatToText(v));
        // Moves to another value each pass, 0.333, 1.583, 2.833 and so on, so that the digits to
        // write keep changing.
        v += 1.25L;
    }
}
BENCHMARK(BM_NumberToText);

void BM_TextToNumber(benchmark::State& state)
{
    const std::string texts[] = {"0.333333333333333", "12.5", "1.21932631112635E17", "7"};
    std::size_t i = 0;
    // The mask wraps the index from 3 back to 0 and works because there are four texts, a power of
    // two. They are written with ".", so DecimalSeparator must be "." here.
    for (auto _ : state) benchmark::DoNotOptimize(zembo::textToFloat(texts[i++ & 3]));
}
BENCHMARK(BM_TextToNumber);

} // namespace

namespace {
void BM_SingleNumber(benchmark::State& state) { Evaluate(state, "5"); }
BENCHMARK(BM_SingleNumber);
void BM_OneAddition(benchmark::State& state) { Evaluate(state, "1+1"); }
BENCHMARK(BM_OneAddition);
} // namespace

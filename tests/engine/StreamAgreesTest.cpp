// SPDX-License-Identifier: GPL-3.0-or-later
// The common lines are evaluated as they are cut, without a chain; whatever the
// line, that way and the reduction passes must give the same answer, code and
// fault, and leave the same variables.
#include "base/Exceptions.h"
#include "base/NumberText.h"
#include "engine/MathExpression.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <random>
#include <string>

using namespace MathExpression;

namespace {

struct Outcome {
    int code = -1;
    std::string answer;
    std::string fault; // class and message
    std::array<zembo::Extended, VariableCount> variables{};

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out)
{
    *out << "code " << o.code << ", answer '" << o.answer << "'" << (o.fault.empty() ? "" : ", ") << o.fault;
}

template <class Evaluate>
Outcome Evaluated(const std::string& line, const std::array<zembo::Extended, VariableCount>& start, Evaluate evaluate)
{
    variableValues = start;
    Outcome o;
    try {
        o.code = int(evaluate(line, o.answer));
    } catch (const zembo::Exception& e) {
        o.fault = std::string(e.className()) + ": " + e.message();
        o.answer.clear();
    }
    o.variables = variableValues;
    return o;
}

// A line from pieces that reach every rule: numbers in both notations, signs
// and operator runs, groups of both kinds, names, base texts, variables,
// assignments, the separators, blanks, and text results.
std::string RandomLine(std::mt19937& random, int pieces)
{
    // clang-format off
    static const char* const kPieces[] = {
        "1", "2", "0", "7", "12.5", "0.1", "3", "1e5", "1E5", ",5", "1,5", ".", "..", "1.2.3", "1.23.4",
        "10", "1000000000000000", "1.5E300", "99999", "-", "+", "*", "/", "^", "!", ":", "**", "--", "+-",
        "(", ")", "(", ")", "[", "]", " ", "sin", "cos", "ln", "sqrt", "fact", "log10", "dechex", "hexbin",
        "hexdec(ff)", "binhex(101)", "tan", "asin", "a", "b", "x", "a=", "b=", "=", "$", "nosuch", "e", "[1E20]",
        "1/3", "2^0.5", "0^0", "(-8)", "abs", "trunc", "round",
    };
    // clang-format on
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
    std::string line;
    for (int i = 0; i < pieces; ++i) line += kPieces[pick(random)];
    return line;
}

} // namespace

TEST(StreamAndPasses, AgreeOnLinesOfEveryShape)
{
    // clang-format off
    const char* const lines[] = {
        "2/-(5)^-(3)", "2*-3", "2^-1", "-3^2", "2*-3^2", "5!+1", "2+", "007", "007+", "[2+3]", "[2+3]*2",
        "sin(1)!", "dechex(255)", "dechex(255)+1", "hexbin(f)+1", "1e5", "()", "()+1", "[]", ".5+1", "(.5)",
        "1/3*3", "2^3^2", "8/2*2", "2*8/2", "5-3+2", "1+2-3-4", "-5", "+5", "(-8)^(1/3)", "(-8)^1.5", "0^(-1)",
        "10^5000", "1/0", "((1/0)+2)", "2*(-3)", "1.23.4+1", "*2", "3!!", "(-3)!", "a=5", "(a=5)+1", "1+[*]-3",
        "[*]-3", "2+[!]", "[sin]cos(1)", "x2", "log10(100)*2", "2 + 3 * 4", "1,5*2", "10^14*10", "1.5E300*1E300",
        "asec(0)", "asec(0)+1", "fact(3.5)", "ln(0-1)", "trunc(2.7)^2", "1+2+", "1+2*", "2^(1/2)^2",
        "[x(]3)", "2*(]5)+1", "(5])", "[(1)", "(1)]", "((5]))",
        // Several failures: the passes' first is reported, whichever the stream met first.
        "1/0+10^5000", "10^5000+1/0", "1/0+ln(0)", "1/0*2+(-3)!", "2^10000*2^10000+1/0", "1/0+2*1.23.4",
        "1..2*3+1/0", "1/0-(-8)^(1/3)", "1e4930*10+1/0", "0^-1+1/0", "5-1/0+sqrt(-1)", "2^(1/0)+1/0",
        "1/0+2(3)", "3!!+1/0", "sin(1e5000)+1/0",
    };
    // clang-format on
    std::array<zembo::Extended, VariableCount> start{};
    start[0] = 2;
    start[23] = 1e20L;
    for (const char* line : lines) {
        const Outcome passes = Evaluated(line, start, calcExpressionByPasses);
        const Outcome stream = Evaluated(line, start, calcExpression);
        EXPECT_EQ(stream, passes) << line << ": '" << passes.answer << "' " << passes.fault << " / '" << stream.answer
                                  << "' " << stream.fault;
    }
    resetVars();
}

TEST(StreamAndPasses, AgreeOnRandomLines)
{
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> length(1, 14);
    std::array<zembo::Extended, VariableCount> start{};
    start[0] = 2;
    start[1] = -3;
    start[23] = 1e20L;
    for (const char separator : {'.', ','}) {
        zembo::DecimalSeparator = separator;
        for (int i = 0; i < 60000; ++i) {
            const std::string line = RandomLine(random, length(random));
            const Outcome passes = Evaluated(line, start, calcExpressionByPasses);
            const Outcome stream = Evaluated(line, start, calcExpression);
            ASSERT_EQ(stream, passes) << line << "\n passes: " << passes.code << " '" << passes.answer << "' "
                                      << passes.fault << "\n stream: " << stream.code << " '" << stream.answer << "' "
                                      << stream.fault;
        }
    }
    zembo::DecimalSeparator = '.';
    resetVars();
}

TEST(StreamAndPasses, AgreeOnLongLinesCutIntoPieces)
{
    // Long enough that the top level goes to the stream piece by piece; each
    // has something near its end that only the passes decide, or nothing.
    const std::string tails[] = {"1", "1/0", "[x]",  "2*-[3]", "sin(1)!",     "dechex(255)", "0^(-1)",      "(a=5)",
                                 "+", "e",   "2(3)", "1//2",   "10^5000+1/0", "ln(0)",       "1/0+sqrt(-1)"};
    std::array<zembo::Extended, VariableCount> start{};
    for (const std::string& unit : {std::string("(1/3)+"), std::string("sin(1)*2-"), std::string("(2^(1/2))/7+")}) {
        std::string body;
        while (body.size() < 300000) body += unit;
        for (const std::string& tail : tails) {
            for (const std::string& line : {body + tail, "1/0+" + body + tail}) {
                const Outcome passes = Evaluated(line, start, calcExpressionByPasses);
                const Outcome stream = Evaluated(line, start, calcExpression);
                EXPECT_EQ(stream, passes) << line.substr(0, 12) << "... " << tail << ": " << passes.answer << " / "
                                          << stream.answer << " " << passes.fault << " / " << stream.fault;
            }
        }
    }
    resetVars();
}

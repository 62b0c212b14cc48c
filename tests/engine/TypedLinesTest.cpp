// SPDX-License-Identifier: GPL-3.0-or-later
// Lines as people type them: numbers in scientific notation, entries side by side,
// lone terms, the words pi and ans, names before a sign, and answers typed back.
#include "base/Exceptions.h"
#include "base/NumberText.h"
#include "engine/MathExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace MathExpression;

namespace {

// Feeds typed lines to calcExpression and checks the returned code and the exact answer text, or
// the exception thrown. Table tests go through ExpectCases, which runs calcExpressionByPasses on
// the same line and wants the same code and, on success, the same text. Answer serves the checks
// that carry the last answer from one line to the next, so the order of those calls matters.
// Variables, decimal separator and last answer outlive a call, so the fixture resets them before
// and after each test.
class TypedLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetVars();
        zembo::DecimalSeparator = '.';
        setLastAnswer("");
    }
    // Repeats the reset because this state is global to the process: a test that ends with a comma
    // as separator would otherwise change how later tests read numbers.
    void TearDown() override
    {
        resetVars();
        zembo::DecimalSeparator = '.';
        setLastAnswer("");
    }
};

struct Case {
    const char* line;
    CalcError code;
    const char* answer; // nullptr: not checked
};

// The passes are held against what calcExpression just returned, not against the table, so a
// difference between the two ways shows even where the row itself is wrong.
void ExpectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        std::string answer;
        CalcError code = CalcError::NoError;
        // A throw ends this helper at that row and leaves the later rows unchecked; the calling
        // test goes on after the call.
        ASSERT_NO_THROW(code = calcExpression(c.line, answer)) << c.line;
        EXPECT_EQ(code, c.code) << c.line;
        if (c.answer) {
            EXPECT_EQ(answer, c.answer) << c.line;
        }
        // The reduction passes alone agree.
        std::string byPasses;
        EXPECT_EQ(calcExpressionByPasses(c.line, byPasses), code) << c.line;
        if (code == CalcError::NoError) {
            EXPECT_EQ(byPasses, answer) << c.line;
        }
    }
}

// Folds code and text into one string, so a single comparison covers both: 6*7 gives "42", a
// division by zero gives "<5>". Exceptions pass through, which is why overflowing lines call
// calcExpression directly.
std::string Answer(const std::string& line, CalcError* code = nullptr)
{
    std::string answer;
    const CalcError got = calcExpression(line, answer);
    if (code) *code = got;
    return got == CalcError::NoError ? answer : "<" + std::to_string(int(got)) + ">";
}

} // namespace

TEST_F(TypedLines, ScientificNotationIsOneNumber)
{
    // E is 0 after SetUp, so "e+1" gives 1. In "1e" and "2e+" no exponent digits follow, and the
    // line fails. hexdec takes 1e3 as three hexadecimal digits: 256 + 224 + 3 = 483.
    ExpectCases({
        {"1.5E-20*2", CalcError::NoError, "3E-20"},
        {"6.02e+23/2", CalcError::NoError, "3.01E23"},
        {"2e3", CalcError::NoError, "2000"},
        {"1e3", CalcError::NoError, "1000"},
        {"1.2676506002E30", CalcError::NoError, "1.2676506002E30"},
        {"1.2676506002E+30", CalcError::NoError, "1.2676506002E30"},
        {".5e1", CalcError::NoError, "5"},
        {"5.e-1", CalcError::NoError, "0.5"},
        {"-2.5E20", CalcError::NoError, "-2.5E20"},
        {"2*-1e2", CalcError::NoError, "-200"},
        {"(1e2)^2", CalcError::NoError, "10000"},
        {"sin(1e0)", CalcError::NoError, "0.841470984807897"},
        {"e+1", CalcError::NoError, "1"}, // elsewhere E is the variable E
        {"2*e", CalcError::NoError, "0"},
        {"hexdec(1e3)", CalcError::NoError, "483"}, // a base conversion reads its text
        {"1e", CalcError::ExpressionError, nullptr},
        {"2e+", CalcError::ExpressionError, nullptr},
        {"1e3.5", CalcError::ExpressionError, nullptr},
        {"1.2.3e4", CalcError::ExpressionError, nullptr},
    });
}

TEST_F(TypedLines, ScientificNotationWithTheLocalesSeparator)
{
    // Must be set before the lines run, since it governs both reading and writing: "1,5e-1*2" is
    // 0.15 * 2 and comes back as "0,3".
    zembo::DecimalSeparator = ',';
    ExpectCases({
        {"1,5E3", CalcError::NoError, "1500"},
        {"1,5e-1*2", CalcError::NoError, "0,3"},
        {"2,5E20", CalcError::NoError, "2,5E20"},
    });
}

TEST_F(TypedLines, EntriesSideBySideAreAnError)
{
    // With 5 stored, digits run together would give 25 for "2a" and a silent product would give
    // 10; the row wants an error instead.
    variableValues['a' - 'a'] = 5;
    // A factorial binds tighter than a power: "2^3!" is 2^6 = 64, not the factorial of 8.
    ExpectCases({
        {"2(3)", CalcError::ExpressionError, nullptr},
        {"(2)(3)", CalcError::ExpressionError, nullptr},
        {"2sin(1)+1", CalcError::ExpressionError, nullptr},
        {"3!!", CalcError::ExpressionError, nullptr},
        {"3!2", CalcError::ExpressionError, nullptr},
        {"3!(2)", CalcError::ExpressionError, nullptr},
        {" 42sin(1)+0.5", CalcError::ExpressionError, nullptr},
        {"12//12", CalcError::ExpressionError, nullptr},
        {"100//0.1", CalcError::ExpressionError, nullptr},
        {"2^^3", CalcError::ExpressionError, nullptr},
        {"2a", CalcError::ExpressionError, nullptr},
        {"(1+1)2", CalcError::ExpressionError, nullptr},
        // Kept: a trailing operator, blanks between digits, a factorial before an operator.
        {"2+", CalcError::NoError, "2"},
        {"1+2+", CalcError::NoError, "3"},
        {"2*", CalcError::NoError, "2"},
        {"2 3", CalcError::NoError, "23"},
        {"3!+1", CalcError::NoError, "7"},
        {"2^3!", CalcError::NoError, "64"},
    });
}

TEST_F(TypedLines, ALoneTermThatIsNoNumberIsAnError)
{
    // With no operation to compute, a valid number comes back as typed, so "1.50" keeps its zero
    // and "007" its leading ones. Empty parentheses succeed with an empty answer.
    ExpectCases({
        {"1..2", CalcError::IncorrectNumber, nullptr},
        {"1.2.3", CalcError::IncorrectNumber, nullptr},
        {".", CalcError::IncorrectNumber, nullptr},
        {"1.23.4", CalcError::IncorrectNumber, nullptr},
        {"5", CalcError::NoError, "5"},
        {"1.50", CalcError::NoError, "1.50"},
        {"007", CalcError::NoError, "007"},
        {"5.", CalcError::NoError, "5."},
        {"[2+3]", CalcError::NoError, "2+3"}, // square brackets hold a verbatim text
        {"()", CalcError::NoError, ""},
    });
}

TEST_F(TypedLines, NamesTakeTheSignedNumberAfterThem)
{
    // h and t end the names cosh and sqrt. Giving them values makes a wrong substitution before
    // the sign visible: "cosh-1" must stay the cosine of -1, and "sqrt+4*2" is 2 * 2 = 4, not the
    // root of 8.
    variableValues['h' - 'a'] = 5;
    variableValues['t' - 'a'] = 7;
    ExpectCases({
        {"sqrt -4", CalcError::FunctionError, nullptr}, // as sqrt(-4)
        {"cosh -1", CalcError::NoError, "1.54308063481524"},
        {"cosh-1", CalcError::NoError, "1.54308063481524"},
        {"sinh -0.5", CalcError::NoError, "-0.521095305493747"},
        {"sin+1", CalcError::NoError, "0.841470984807897"},
        {"sqrt+4*2", CalcError::NoError, "4"},
        {"2*sin -1", CalcError::NoError, "-1.68294196961579"},
        {"sin", CalcError::FunctionError, nullptr}, // a name with nothing to apply to
        {"sin+", CalcError::FunctionError, nullptr},
        {"sin*2", CalcError::FunctionError, nullptr},
        {"1+cos", CalcError::FunctionError, nullptr},
        {"foo", CalcError::UnknownFunction, nullptr},
        {"sin-cos1", CalcError::FunctionError, nullptr},
    });
}

TEST_F(TypedLines, PiAndTheLastAnswer)
{
    // "ans" has to be the first row, because a later row such as "pi" would already have stored an
    // answer.
    ExpectCases({
        {"ans", CalcError::NoError, "0"}, // before the first answer
        {"pi", CalcError::NoError, "3.14159265358979"},
        {"pi*2", CalcError::NoError, "6.28318530717959"},
        {"PI/pi", CalcError::NoError, "1"},
        {"pi2", CalcError::UnknownFunction, nullptr},
        {"spin", CalcError::UnknownFunction, nullptr},
    });
    // From here on each line depends on the ones before it: 42 is stored, "ans+1" stores 43, and
    // "ans" alone leaves 43 in place.
    EXPECT_EQ(Answer("6*7"), "42");
    EXPECT_EQ(Answer("ans+1"), "43");
    EXPECT_EQ(Answer("ans"), "43");
    // An assignment or an error leaves it as it was.
    EXPECT_EQ(Answer("a=5"), "<8>");
    EXPECT_EQ(Answer("1/0"), "<5>");
    std::string answer;
    // The overflow leaves by exception instead of a code, and the stored 43 must survive that path
    // too; the next line proves it with 43 * 2 = 86.
    EXPECT_THROW(calcExpression("10^5000", answer), zembo::EOverflow);
    EXPECT_EQ(Answer("ans*2"), "86");
    EXPECT_EQ(Answer("-1e-20"), "-1E-20");
    EXPECT_EQ(Answer("ans*-2"), "2E-20");
    // The last answer is now 2E-20, so the power exceeds 1 by about 1.4E-20, far below the 15
    // digits an answer shows.
    EXPECT_EQ(Answer("2^ans"), "1");
    // pi goes into an operation with all the digits of its extended value.
    EXPECT_EQ(Answer("pi-3.14159265358979"), zembo::floatToText(3.14159265358979323846264338L - 3.14159265358979L));
}

TEST_F(TypedLines, ANumberBeyondTheRangeIsNeverZero)
{
    // Each number is too large for the extended type. Reading it must throw, since a silent 0
    // would turn "cosh(1e4940)" into a plausible 1. At the other end, "1e-5000" below may become
    // 0.
    const char* lines[] = {"cosh([1E4940])", "sin([1E4940])", "cosh(1e4940)", "[1E4940]*1", "1e4940", "sqrt(-1e5000)"};
    for (const char* line : lines) {
        std::string answer;
        EXPECT_THROW(calcExpression(line, answer), zembo::EConvertError) << line;
    }
    // A word or another text that is no number still counts as 0; a base conversion
    // reads its own text.
    ExpectCases({
        {"hexdec(1e4940)", CalcError::NoError, "1984832"},
        {"bindec(1e4940)", CalcError::FunctionError, nullptr},
        {"cos[xyz]", CalcError::NoError, "1"},
        {"1e-5000", CalcError::NoError, "0"},
    });
}

// Every answer the engine writes, typed back as a line, gives the same answer.
TEST_F(TypedLines, AnswersTypedBackAnswerTheSame)
{
    // The fixed seed repeats the same sequence on each run, so a failing line can be reproduced.
    std::mt19937_64 random(20270103);
    // With a mantissa below 10, values stay under 1E4931, close to the limits of an 80-bit
    // extended but inside them.
    std::uniform_int_distribution<int> exponent(-4930, 4930);
    std::uniform_real_distribution<long double> mantissa(1, 10);
    std::uniform_int_distribution<int> pick(0, 9);
    const char* operators[] = {"+", "-", "*", "/", "^"};
    const char* functions[] = {"sin", "sqrt", "ln", "exp", "trunc", "round", "abs", "cosh"};
    for (const char separator : {'.', ','}) {
        // Answers are written and read back with the same separator, so the round trip is tried
        // with both.
        zembo::DecimalSeparator = separator;
        for (int i = 0; i < 20000; ++i) {
            std::string line;
            if (i % 2 == 0) {
                // A value anywhere in the range.
                Extended v = mantissa(random) * std::pow(10.0L, exponent(random));
                if (pick(random) < 3) v = -v;
                line = zembo::floatToText(v);
            } else {
                // A small expression of numbers, operators and functions.
                line = std::to_string(pick(random) + 1);
                // k starts at 0 to 3 and the loop includes 0, which appends one to four operators,
                // each with its operand.
                for (int k = pick(random) % 4; k >= 0; --k) {
                    line += operators[pick(random) % 5];
                    if (pick(random) < 3) line += std::string(functions[pick(random) % 8]) + "(";
                    // The remainder keeps the sign of the exponent, so it lies between -19 and 19:
                    // -4930 becomes -10. Larger exponents would make most products and powers
                    // overflow.
                    line += zembo::floatToText(mantissa(random) * std::pow(10.0L, exponent(random) % 20));
                    if (line.back() != ')' && line.find('(') != std::string::npos && line.rfind('(') > line.rfind(')'))
                        line += ")";
                }
            }
            std::string answer;
            CalcError code;
            try {
                code = calcExpression(line, answer);
            } catch (const zembo::Exception&) {
                // Random lines may well overflow or fail. Such a line has no answer to type back,
                // so it is passed over here and, for error codes, just below.
                continue;
            }
            if (code != CalcError::NoError) continue;
            std::string again;
            // code is overwritten by the second evaluation, so the check after this one judges the
            // answer as a line, not the line that produced it.
            ASSERT_NO_THROW(code = calcExpression(answer, again)) << line << " answered " << answer;
            EXPECT_EQ(code, CalcError::NoError) << line << " answered " << answer;
            EXPECT_EQ(again, answer) << line;
        }
    }
}

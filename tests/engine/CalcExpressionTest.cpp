// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Exceptions.h"
#include "base/NumberText.h"
#include "engine/AnswerText.h"
#include "engine/MathExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace MathExpression;

namespace {

// Checks the expression engine from a typed line to the answer text, and then how answers are
// formatted for display. calcExpression reports trouble in two ways: as a returned CalcError code,
// or as a raised exception for faults of arithmetic and number conversion. ExpectCases covers the
// first and insists that nothing is raised; ExpectThrows covers the second and checks the type and
// message. The engine's variables and the decimal separator are global state, so the fixture
// resets them around each test, and a test may change the separator without restoring it.
class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetVars();
        zembo::DecimalSeparator = '.';
    }
    // Runs even after an ASSERT has ended the test body, so tests outside this fixture find the
    // separator at its usual point.
    void TearDown() override
    {
        resetVars();
        zembo::DecimalSeparator = '.';
    }
};

struct Case {
    const char* line;
    CalcError code;
    const char* answer; // nullptr: not checked
};

// A raised exception ends the whole table at that line, because ASSERT_NO_THROW returns from this
// function; a wrong code or answer is only recorded and the next line still runs.
void ExpectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // A leftover text shows whether the engine really writes the answer, above all where an
        // empty one is expected.
        std::string answer = "stale";
        CalcError code = CalcError::NoError;
        ASSERT_NO_THROW(code = calcExpression(c.line, answer)) << c.line;
        EXPECT_EQ(code, c.code) << c.line;
        if (c.answer) {
            EXPECT_EQ(answer, c.answer) << c.line;
        }
    }
}

// E has to be named by the caller. Its handler comes first, so an exception of another standard
// type falls through to the second one and is reported with its own text. The message must match
// exactly.
template <typename E>
void ExpectThrows(const char* line, const std::string& message)
{
    std::string answer;
    try {
        calcExpression(line, answer);
        ADD_FAILURE() << line << " raised nothing";
    } catch (const E& e) {
        EXPECT_EQ(e.message(), message) << line;
    } catch (const std::exception& e) {
        ADD_FAILURE() << line << " raised " << e.what();
    }
}

} // namespace

// Operators of equal rank run from left to right, powers included: 2^3^2 is 8^2 = 64, not 2^9. A
// leading minus applies after the power, so -3^2 is -9 and brackets are needed for 9. In a chain
// of signs each minus flips the operand: 5-+-+-3 has three of them and gives 2.
TEST_F(Engine, PrecedenceAndDirection)
{
    ExpectCases({
        {"2+3*4", CalcError::NoError, "14"},
        {"(2+3)*4", CalcError::NoError, "20"},
        {"7-2-1", CalcError::NoError, "4"},
        {"8/2/2", CalcError::NoError, "2"},
        {"2^3^2", CalcError::NoError, "64"},
        {"-3^2", CalcError::NoError, "-9"},
        {"(-3)^2", CalcError::NoError, "9"},
        {"2**3", CalcError::NoError, "8"},
        {"6:4", CalcError::NoError, "1.5"},
        {"5--3", CalcError::NoError, "8"},
        {"5+-3", CalcError::NoError, "2"},
        {"5-+-+-3", CalcError::NoError, "2"},
        {"2*(-3)", CalcError::NoError, "-6"},
        {"2^(-1)", CalcError::NoError, "0.5"},
        {"((1+1)*2)", CalcError::NoError, "4"},
        {" 1 + 2 ", CalcError::NoError, "3"},
    });
}

// Each step works on the rounded text of the step before. 1/3 becomes 0.333333333333333, and three
// times that is 0.999999999999999, not 1.
TEST_F(Engine, EveryIntermediateResultIsFifteenDigitText)
{
    ExpectCases({
        {"7/2", CalcError::NoError, "3.5"},
        {"1/3", CalcError::NoError, "0.333333333333333"},
        {"1/3*3", CalcError::NoError, "0.999999999999999"},
        {"0.1+0.2", CalcError::NoError, "0.3"},
        {"2^0.5", CalcError::NoError, "1.4142135623731"},
        {"10^14", CalcError::NoError, "100000000000000"},
        {"10^15", CalcError::NoError, "1E15"},
        {"1/10^4", CalcError::NoError, "0.0001"},
        {"1/10^5", CalcError::NoError, "1E-5"},
        {"123456789*987654321", CalcError::NoError, "1.21932631112635E17"},
        {"2^-16000", CalcError::NoError, "3.3118402219455E-4817"},
        {"10^-5000", CalcError::NoError, "0"}, // below the smallest normal value
        {"0.5^20000", CalcError::NoError, "0"},
    });
}

TEST_F(Engine, FactorialIsTheTrueFactorialOfTheTruncatedCount)
{
    ExpectCases({
        {"5!", CalcError::NoError, "120"},
        {"0!", CalcError::NoError, "1"},
        {"1!", CalcError::NoError, "1"},
        {"2.9!", CalcError::NoError, "2"},
        {"13!", CalcError::NoError, "6227020800"},
        {"20!", CalcError::NoError, "2.43290200817664E18"},
        {"1754!", CalcError::NoError, "1.97926189010501E4930"},
        {"2^3!", CalcError::NoError, "64"},
        {"3!!", CalcError::ExpressionError, nullptr},
        {"(-3)!", CalcError::ExpressionError, nullptr},
        {"(-0.5)!", CalcError::ExpressionError, nullptr},
        {"(1.2.3)!", CalcError::IncorrectNumber, nullptr},
    });
    ExpectThrows<zembo::EOverflow>("1755!", "Floating point overflow");
    // A count this large must end in the same overflow and not keep the loop running.
    ExpectThrows<zembo::EOverflow>("99999999999999999999999!", "Floating point overflow");
}

// A failure inside brackets ends the outer expression with the same code. Bracket errors and blank
// lines also clear the answer. The order of brackets matters as well as their number, since ")("
// is refused.
TEST_F(Engine, DetectedFailuresEndTheEvaluation)
{
    ExpectCases({
        {"1/0", CalcError::DivisionByZero, nullptr},
        {"1/(2-2)", CalcError::DivisionByZero, nullptr},
        {"((1/0)+2)", CalcError::DivisionByZero, nullptr},
        {"(-8)^(1/3)", CalcError::ExpressionError, nullptr},
        {"1.2.3+1", CalcError::IncorrectNumber, nullptr},
        {"1..2+1", CalcError::IncorrectNumber, nullptr},
        {"*2", CalcError::IncorrectNumber, nullptr},
        {"()+1", CalcError::IncorrectNumber, nullptr},
        {"", CalcError::EmptyExpression, ""},
        {"   ", CalcError::EmptyExpression, ""},
        {"(1+2", CalcError::Brackets, ""},
        {")(", CalcError::Brackets, ""},
        {"(()", CalcError::Brackets, ""},
        {"[(]", CalcError::Brackets, ""}, // square brackets do not count
        {"1e5", CalcError::NoError, "100000"},
        {"foo(1)", CalcError::UnknownFunction, nullptr},
    });
}

// These lines pass the engine's own checks and fail in the arithmetic or the conversion, so they
// raise and return no code. isNumber accepts "1.23.4", "-" and a comma, and the conversion to a
// number then rejects them with its message.
TEST_F(Engine, FaultsOfArithmeticRaise)
{
    ExpectThrows<zembo::EInvalidOp>("(-8)^1.5", "Invalid floating point operation");
    ExpectThrows<zembo::EZeroDivide>("0^(-1)", "Floating point division by zero");
    ExpectThrows<zembo::EZeroDivide>("0^(-1.5)", "Floating point division by zero");
    ExpectThrows<zembo::EOverflow>("10^5000", "Floating point overflow");
    ExpectThrows<zembo::EOverflow>("10^4000*10^4000", "Floating point overflow");
    // 2E4932 lies just above the largest extended value, although both operands fit.
    ExpectThrows<zembo::EOverflow>("10^4931*20", "Floating point overflow");
    ExpectThrows<zembo::EConvertError>("1.23.4+1", "'1.23.4' is not a valid floating point value");
    ExpectThrows<zembo::EConvertError>("2*-", "'-' is not a valid floating point value");
    ExpectThrows<zembo::EConvertError>("1,5*2", "'1,5' is not a valid floating point value");
}

TEST_F(Engine, PowerFollowsItsSteps)
{
    ExpectCases({
        {"0^0", CalcError::NoError, "1"},
        {"0^5", CalcError::NoError, "0"},
        {"(-2)^3", CalcError::NoError, "-8"},
        {"(-2)^(-2)", CalcError::NoError, "0.25"},
        {"2^10", CalcError::NoError, "1024"},
        {"4^0.5", CalcError::NoError, "2"},
    });
    // Called directly, so the result is the number itself and not its 15-digit text.
    EXPECT_EQ(power(3, 4), 81);
    EXPECT_EQ(power(2, -3), 0.125L);
    EXPECT_THROW(power(-2, 1e10L), zembo::EInvalidOp); // whole, but beyond 32 bits: the logarithm
}

// After these operators a sign is part of the right operand and can stand before a number, a
// bracket or another sign. 2*-(0-3) first negates the bracket's -3 and then gives 6.
TEST_F(Engine, SignAfterTimesDivideOrPowerBelongsToTheOperand)
{
    ExpectCases({
        {"2*-3", CalcError::NoError, "-6"},
        {"2^-1", CalcError::NoError, "0.5"},
        {"6/-4", CalcError::NoError, "-1.5"},
        {"2*+3", CalcError::NoError, "6"},
        {"2*-(1+2)", CalcError::NoError, "-6"},
        {"2*-(0-3)", CalcError::NoError, "6"},
        {"2*--3", CalcError::NoError, "6"},
        {"2:-4", CalcError::NoError, "-0.5"},
        {"2**-2", CalcError::NoError, "0.25"},
        {"-2*-2", CalcError::NoError, "4"},
    });
}

// Only an operation turns a term into a number and writes it anew, so "007" and "1.50" come back
// unchanged. A missing right operand leaves the left one as the answer. Square brackets protect
// their content: [2+3] gives the text 2+3, yet [1e3]*2 uses it as a number.
TEST_F(Engine, TermsThatNoOperationTouchedStayAsTyped)
{
    // 300 characters long. Adding 0 is an operation, so the answer is reformatted as 1E299.
    const std::string big = "1" + std::string(299, '0');
    // The c_str() in the last row points into a temporary string that lives until this call ends,
    // so the table must not be stored for later use.
    ExpectCases({
        {"5", CalcError::NoError, "5"},
        {"007", CalcError::NoError, "007"},
        {"1.50", CalcError::NoError, "1.50"},
        {"2+", CalcError::NoError, "2"},
        {"2*", CalcError::NoError, "2"},
        {"()", CalcError::NoError, ""},
        {"[2+3]", CalcError::NoError, "2+3"},
        {"[[3]]", CalcError::NoError, "3"},
        {"[1e3]*2", CalcError::NoError, "2000"},
        {(big + "+0").c_str(), CalcError::NoError, "1E299"},
    });
}

// The separator applies to input and answers alike, and the point is then no longer accepted in a
// number.
TEST_F(Engine, CommaAsDecimalSeparator)
{
    zembo::DecimalSeparator = ',';
    ExpectCases({
        {"7/2", CalcError::NoError, "3,5"},
        {"1,5*2", CalcError::NoError, "3"},
    });
    ExpectThrows<zembo::EConvertError>("1.5*2", "'1.5' is not a valid floating point value");
}

TEST_F(Engine, ErrorTexts)
{
    EXPECT_EQ(calcErrorToStr(CalcError::NoError), "<!> no error");
    EXPECT_EQ(calcErrorToStr(CalcError::Brackets), "<!> could not parse brackets");
    EXPECT_EQ(calcErrorToStr(CalcError::EmptyExpression), "<!> empty expression");
    EXPECT_EQ(calcErrorToStr(CalcError::UnknownFunction), "<!> unknown function");
    EXPECT_EQ(calcErrorToStr(CalcError::FunctionError), "<!> error while evaluating function");
    EXPECT_EQ(calcErrorToStr(CalcError::DivisionByZero), "<!> division by zero");
    EXPECT_EQ(calcErrorToStr(CalcError::ExpressionError), "<!> error while evaluating expression");
    EXPECT_EQ(calcErrorToStr(CalcError::IncorrectNumber), "<!> incorrect number");
    EXPECT_EQ(calcErrorToStr(CalcError::AssignedVariable), "<ok> assigned variable");
    // The function also takes a plain number, and values without a text of their own get this
    // fallback.
    EXPECT_EQ(calcErrorToStr(9), "Unknown error");
    EXPECT_EQ(calcErrorToStr(-1), "Unknown error");
}

TEST_F(Engine, NumberAndFunctionTests)
{
    // A bare sign counts as a number, and both point and comma are allowed whatever the separator
    // is. This is a loose first test; the strict one comes with the conversion.
    struct NumberCase {
        const char* text;
        bool number;
    };
    // clang-format off
    const NumberCase numbers[] = {
        {"", false},   {"12", true},     {"-3", true},    {"+", true},     {"-", true},
        {".5", true},  {",5", true},     {"1.2.3", false}, {"1..2", false}, {"1.23.4", true},
        {"a1", false}, {"*", false},     {"-.", true},    {"-..", false},
    };
    // clang-format on
    for (const auto& c : numbers) EXPECT_EQ(isNumber(c.text), c.number) << c.text;
    // The first character decides in these cases: a lower-case letter, $ or = starts a function, a
    // capital or a digit does not.
    EXPECT_TRUE(isFunction("sin"));
    EXPECT_TRUE(isFunction("$x"));
    EXPECT_TRUE(isFunction("=x"));
    EXPECT_FALSE(isFunction(""));
    EXPECT_FALSE(isFunction("Sin"));
    EXPECT_FALSE(isFunction("1a"));
}

TEST_F(Engine, DeepNestingAndLongLines)
{
    // At a million levels, a function that called itself for each bracket would be likely to run
    // out of stack.
    const std::size_t depth = 1000000;
    std::string nested = std::string(depth, '(') + "1+1" + std::string(depth, ')');
    std::string answer;
    EXPECT_EQ(calcExpression(nested, answer), CalcError::NoError);
    EXPECT_EQ(answer, "2");

    // The error has to travel out through all the levels as well.
    std::string deepError = std::string(depth, '(') + "1/0" + std::string(depth, ')');
    EXPECT_EQ(calcExpression(deepError, answer), CalcError::DivisionByZero);

    // Deep nesting around one long verbatim value.
    const std::string digits(1000000, '7');
    // Copying the million digits once for each of the 100,000 levels would move 10^11 characters.
    std::string wrapped = std::string(100000, '(') + "[" + digits + "]" + std::string(100000, ')');
    EXPECT_EQ(calcExpression(wrapped, answer), CalcError::NoError);
    EXPECT_EQ(answer, digits);
    EXPECT_EQ(calcExpression("((((2]))))", answer), CalcError::IncorrectNumber); // "2]" is no number
    EXPECT_EQ(calcExpression("(((1+-1)))", answer), CalcError::NoError);
    EXPECT_EQ(answer, "0");

    std::string sum;
    // Half a million additions in one line; with the final 1 the sum is 500001.
    for (int i = 0; i < 500000; ++i) sum += "1+";
    sum += "1";
    EXPECT_EQ(calcExpression(sum, answer), CalcError::NoError);
    EXPECT_EQ(answer, "500001");
}

// Surplus decimals are cut off, not rounded: 0.666666666666667 with 2 places shows 0.66. With 0
// places the separator stays. An exponent is kept behind the shortened digits, so
// 1.21932631112635E17 with 4 places becomes 1.2193E17, but an "e" without digits is dropped.
TEST_F(Engine, AnswerFormatForTheUser)
{
    struct FormatCase {
        const char* answer;
        int places;
        char separator;
        const char* shown;
    };
    const FormatCase cases[] = {
        {"0.666666666666667", 10, '.', "0.6666666666"},
        {"0.666666666666667", 2, '.', "0.66"},
        {"0.666666666666667", 0, '.', "0."},
        {"0.25", 10, ',', "0,25"},
        {"120", 2, '.', "120"},
        {"1.21932631112635E17", 4, '.', "1.2193E17"},
        {"-1.5E-20", 10, '.', "-1.5E-20"},
        {"1.2345E-7", 2, ',', "1,23E-7"},
        {"1e20", 2, '.', "1e20"},
        {"1.2e", 0, '.', "1."},
    };
    for (const auto& c : cases) {
        zembo::DecimalSeparator = c.separator;
        EXPECT_EQ(zembo::formatAnswer(c.answer, c.places), c.shown) << c.answer;
    }
}

// 2.5 without decimals gives 3, where rounding to even would give 2. A result that rounds to zero
// loses its minus sign, a negative count of decimals works like 0, and infinities and NAN ignore
// the count.
TEST_F(Engine, FixedNotationRoundsHalfAwayFromZero)
{
    struct FixedCase {
        long double value;
        int decimals;
        char separator;
        const char* shown;
    };
    // clang-format off
    const FixedCase cases[] = {
        {0.125L, 2, '.', "0.13"},    {-0.125L, 2, '.', "-0.13"}, {2.5L, 0, '.', "3"},
        {9.5L, 0, '.', "10"},        {-1.999L, 2, '.', "-2.00"}, {0.124999L, 2, '.', "0.12"},
        {2.5L, 2, ',', "2,50"},      {-0.001L, 2, '.', "0.00"},  {1.5L, -1, '.', "2"},
        {HUGE_VALL, 2, '.', "INF"},  {-HUGE_VALL, 0, '.', "-INF"}, {std::nanl(""), 2, '.', "NAN"},
    };
    // clang-format on
    for (const auto& c : cases) {
        zembo::DecimalSeparator = c.separator;
        EXPECT_EQ(zembo::fixedText(c.value, c.decimals), c.shown) << double(c.value) << " " << c.decimals;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Exceptions.h"
#include "base/NumberText.h"
#include "engine/MathExpression.h"

#include <gtest/gtest.h>

#include <string>

using namespace MathExpression;

namespace {

// Checks how letters get their values into a line and how a line stores a value in a letter.
// parseForVariables is tested as plain text replacement, calcExpression for the results and for
// assignments, and assignVariable by direct calls. The fixture gives a, b, n and x known values in
// the global variableValues array, where a letter's index is its distance from 'a'. Since
// assignments change that array, it is reset around each test, and the assignment table also
// resets it before each row.
class Variables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the Set calls, which it would otherwise wipe out.
        resetVars();
        zembo::DecimalSeparator = '.';
        Set('a', 2);
        Set('b', 3);
        Set('n', -3);
        Set('x', 0.5L);
    }
    void TearDown() override
    {
        resetVars();
        zembo::DecimalSeparator = '.';
    }
    // Takes lower case letters only: 'A' - 'a' is negative, and the cast would turn it into an
    // index far outside the array.
    static void Set(char letter, Extended v) { variableValues[std::size_t(letter - 'a')] = v; }
    static Extended Get(char letter) { return variableValues[std::size_t(letter - 'a')]; }

    // Hands over the text whatever the code, so callers check the code as well. Exceptions pass
    // through.
    static CalcError Calc(const char* line, std::string* answer = nullptr)
    {
        std::string a;
        const CalcError code = calcExpression(line, a);
        if (answer) *answer = a;
        return code;
    }
};

} // namespace

TEST_F(Variables, SubstitutionOfLettersThatStandAlone)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A value stands in brackets: one term, whose sign and digits keep to themselves.
    const Case cases[] = {
        {"a+b", "[2]+[3]"},
        {"A*B", "[2]*[3]"},
        {"a!", "[2]!"},
        {"b-n", "[3]-[-3]"},
        {"2a", "2[2]"},
        {"sin(x)", "sin([0.5])"},
        {"sin+1", "sin+1"}, // a letter after a letter belongs to the name
        {"cosh-1", "cosh-1"},
        {"sqrt -4", "sqrt -4"},
        {"(ab)", "(ab)"},
        {"a=5", "a=5"},
        {"a + b", "[2] + [3]"}, // blanks do not change the neighbours
        {"A = 5", "A = 5"},
        {"( a )", "( [2] )"},
        {"b a)", "b a)"}, // a letter before ")" after another letter stays
        {"[a]", "[[2]]"},
        {"a^2", "[2]^2"},
        {"a.5", "a.5"},
        {"1.5E-20*e", "[1.5E-20]*[0]"}, // a number in scientific notation is one term
        {"2e3+E", "[2e3]+[0]"},
        {"x2e3", "x2e3"}, // the mantissa is part of a word
        {"1.2.3e4", "1.2.3e4"},
        {"1e+x", "1[0]+[0.5]"},
        {"hexdec(1e3)", "hexdec(1e3)"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        // The text is rewritten in place, hence the copy of the table's literal.
        parseForVariables(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST_F(Variables, ReadInExpressions)
{
    struct Case {
        const char* line;
        CalcError code;
        const char* answer;
    };
    // The brackets decide the sign cases: "n^2" is (-3)^2 = 9, while in "-n^2" the minus stands
    // outside and gives -9. "2a" must fail rather than read as 22.
    const Case cases[] = {
        {"a+b", CalcError::NoError, "5"},
        {"A*B", CalcError::NoError, "6"},
        {"a!", CalcError::NoError, "2"},
        {"b-n", CalcError::NoError, "6"},
        {"b+n", CalcError::NoError, "0"},
        {"2a", CalcError::ExpressionError, nullptr}, // no digits of the value join the number
        {"2 a", CalcError::ExpressionError, nullptr},
        {"a + b", CalcError::NoError, "5"},
        {"n^2", CalcError::NoError, "9"}, // the value is one term, as (n) is
        {"-n^2", CalcError::NoError, "-9"},
        {"(n)^2", CalcError::NoError, "9"},
        {"n!", CalcError::ExpressionError, nullptr},
        {"2*n", CalcError::NoError, "-6"},
        {"2-n", CalcError::NoError, "5"},
        {"2^n", CalcError::NoError, "0.125"},
        {"2*(n)", CalcError::NoError, "-6"},
        {"sin+1", CalcError::NoError, "0.841470984807897"}, // the name takes the signed number
        {"1e", CalcError::ExpressionError, nullptr},
    };
    for (const Case& c : cases) {
        std::string answer;
        EXPECT_EQ(Calc(c.line, &answer), c.code) << c.line;
        if (c.answer) {
            EXPECT_EQ(answer, c.answer) << c.line;
        }
    }
}

TEST_F(Variables, ScientificValuesAreUsable)
{
    Set('a', 1e20L);
    Set('c', 1.5e-7L);
    std::string answer;
    EXPECT_EQ(Calc("a*2", &answer), CalcError::NoError);
    EXPECT_EQ(answer, "2E20");
    // The sum is 3E-7 + 1E20; the small part vanishes in the 15 digits of the answer.
    EXPECT_EQ(Calc("c*2+a", &answer), CalcError::NoError);
    EXPECT_EQ(answer, "1E20");
    EXPECT_EQ(Calc("2*-a", &answer), CalcError::NoError);
    EXPECT_EQ(answer, "-2E20");
    EXPECT_EQ(Calc("(c)/3", &answer), CalcError::NoError);
    EXPECT_EQ(answer, "5E-8");
}

TEST_F(Variables, AssignmentTakesTheWholeRest)
{
    struct Case {
        const char* line;
        CalcError code;
        char letter;
        Extended stored;
    };
    // The right side is worked out before the store, so "a=a*a+1" uses the old 2 and stores 5.
    // "z=1/3" stores the value rounded to 15 digits. For failing rows the stored column holds the
    // value from before the line.
    const Case cases[] = {
        {"a=5", CalcError::AssignedVariable, 'a', 5},
        {"A = 5", CalcError::AssignedVariable, 'a', 5},
        {"a=(2+3)", CalcError::AssignedVariable, 'a', 5},
        {"a=2+3", CalcError::AssignedVariable, 'a', 5},
        {"a=-5", CalcError::AssignedVariable, 'a', -5},
        {"a=(-5)", CalcError::AssignedVariable, 'a', -5},
        {"a=b", CalcError::AssignedVariable, 'a', 3},
        {"a=a*a+1", CalcError::AssignedVariable, 'a', 5},
        {"z=1/3", CalcError::AssignedVariable, 'z', 0.333333333333333L},
        {"q=1e3*2", CalcError::AssignedVariable, 'q', 2000},
        {"q=2(3)", CalcError::ExpressionError, 'q', 0}, // the rest fails: nothing stored
        {"q=1/0", CalcError::DivisionByZero, 'q', 0},
        {"q=()", CalcError::FunctionError, 'q', 0}, // no number
        {"q=[ff]", CalcError::FunctionError, 'q', 0},
        {"2+q=5", CalcError::AssignedVariable, 'q', 5}, // any other shape keeps the old rule
        {"ab=5", CalcError::UnknownFunction, 'a', 2},
        {"$=5", CalcError::FunctionError, 'a', 2},
        {"==5", CalcError::FunctionError, 'a', 2},
    };
    for (const Case& c : cases) {
        // Without a fresh start, "a=b" would leave 3 in a and the next row would store 3 * 3 + 1 =
        // 10 instead of 5.
        SetUp();
        EXPECT_EQ(Calc(c.line), c.code) << c.line;
        EXPECT_EQ(Get(c.letter), c.stored) << c.line;
    }
    SetUp();
    EXPECT_THROW(Calc("q=10^5000"), zembo::EOverflow);
    // The exception leaves before anything is stored, so q still has its reset value.
    EXPECT_EQ(Get('q'), 0);
}

TEST_F(Variables, StoredThirdGivesTheRoundedProduct)
{
    std::string answer;
    EXPECT_EQ(Calc("x=(1/3)"), CalcError::AssignedVariable);
    // x now holds fifteen threes after the point, not a full third, so the product ends in 9 and
    // does not round up to 1.
    EXPECT_EQ(Calc("x*3", &answer), CalcError::NoError);
    EXPECT_EQ(answer, "0.999999999999999");
}

TEST_F(Variables, StoreOperations)
{
    EXPECT_EQ(variableValues[0], 2);
    EXPECT_EQ(variableValues[1], 3);
    // The name may come with its "=", as here, or bare, as in the calls below.
    EXPECT_EQ(assignVariable("k=", 7), CalcError::AssignedVariable);
    EXPECT_EQ(variableValues['k' - 'a'], 7);
    EXPECT_EQ(assignVariable("K", 8), CalcError::FunctionError); // only lower case through here
    EXPECT_EQ(assignVariable("", 8), CalcError::FunctionError);
    // Both refused calls must leave the 7 from the first call untouched.
    EXPECT_EQ(variableValues['k' - 'a'], 7);
    resetVars();
    std::string answer;
    // After the reset both letters still count as variables with the value 0, so the line
    // succeeds.
    EXPECT_EQ(Calc("a+b", &answer), CalcError::NoError);
    EXPECT_EQ(answer, "0");
}

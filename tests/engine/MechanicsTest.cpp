// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingFunctions.h"

#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <gtest/gtest.h>

using namespace MathExpression;

namespace {

// Tests how the engine splits a line into function names and arguments, apart from what the
// functions compute. The engine's calls to doFuncCalc land in a recorder that appends name,
// argument text and value to recording::calls; a test evaluates a line and then reads that list.
// The list and the variables are global, so the fixture empties both before each test, and a test
// that evaluates several lines clears the list between them when it needs the first entry.
class Mechanics : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetVars();
        recording::calls.clear();
    }
    // The variables are shared by the whole process, so values set in a test must not reach the
    // next one.
    void TearDown() override { resetVars(); }

    // Checks the result code on the way and returns the answer text. Exceptions pass through to
    // the caller.
    static std::string Answer(const char* line, CalcError expected = CalcError::NoError)
    {
        std::string answer;
        EXPECT_EQ(calcExpression(line, answer), expected) << line;
        return answer;
    }
};

} // namespace

TEST_F(Mechanics, BaseTextArgumentReachesTheFunctionWhole)
{
    // With f = 9 and a = 5, a letter taken as a variable shows up as a digit in the recorded text:
    // hexdec(f+1) records 10, while hexdec(a) must still record a.
    variableValues['f' - 'a'] = 9;
    variableValues['a' - 'a'] = 5;
    struct Case {
        const char* line;
        const char* name;
        const char* argument;
    };
    // The recorded text is in lower case and without blanks, so "1 F" arrives as 1f. The text 1e5
    // must stay three hex digits and not be read as the number 100000.
    const Case cases[] = {
        {"hexdec(1f)", "hexdec", "1f"},     {"hexdec(a)", "hexdec", "a"},
        {"HexDec( 1 F )", "hexdec", "1f"},  {"hexdec (ff)", "hexdec", "ff"},
        {"1+hexdec(1e5)", "hexdec", "1e5"}, {"hexbin(0f)", "hexbin", "0f"},
        {"octbin(17)", "octbin", "17"},     {"binoct(a)", "binoct", "a"},
        {"hexdec(f+1)", "hexdec", "10"}, // an expression is evaluated as before
        {"hexdec((f))", "hexdec", "9"},
    };
    for (const Case& c : cases) {
        recording::calls.clear();
        std::string answer;
        // The result code is ignored on purpose: the recorder answers hexbin, octbin and binoct
        // with UnknownFunction, and only the recorded call matters.
        calcExpression(c.line, answer);
        // ASSERT stops the test here, because reading calls[0] of an empty list would be
        // undefined.
        ASSERT_EQ(recording::calls.size(), 1u) << c.line;
        EXPECT_EQ(recording::calls[0].name, c.name) << c.line;
        EXPECT_EQ(recording::calls[0].argumentText, c.argument) << c.line;
    }
    // Not one of the nine names: the letters are variables again.
    recording::calls.clear();
    std::string answer;
    calcExpression("xhexdec(f)", answer);
    ASSERT_EQ(recording::calls.size(), 1u);
    EXPECT_EQ(recording::calls[0].name, "xhexdec");
    EXPECT_EQ(recording::calls[0].argumentText, "9");
}

TEST_F(Mechanics, NamesWithDigitsStayOneWord)
{
    struct Case {
        const char* line;
        const char* name;
        const char* argument;
    };
    // Digits stay with the letters when the whole is a known name, so log10 is one word, but
    // log100 is not known and splits into log and 100. An empty argument means that the argument
    // is not checked for that row.
    const Case cases[] = {
        {"log10(100)", "log10", "100"},   {"log2(8)", "log2", "8"},   {"logxp1(0)", "logxp1", "0"},
        {"[log10](100)", "log10", "100"}, {"log(100)", "log", "100"}, {"log100", "log", "100"},
        {"log10e(1)", "log10e", ""},
    };
    for (const Case& c : cases) {
        recording::calls.clear();
        std::string answer;
        calcExpression(c.line, answer);
        ASSERT_FALSE(recording::calls.empty()) << c.line;
        EXPECT_EQ(recording::calls[0].name, c.name) << c.line;
        if (*c.argument) {
            EXPECT_EQ(recording::calls[0].argumentText, c.argument) << c.line;
        }
    }
}

TEST_F(Mechanics, ArgumentValueAndResultOfAFunctionEntry)
{
    EXPECT_EQ(Answer("twice(4)"), "8");
    // Without parentheses the function still applies: 1 + 2 * 4 * 2 = 17.
    EXPECT_EQ(Answer("1+twice 4*2"), "17");
    EXPECT_EQ(Answer("twice[1.2.3]"), "0");                      // not a number: the value is 0
    EXPECT_EQ(Answer("twice[1.23.4]"), "0");                     // a number by the quick test only
    EXPECT_EQ(Answer("upper[ab1]"), "AB1");                      // a text result replaces the entry
    EXPECT_EQ(Answer("twice.", CalcError::UnknownFunction), ""); // nothing to apply to
    // Only the five lines before "twice." reached the table, so that one was refused by the engine
    // itself. The count has to be taken before the nosuch line below, which is passed on and
    // recorded.
    EXPECT_TRUE(recording::calls.size() == 5);
    EXPECT_EQ(Answer("nosuch(1)+5", CalcError::UnknownFunction), ""); // a failure leaves no answer
    // A sign before a word keeps standing alone.
    std::string answer;
    EXPECT_THROW(calcExpression("2*-twice(3)", answer), zembo::EConvertError);
}

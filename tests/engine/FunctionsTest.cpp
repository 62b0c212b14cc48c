// SPDX-License-Identifier: GPL-3.0-or-later
#include "FunctionCases.h"
#include "ShownText.h"

#include "base/Exceptions.h"
#include "engine/MathExpression.h"

#include <gtest/gtest.h>

#include <string>

using namespace MathExpression;
using namespace functionCases;

namespace {

// Checks the functions at two levels. The parameterized fixture and the later expression tests
// send whole lines through ShownText, while the FunctionTable tests call doFuncCalc directly and
// look at its result code, value and text separately. The engine's variables and the decimal
// separator are global, so a test that depends on them sets them first; the fixture clears the
// variables before each family.
class FunctionFamily : public testing::TestWithParam<Family> {
protected:
    void SetUp() override { resetVars(); }
};

TEST_P(FunctionFamily, ShowsTheAnswerOfEveryLine)
{
    // EXPECT_EQ carries on after a mismatch, so one run reports each wrong row of a family, with
    // the typed line to identify it.
    for (const auto& c : GetParam().cases) EXPECT_EQ(ShownText(c.line), c.shown) << c.line;
}

// The lambda replaces GoogleTest's numeric suffix with the family name, so a single table can be
// picked with a filter, as in Functions/FunctionFamily.ShowsTheAnswerOfEveryLine/rounding.
INSTANTIATE_TEST_SUITE_P(Functions, FunctionFamily, testing::ValuesIn(families),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

// The names of the function list, and the ones it does not show.
constexpr std::string_view listedNames[] = {
    "abs",          "acos",         "acot",      "acoth",     "acsc",      "asec",
    "asin",         "asinh",        "atan",      "atanh",     "beercase",  "beerhalfbarrel",
    "bindec",       "binhex",       "binoct",    "celsfahr",  "cos",       "cosh",
    "cot",          "coth",         "csc",       "csch",      "cycledeg",  "cyclegrad",
    "cyclerad",     "decbin",       "dechex",    "decoct",    "degcycle",  "deggrad",
    "degrad",       "exp",          "fact",      "fahrcels",  "feetinch",  "feetmile",
    "galoilbarrel", "gradcycle",    "graddeg",   "gradrad",   "gramounce", "halfbarrelbeer",
    "hexbin",       "hexdec",       "hexoct",    "inchfeet",  "inchmilli", "kgpound",
    "litquart",     "ln",           "log10",     "log2",      "metermile", "meteryard",
    "milefeet",     "milemeter",    "mileyard",  "milliinch", "octbin",    "octdec",
    "octhex",       "oilbarrelgal", "ouncegram", "poundkg",   "poundton",  "quartlit",
    "radcycle",     "raddeg",       "radgrad",   "round",     "sec",       "sech",
    "sin",          "sinh",         "sqr",       "sqrt",      "tan",       "tanh",
    "tonpound",     "trunc",        "yardmeter", "yardmile"};
constexpr std::string_view unlistedNames[] = {"acosh",   "logxp1",    "ctg",       "fahrrank",  "celskel",  "kelrank",
                                              "rankkel", "meterfeet", "feetmeter", "milenmile", "nmilemile"};

TEST(FunctionTable, AcceptsEveryName)
{
    // Wrapping both arrays in spans gives them one type despite their different lengths, which the
    // braced list needs.
    for (auto names :
         {std::span<const std::string_view>(listedNames), std::span<const std::string_view>(unlistedNames)}) {
        for (auto name : names) {
            EXPECT_TRUE(isFunctionName(name)) << name;
            Extended value = -7;
            std::string text = "stale";
            // The argument 1 suits all the names at once: it is a valid digit in every base, and
            // it lies in each domain, with atanh and acoth giving INF there without a fault. A new
            // name that fails at 1 would need its own argument.
            EXPECT_EQ(doFuncCalc(std::string(name), "1", value, 1, text), CalcError::NoError) << name;
        }
    }
}

TEST(FunctionTable, ComparesNamesExactly)
{
    // Lines such as SIN(0.5) do work, so letter case must be folded before the table is asked; the
    // table itself takes only the exact lower-case name. The list also tries a prefix, a longer
    // word, a trailing blank and a leading sign.
    for (const char* name : {"Sin", "SIN", "sin ", "si", "sine", "", "log", "$sin", "=sin"}) {
        // Starting from 7 and "stale" proves that an unknown name clears both outputs and does not
        // just leave them alone.
        Extended value = 7;
        std::string text = "stale";
        EXPECT_EQ(doFuncCalc(name, "1", value, 1, text), CalcError::UnknownFunction) << name;
        EXPECT_EQ(value, 0) << name;
        EXPECT_EQ(text, "") << name;
        EXPECT_FALSE(isFunctionName(name)) << name;
    }
}

TEST(FunctionTable, AssignsThroughTheVariables)
{
    resetVars();
    Extended value = 7;
    std::string text = "stale";
    // A name made of a letter and '=' stores the argument in that letter's variable, here index
    // 'b' - 'a' = 1. Success is reported as AssignedVariable, not NoError.
    EXPECT_EQ(doFuncCalc("b=", "5", value, 5, text), CalcError::AssignedVariable);
    EXPECT_EQ(variableValues['b' - 'a'], 5);
    EXPECT_EQ(text, "");
    // These have '=' in second place but no lower-case letter before it. They must fail as
    // assignments, not as unknown names, and leave b at 5.
    for (const char* name : {"$=", "==", "B="}) {
        EXPECT_EQ(doFuncCalc(name, "6", value, 6, text), CalcError::FunctionError) << name;
        EXPECT_EQ(variableValues['b' - 'a'], 5) << name;
    }
}

TEST(FunctionTable, FailedRowsLeaveTheValueAtZero)
{
    Extended value = 7;
    std::string text = "stale";
    EXPECT_EQ(doFuncCalc("ln", "-1", value, -1, text), CalcError::FunctionError);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(doFuncCalc("dechex", "2.5", value, 2.5L, text), CalcError::FunctionError);
    EXPECT_EQ(text, "");
}

// Counts that round to 2^63 or beyond cannot be looped over; their product overflows.
TEST(FunctionTable, FactorialOfHugeCountsOverflows)
{
    // The first count is the tightest one: 80-bit values just below 2^63 are 0.5 apart, so 2^63 -
    // 0.5 is exact, and as a tie it rounds to the even neighbour 2^63.
    for (Extended x : {0x1p63L - 0.5L, 0x1p63L, 1E300L}) {
        Extended value = 0;
        std::string text;
        EXPECT_THROW(doFuncCalc("fact", "", value, x, text), zembo::EOverflow) << static_cast<double>(x);
    }
}

// Texts in another base reach their row whole, whatever the variables hold.
TEST(BaseConversionArguments, AreNotVariables)
{
    // The values are chosen so that a wrong reading shows: if a were taken as a variable,
    // hexdec(a) would answer 5 instead of 10.
    resetVars();
    variableValues[0] = 5;   // A
    variableValues[5] = 255; // F
    EXPECT_EQ(ShownText("hexdec(a)"), "10");
    EXPECT_EQ(ShownText("hexdec(1f)"), "31");
    EXPECT_EQ(ShownText("hexbin(f)"), "1111");
    EXPECT_EQ(ShownText("dechex(f)"), "FF");  // a decimal argument is an expression
    EXPECT_EQ(ShownText("hexdec(a+1)"), "6"); // evaluated: hexdec(6)
    // The variables outlive the test, so they are cleared again for whatever runs next in this
    // process.
    resetVars();
}

TEST(BaseConversionArguments, CharacterErrorsAreRaised)
{
    // ShownText cannot be used here, because it catches only EMathError and EConvertError and this
    // error is neither. The two specific handlers must stand before the general one, which would
    // otherwise take their exceptions too.
    try {
        std::string answer;
        calcExpression("binoct(1a)", answer);
        ADD_FAILURE();
    } catch (const zembo::EConvertError&) {
        ADD_FAILURE() << "not a conversion error";
    } catch (const zembo::EMathError&) {
        ADD_FAILURE() << "not a floating-point fault";
    } catch (const zembo::Exception& e) {
        EXPECT_STREQ(e.what(), "ConvertCharToWeight: Argument out of range.");
    }
    // The same stray letter in binhex does end as a conversion error, and the message quotes the
    // digits after they were padded to four.
    EXPECT_EQ(ShownText("binhex(1a)"), "<!> '001a' is not a valid integer value");
}

TEST(Functions, UseTheDecimalSeparator)
{
    // The separator is global and is set back by hand at the end. The EXPECT checks do not leave
    // the test on a mismatch, so that line is still reached when an answer is wrong.
    zembo::DecimalSeparator = ',';
    EXPECT_EQ(ShownText("fahrrank(0,5)"), "460,2");
    EXPECT_EQ(ShownText("octdec(17)"), "15");
    EXPECT_EQ(ShownText("sqrt(2,25)"), "1,5");
    zembo::DecimalSeparator = '.';
}

} // namespace

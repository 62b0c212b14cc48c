// The variables bar lists the letter variables that are not 0.
#include "UiTestSupport.h"

#include "engine/MathExpression.h"
#include "engine/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Runs a table of variable values through ShowVarsValues and compares the bar's panel text, hint
// and visibility with the expected text. One form serves all cases, so each case resets the global
// variables and sets its own separator before the bar is refreshed.
TEST(VarsBar, ListsTheVariablesThatAreNotZero)
{
    // Halves round away from zero: 0.125 gives 0.13, where rounding to even would give 0.12. The
    // trailing space belongs to the expected text, as each entry ends with one.
    struct Case {
        const char* name;
        std::vector<std::pair<char, long double>> values;
        char separator;
        QString text;   // empty: the bar is hidden
    } cases[] = {
        {"whole and fraction", {{'A', 5}, {'B', 2.5L}}, '.', "A=5 B=2.50 "},
        {"comma separator", {{'A', 5}, {'B', 2.5L}}, ',', "A=5 B=2,50 "},
        {"whole in single precision", {{'A', 16777217.5L}}, '.', "A=16777218 "},
        {"no decimals rounded half away from zero", {{'A', 8388610.5L}}, '.', "A=8388611 "},
        {"negative", {{'A', -3}}, '.', "A=-3 "},
        {"two decimals rounded half away from zero", {{'C', 0.125L}, {'Z', -1.999L}}, '.', "C=0.13 Z=-2.00 "},
        {"zero and not a number are left out", {{'A', 0}, {'B', std::nanl("")}, {'Y', 1}}, '.', "Y=1 "},
        {"all zero", {}, '.', ""},
    };
    // isVisible() is true only inside a shown window, so the form has to be on screen.
    auto form = uitest::shownForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MathExpression::ResetVars();
        for (auto [letter, value] : c.values) MathExpression::variableValues[std::size_t(letter - 'A')] = value;
        zembo::DecimalSeparator = c.separator;
        form->ShowVarsValues();
        EXPECT_EQ(form->VarsBar->panelText(), c.text);
        EXPECT_EQ(form->VarsBar->toolTip(), c.text);
        EXPECT_EQ(form->VarsBar->isVisible(), !c.text.isEmpty());
    }
    // Puts back the point, since the separator outlives this test.
    zembo::DecimalSeparator = '.';
    MathExpression::ResetVars();
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The variables bar lists the letter variables that are not 0.
#include "UiTestSupport.h"

#include "base/NumberText.h"
#include "engine/MathExpression.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Sets the engine's variables directly, has the window refresh its bar and compares the text, the
// tooltip and whether the bar is visible. The expected digits of huge values come from printed,
// since they are too long to write out. Variables and separator are shared by the whole process,
// so the tests put them back at their end.
QString printed(long double value)
{
    // With 80-bit extended precision the largest long double has 4933 digits; a sign and the
    // closing null must fit as well.
    std::vector<char> buffer(6000);
    std::snprintf(buffer.data(), buffer.size(), "%.0Lf", value);
    return QString::fromLatin1(buffer.data());
}

TEST(VariablesBar, ListsTheVariablesThatAreNotZero)
{
    // Whether a value is whole is decided in single precision, but the full value is printed.
    // 8388610.5 becomes 8388610 as a float and so shows no decimals, yet the text is 8388611, the
    // original rounded half away from zero.
    struct Case {
        const char* name;
        std::vector<std::pair<char, long double>> values;
        char separator;
        QString text; // empty: the bar is hidden
        // clang-format off
    } cases[] = {
        {"whole and fraction", {{'A', 5}, {'B', 2.5L}}, '.', "A=5 B=2.50 "},
        {"comma separator", {{'A', 5}, {'B', 2.5L}}, ',', "A=5 B=2,50 "},
        {"whole in single precision", {{'A', 16777217.5L}}, '.', "A=16777218 "},
        {"no decimals rounded half away from zero", {{'A', 8388610.5L}}, '.', "A=8388611 "},
        {"negative", {{'A', -3}}, '.', "A=-3 "},
        {"two decimals rounded half away from zero", {{'C', 0.125L}, {'Z', -1.999L}}, '.', "C=0.13 Z=-2.00 "},
        {"zero and not a number are left out", {{'A', 0}, {'B', std::nanl("")}, {'Y', 1}}, '.', "Y=1 "},
        {"all zero", {}, '.', ""},
        // Every digit of the binary value, as printf writes it.
        {"beyond the double range", {{'D', 1e400L}}, '.', "D=" + printed(1e400L) + ' '},
        {"beyond the single range counts as whole", {{'E', -1.5e39L}}, '.', "E=" + printed(-1.5e39L) + ' '},
        {"the largest value", {{'F', LDBL_MAX}}, '.', "F=" + printed(LDBL_MAX) + ' '},
    };
    // clang-format on
    auto form = uitest::shownForm();
    // One window serves all the cases, so each has to clear the variables of the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MathExpression::resetVars();
        for (auto [letter, value] : c.values) MathExpression::variableValues[std::size_t(letter - 'A')] = value;
        zembo::DecimalSeparator = c.separator;
        // Writing the array tells the window nothing, so the bar has to be refreshed by hand.
        form->updateVariablesBar();
        EXPECT_EQ(controls::variablesBar(*form)->panelText(), c.text);
        EXPECT_EQ(controls::variablesBar(*form)->toolTip(), c.text);
        EXPECT_EQ(controls::variablesBar(*form)->isVisible(), !c.text.isEmpty());
    }
    zembo::DecimalSeparator = '.';
    MathExpression::resetVars();
}

TEST(VariablesBar, LongBarTextsNeverWidenTheWindow)
{
    auto form = uitest::shownForm();
    const int width = form->width();
    // Each value has more than 300 digits, so the bar's text is far wider than the window.
    for (int i = 0; i < MathExpression::VariableCount; ++i)
        MathExpression::variableValues[std::size_t(i)] = 1e300L * (i + 1);
    form->updateVariablesBar();
    controls::statusBar(*form)->setPanelText(QString(2000, u'x'));
    // Layout changes are posted as events; the width means something only after they have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->width(), width);
    EXPECT_EQ(controls::variablesBar(*form)->toolTip(), controls::variablesBar(*form)->panelText())
        << "the hint still shows it all";
    MathExpression::resetVars();
}

} // namespace

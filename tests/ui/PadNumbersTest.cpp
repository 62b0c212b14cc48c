// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers in scientific notation and entries side by side, typed into the pad key by key.
#include "UiTestSupport.h"

#include "base/NumberText.h"
#include "engine/MathExpression.h"
#include "ui/StatusBar.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types lines into the pad of a real window key by key, presses Enter and compares the answer line
// and the status text. The table test builds a new form for each case and then sets that case's
// separator; the other test types on behind an answer. The separator and the variables are global,
// so TearDown puts both back for the tests that follow.
class PadNumbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        zembo::DecimalSeparator = '.';
        MathExpression::resetVars();
        form = uitest::shownForm();
    }
    void TearDown() override
    {
        zembo::DecimalSeparator = '.';
        MathExpression::resetVars();
    }
    std::unique_ptr<MainWindow> form;
};

struct Case {
    const char* line;
    char separator;
    const char* answer; // the answer line, or nullptr when there is none
    const char* status;
};

} // namespace

TEST_F(PadNumbers, ScientificNotationAndEntriesSideBySide)
{
    // The letter e depends on where it stands: 2e3 is 2000, a lone e that was never assigned
    // counts as 0 in e+1, and in hexdec(1e3) it is a digit, 256 + 224 + 3 = 483.
    const Case cases[] = {
        {"1.5E-20*2", '.', " 3E-20", "ok"},
        {"6.02e+23/2", '.', " 3.01E23", "ok"},
        {"2e3", '.', " 2000", "ok"},
        {"1,5E3", ',', " 1500", "ok"},
        {"e+1", '.', " 1", "ok"},
        {"hexdec(1e3)", '.', " 483", "ok"},
        {"2(3)", '.', nullptr, "<!> error while evaluating expression"},
        {"2sin(1)+1", '.', nullptr, "<!> error while evaluating expression"},
        {"3!!", '.', nullptr, "<!> error while evaluating expression"},
        {"12//12", '.', nullptr, "<!> error while evaluating expression"},
        {"1..2", '.', nullptr, "<!> incorrect number"},
        {"2+", '.', " 2", "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto [lines, status] = [&] {
            SetUp();
            // Has to follow SetUp, which puts the point back.
            zembo::DecimalSeparator = c.separator;
            QTest::keyClicks(controls::pad(*form), QString::fromLatin1(c.line));
            QTest::keyClick(controls::pad(*form), Qt::Key_Return);
            return std::pair{uitest::padLines(*form), controls::statusBar(*form)->panelText()};
        }();
        // Enter leaves a second line even when no answer is written, so this holds for failing
        // cases too and guards lines[1] below.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], QString::fromLatin1(c.line));
        EXPECT_EQ(lines[1], c.answer ? QString::fromLatin1(c.answer) : QString());
        EXPECT_EQ(status, QString::fromLatin1(c.status));
    }
}

TEST_F(PadNumbers, AnAnswerTypedOnAnAnswerLineIsNoLongerSilentlyCut)
{
    // The answer line " 42" with more typed after it.
    QTest::keyClicks(controls::pad(*form), QStringLiteral("6*7"));
    QTest::keyClick(controls::pad(*form), Qt::Key_Return);
    QTest::keyClick(controls::pad(*form), Qt::Key_End);
    // Makes the line " 42sin(1)+0.5", a number directly in front of a function, which must be
    // refused as a whole.
    QTest::keyClicks(controls::pad(*form), QStringLiteral("sin(1)+0.5"));
    QTest::keyClick(controls::pad(*form), Qt::Key_Return);
    EXPECT_EQ(controls::statusBar(*form)->panelText(), QStringLiteral("<!> error while evaluating expression"));
}

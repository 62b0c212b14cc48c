// SPDX-License-Identifier: GPL-3.0-or-later
// Recalculation of the pad (F5): every expression line again from the top, its
// answer into the answer line below it, in one undo step.
#include "UiTestSupport.h"

#include "base/NumberText.h"
#include "engine/MathExpression.h"

#include <QAction>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using uitest::Caret;

namespace {

// Drives the pad of a real main window through key clicks and compares its lines, status text,
// colours and undo steps after F5. The fixture puts the process-wide decimal separator and
// variables back to their start values before and after a test, because the engine shares them
// with the whole test program. Text reaches the pad in two ways: typeLines goes through the
// window's own Enter handling, which writes the answers, while setPad writes lines and colours
// straight into the document, so a test can plant stale or wrong answers. F5 then has to correct
// them.
class Recalculate : public ::testing::Test {
protected:
    // The table test calls this again for each of its cases. Assigning form destroys the window of
    // the case before, so pad has to be fetched anew right after it.
    void SetUp() override
    {
        zembo::DecimalSeparator = '.';
        MathExpression::resetVars();
        form = uitest::shownForm();
        pad = controls::pad(*form);
    }
    void TearDown() override
    {
        zembo::DecimalSeparator = '.';
        MathExpression::resetVars();
    }

    void click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(pad, key, modifiers); }
    // Each line typed and ended with Enter; an empty line is Enter alone.
    void typeLines(const QStringList& typed)
    {
        for (const QString& line : typed) {
            QTest::keyClicks(pad, line);
            click(Qt::Key_Return);
        }
    }
    // A pad as typing and answers leave it: a line that starts with a blank is an
    // answer up to a "|", behind which typed text follows.
    void setPad(const QStringList& padLines)
    {
        pad->eraseText();
        QTextCursor cursor(pad->document());
        // Traced for " 5|*2": the bar is at 2, so " 5" goes in as the answer and the text from 3
        // on, "*2", as typed text. Without a bar, left(-1) returns the whole line, so " 10" is all
        // answer; a line with no leading blank is all typed text.
        for (qsizetype i = 0; i < padLines.size(); ++i) {
            // The break goes before each line but the first, so the pad gets no extra empty line
            // at its end.
            if (i > 0) cursor.insertText("\n", format(platform::fromQColor(form->state().colors.text)));
            const QString& line = padLines[i];
            const qsizetype bar = line.indexOf('|');
            const QString answer = line.startsWith(' ') ? line.left(bar) : QString();
            cursor.insertText(answer, format(platform::fromQColor(form->state().colors.answer)));
            cursor.insertText(line.mid(answer.size() + (bar >= 0 && !answer.isEmpty() ? 1 : 0)),
                              format(platform::fromQColor(form->state().colors.text)));
        }
        // Filling the pad must not count as an edit; otherwise an undo in a test could take the
        // set-up back too.
        pad->document()->clearUndoRedoStacks();
    }
    static QTextCharFormat format(platform::ColorRef color)
    {
        QTextCharFormat f;
        f.setForeground(platform::toQColor(color));
        f.setFontWeight(QFont::Bold);
        return f;
    }
    QStringList lines() const { return uitest::padLines(*form); }
    QString status() const { return controls::statusBar(*form)->panelText(); }
    // Whether every character of a line in [from, to) is bold in the colour.
    bool lineIn(int line, int from, int to, platform::ColorRef color) const
    {
        return uitest::lineIn(*pad, line, from, to, color);
    }

    // Owns the window, and with it the pad that the plain pointer below refers to.
    std::unique_ptr<MainWindow> form;
    platform::RichEdit* pad = nullptr;
};

TEST_F(Recalculate, AnEditedAssignmentUpdatesEveryAnswerBelowWithOneKey)
{
    // The empty entry is an Enter on the answer line " 10"; it moves the caret on, so that "a+1"
    // starts a line of its own instead of continuing the answer.
    typeLines({"a=5", "a*2", "", "a+1"});
    ASSERT_EQ(lines(), QStringList({"a=5", "a*2", " 10", "a+1", " 6"}));
    // Turns "a=5" into "a=6" without Enter, so that only F5 can bring the new value to the lines
    // below: 6*2 is 12 and 6+1 is 7.
    click(Qt::Key_Home, Qt::ControlModifier);
    click(Qt::Key_End);
    click(Qt::Key_Backspace);
    QTest::keyClicks(pad, "6");
    click(Qt::Key_F5);
    EXPECT_EQ(lines(), QStringList({"a=6", "a*2", " 12", "a+1", " 7"}));
    EXPECT_EQ(status(), "<ok> 2 answers changed");
    // The ranges take in the leading blank: " 12" has three characters, " 7" has two.
    EXPECT_TRUE(lineIn(2, 0, 3, platform::fromQColor(form->state().colors.answer)));
    EXPECT_TRUE(lineIn(4, 0, 2, platform::fromQColor(form->state().colors.answer)));
    EXPECT_EQ(MathExpression::variableValues[0], 6);
    EXPECT_TRUE(controls::variablesBar(*form)->isVisible());
    EXPECT_EQ(uitest::caret(*form), (Caret{0, 3})) << "the caret stays where it was";
    QTest::keyClicks(pad, "0");
    EXPECT_TRUE(lineIn(0, 3, 4, platform::fromQColor(form->state().colors.text)))
        << "typing goes on in the text colour";

    // A second recalculation finds nothing to change and adds no undo step.
    click(Qt::Key_Backspace);
    // Counted after the typed 0 and its removal, which may add steps themselves; from here on only
    // F5 could change the number.
    const int steps = pad->document()->availableUndoSteps();
    click(Qt::Key_F5);
    EXPECT_EQ(status(), "<ok> 0 answers changed");
    EXPECT_EQ(pad->document()->availableUndoSteps(), steps);
    // The menu item does the same.
    controls::action(*form, "recalculateAction")->trigger();
    EXPECT_EQ(status(), "<ok> 0 answers changed");
}

TEST_F(Recalculate, EachLineAsEnterWouldEvaluateItNow)
{
    struct Case {
        const char* name;
        QStringList before;
        QStringList after;
        QString status;
        // The defaults let a row leave out the last two members; only the row for the locale's
        // separator names them.
        int decimalPlaces = 10;
        char separator = '.';
    } cases[] = {
        {"an unchanged answer is left as it is", {"2+3", " 5", "7"}, {"2+3", " 5", "7"}, "<ok> 0 answers changed"},
        {"typing behind an answer chains it",
         {"2+4", " 5|*2", " 10"},
         {"2+4", " 6*2", " 12"},
         "<ok> 2 answers changed"},
        {"a line without an answer line gets none",
         {"7*7", "a=1", "8*8", "", "9*9"},
         {"7*7", "a=1", "8*8", "", "9*9"},
         "<ok> 0 answers changed"},
        {"a failing line keeps its answer line",
         {"1/0", " 5", "10^5000", " 6", "binhex(1.5)", " 7", "2+2", " 3"},
         {"1/0", " 5", "10^5000", " 6", "binhex(1.5)", " 7", "2+2", " 4"},
         "<!> 1 answer changed, 3 lines failed"},
        {"variables as the lines above assign them",
         {"a*2", " 99", "a=3", "a*2", " 99"},
         {"a*2", " 0", "a=3", "a*2", " 6"},
         "<ok> 2 answers changed"},
        {"a variable that no line assigns keeps its value", {"b*2", " 0"}, {"b*2", " 8"}, "<ok> 1 answer changed"},
        {"ans as the lines above leave it",
         {"ans+1", " 5", "2*3", " 6", "ans*2", " 1"},
         {"ans+1", " 1", "2*3", " 6", "ans*2", " 12"},
         "<ok> 2 answers changed"},
        {"decimal places and the locale's separator",
         {"1/3", " 0.3333333333"},
         {"1/3", " 0,33"},
         "<ok> 1 answer changed",
         2,
         ','},
        {"an answer alone is no expression", {"dechex(255)", " FF"}, {"dechex(255)", " FF"}, "<ok> 0 answers changed"},
        {"a line that is its own answer writes none", {"42", " 41"}, {"42", " 41"}, "<ok> 0 answers changed"},
        {"blank lines are skipped", {"", "   ", "1+1", " 3"}, {"", "   ", "1+1", " 2"}, "<ok> 1 answer changed"},
    };
    // The starting values tell the rows apart. With b at 4, "b*2" must give 8. The last answer is
    // 100, yet the first "ans+1" must give 1 and not 101, so a recalculation starts with ans at 0
    // and not with what was left before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the values below, since it resets the variables and the separator.
        SetUp();
        MathExpression::variableValues[1] = 4;
        MathExpression::setLastAnswer("100");
        uitest::changeState(*form, [&](WindowState& s) { s.decimalPlaces = c.decimalPlaces; });
        zembo::DecimalSeparator = c.separator;
        setPad(c.before);
        click(Qt::Key_F5);
        EXPECT_EQ(lines(), c.after);
        EXPECT_EQ(status(), c.status);
    }
}

TEST_F(Recalculate, TenThousandLinesInOneUndoStep)
{
    QStringList before{"a=1"};
    QStringList after{"a=2"};
    // One line, 4999 pairs and the empty last line make 10000. With a at 1 the answer of pair i is
    // i, with a at 2 it is 2i, so each of the 4999 answers has to change.
    for (int i = 1; i < 5000; ++i) {
        before << QString("a*%1").arg(i) << QString(" %1").arg(i);
        after << QString("a*%1").arg(i) << QString(" %1").arg(2 * i);
    }
    before << "";
    after << "";
    setPad(before);
    ASSERT_EQ(pad->lineCount(), 10000);
    // Position 3 is just behind "a=1", so Backspace and "2" leave "a=2".
    pad->setSel(3, 3);
    click(Qt::Key_Backspace);
    QTest::keyClicks(pad, "2");
    click(Qt::Key_F5);
    EXPECT_EQ(status(), "<ok> 4999 answers changed");
    EXPECT_EQ(lines(), after);
    EXPECT_TRUE(lineIn(9998, 0, 5, platform::fromQColor(form->state().colors.answer)));

    click(Qt::Key_Z, Qt::ControlModifier);
    // The undo takes back the recalculation alone; the edit typed before it is a separate step and
    // stays.
    before[0] = "a=2";
    EXPECT_EQ(lines(), before) << "one undo takes every answer back";
    click(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(lines(), after);
}

} // namespace

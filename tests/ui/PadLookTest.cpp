// SPDX-License-Identifier: GPL-3.0-or-later
// The look of what arrives in the pad (typed, pasted, put in by assistive technology)
// after answers and theme changes, and the keys that reach beyond the pad's lines.
#include "MenuSupport.h"

#include "base/NumberText.h"
#include "engine/MathExpression.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

using menutest::action;

namespace {

// Edits the pad of a real main window by keys, clipboard and accessibility calls, then compares
// its lines, and the colour and weight of their runs, with what the window's state asks for. SetUp
// builds a fresh form and fetches its pad again, so tests with several cases call it at the head
// of each round; the former window goes with the old form, and with it the old pad. The expected
// looks read the colours from the form's state when they are called, so they follow a theme change
// made just before.
class PadLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The separator and the variables belong to the process, not to the window, so what an
        // earlier test left would change how the lines here are read.
        zembo::DecimalSeparator = '.';
        MathExpression::resetVars();
        form = menutest::activeForm();
        pad = controls::pad(*form);
    }
    void TearDown() override { MathExpression::resetVars(); }

    void type(const QString& text) { QTest::keyClicks(pad, text); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(pad, key, modifiers); }
    // Sends Control's own press and release around the key, as a keyboard does, so the pad gets
    // those events too. The last release carries only the other modifiers, as Control is up by
    // then.
    void ctrl(Qt::Key key, Qt::KeyboardModifiers more = {})
    {
        QTest::keyPress(pad, Qt::Key_Control, Qt::ControlModifier | more);
        QTest::keyClick(pad, key, Qt::ControlModifier | more);
        QTest::keyRelease(pad, Qt::Key_Control, more);
    }
    QStringList lines() const { return uitest::padLines(*form); }

    // "text:colour:bold" for each run of a line in one look; an empty line gives the
    // look text typed into it starts with.
    QString looks(int line) const
    {
        const QTextBlock block = pad->document()->findBlockByNumber(line);
        // A colour is written in hex with red in the low byte and no leading zeros: bold yellow
        // gives "ffff:bold". Weights above Bold count as bold.
        auto look = [](const QTextCharFormat& format) {
            return QString::number(platform::fromQColor(format.foreground().color()), 16) + ":"
                   + (format.fontWeight() >= QFont::Bold ? "bold" : "normal");
        };
        // A block's length includes its separator, so an empty line has length 1 and no fragment
        // to ask; the look then comes from the block's character format, behind an empty text.
        if (block.length() <= 1) return ":" + look(block.charFormat());
        QStringList runs;
        // A fragment is a stretch of one character format, so text in one look that is split by
        // some other property would show as two runs and fail the comparison.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs << it.fragment().text() + ":" + look(it.fragment().charFormat());
        return runs.join('|');
    }
    QString typedLook() const { return QString::number(platform::fromQColor(form->state().colors.text), 16) + ":bold"; }
    QString answerLook() const
    {
        return QString::number(platform::fromQColor(form->state().colors.answer), 16) + ":bold";
    }

    std::unique_ptr<MainWindow> form;
    platform::RichEdit* pad = nullptr;
};

TEST_F(PadLookTest, TypingAfterAThemeChangeTakesTheNewThemesLookWhereverTheCaretStands)
{
    for (const char* theme : {"themeWhiteFluffyAction", "themeOrangeZemboAction", "themeBlackCatAction"}) {
        SCOPED_TRACE(theme);
        SetUp();
        type("1+1");
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // The theme under test is always reached from the white one; in the white round the same
        // theme is chosen twice running, which must give the same looks.
        action(*form, "themeWhiteFluffyAction")->trigger();
        action(*form, theme)->trigger();
        EXPECT_EQ(looks(2), ":" + typedLook());
        // The caret leaves the empty line and comes back.
        key(Qt::Key_Up);
        key(Qt::Key_Down);
        type("3+3");
        key(Qt::Key_Return);
        EXPECT_EQ(lines(), QStringList({"1+1", " 2", "3+3", " 6"}));
        EXPECT_EQ(looks(2), "3+3:" + typedLook());
        EXPECT_EQ(looks(3), " 6:" + answerLook());
        // Behind an answer, inside one, over a selected one and at the start of a line.
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        key(Qt::Key_End);
        type("*2");
        // Puts the caret between the space and the 6, so the 0 makes " 06". The next selection
        // covers "06", and typing 7 over it must take the typed look although answer text was
        // selected.
        pad->setSel(pad->lineIndex(3) + 1, pad->lineIndex(3) + 1);
        type("0");
        pad->setSel(pad->lineIndex(3) + 1, pad->lineIndex(3) + 3);
        type("7");
        pad->setSel(0, 0);
        type("(");
        EXPECT_EQ(lines(), QStringList({"(1+1", " 2*2", "3+3", " 7"}));
        EXPECT_EQ(looks(0), "(1+1:" + typedLook());
        EXPECT_EQ(looks(1), " 2:" + answerLook() + "|*2:" + typedLook());
        EXPECT_EQ(looks(3), " :" + answerLook() + "|7:" + typedLook());
    }
}

TEST_F(PadLookTest, AnEmptyPadTypesInTheTypedLookWhateverMovedTheCaret)
{
    // Home and a click on an empty pad, then lines before the first answer.
    key(Qt::Key_Home);
    QTest::mouseClick(pad->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    type("a=5");
    key(Qt::Key_Return);
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    // The assignment wrote no answer, so this goes on an empty line that the caret has just left
    // and entered again.
    type("a*2");
    key(Qt::Key_Return);
    EXPECT_EQ(lines(), QStringList({"a=5", "a*2", " 10"}));
    EXPECT_EQ(looks(0), "a=5:" + typedLook());
    EXPECT_EQ(looks(1), "a*2:" + typedLook());
}

TEST_F(PadLookTest, PastesAfterAnAnswerTakeTheTypedLook)
{
    struct Case {
        const char* name;
        // Makes new data for each use, because the clipboard takes ownership of what it is given.
        std::function<QMimeData*()> clipboard;
        QString pasted;
    } cases[] = {
        {"text",
         [] {
             auto* data = new QMimeData;
             data->setText("+4");
             return data;
         },
         "+4"},
        {"a page only",
         [] {
             auto* data = new QMimeData;
             // The data has no plain text, so the pad must work from the page. Its red must give
             // way to the typed look, its mixed weights to one bold run, and its no-break spaces
             // are expected as plain ones.
             data->setHtml("<p><b style=\"color:red\">+4</b>&nbsp;*&nbsp;2</p>");
             return data;
         },
         "+4 * 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        type("2+3");
        key(Qt::Key_Return);
        QGuiApplication::clipboard()->setMimeData(c.clipboard());
        ctrl(Qt::Key_V);
        EXPECT_EQ(lines(), QStringList({"2+3", " 5" + c.pasted}));
        EXPECT_EQ(looks(1), " 5:" + answerLook() + "|" + c.pasted + ":" + typedLook());
    }
}

TEST_F(PadLookTest, TextPutInByAssistiveTechnologyTakesTheTypedLook)
{
    type("2+3");
    key(Qt::Key_Return);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pad);
    ASSERT_NE(accessible, nullptr);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    // This insertion comes without a key press, so nothing done on key events can set its look.
    // Events are processed before the check to let queued work finish.
    editable->insertText(pad->textLength(), "*2");
    QCoreApplication::processEvents();
    EXPECT_EQ(lines(), QStringList({"2+3", " 5*2"}));
    EXPECT_EQ(looks(1), " 5:" + answerLook() + "|*2:" + typedLook());
    // In front of an answer, at the start of its line, too.
    editable->insertText(pad->lineIndex(1), "7");
    QCoreApplication::processEvents();
    EXPECT_EQ(looks(1), "7:" + typedLook() + "| 5:" + answerLook() + "|*2:" + typedLook());
    // Undo takes it back.
    for (int i = 0; i < 3 && lines() != QStringList({"2+3", " 5*2"}); ++i) ctrl(Qt::Key_Z);
    EXPECT_EQ(lines(), QStringList({"2+3", " 5*2"}));
    pad->eraseText();
    type("2+3");
    key(Qt::Key_Return);
    // The window's own insertions keep their looks.
    EXPECT_EQ(looks(0), "2+3:" + typedLook());
    EXPECT_EQ(looks(1), " 5:" + answerLook());
}

TEST_F(PadLookTest, CtrlYRedoesAsCtrlShiftZDoes)
{
    type("12");
    // One undo must take back both digits, as keys typed in a row form a single step.
    ctrl(Qt::Key_Z);
    EXPECT_EQ(pad->toPlainText(), "");
    ctrl(Qt::Key_Y);
    EXPECT_EQ(pad->toPlainText(), "12");
    ctrl(Qt::Key_Z);
    ctrl(Qt::Key_Z, Qt::ShiftModifier);
    EXPECT_EQ(pad->toPlainText(), "12");
}

TEST_F(PadLookTest, TabNeverTypesATab)
{
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "list open" : "list collapsed");
        SetUp();
        if (!open) action(*form, "toggleFunctionListAction")->trigger();
        type("1+2");
        key(Qt::Key_Tab);
        // Tab may have moved the focus to another widget, so it is brought back before the next
        // key.
        pad->setFocus();
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        pad->setFocus();
        type("+3");
        key(Qt::Key_Return);
        EXPECT_EQ(lines(), QStringList({"1+2+3", " 6"}));
    }
}

TEST_F(PadLookTest, AHeldEnterBreaksOneLine)
{
    type("2+3");
    QTest::keyPress(pad, Qt::Key_Return);
    for (int i = 0; i < 20; ++i) {
        // The last argument marks the press as an auto-repeat. Had the repeats broken lines too,
        // the release would find an empty line above the caret and write no answer.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(pad, &repeat);
    }
    QTest::keyRelease(pad, Qt::Key_Return);
    EXPECT_EQ(lines(), QStringList({"2+3", " 5"}));
    EXPECT_EQ(controls::statusBar(*form)->panelText(), "ok");
}

TEST_F(PadLookTest, TheFunctionListDescribesTheItemTheKeyboardIsOn)
{
    auto* list = controls::functionList(*form);
    auto describedBy = [&](const std::function<void()>& keys) {
        // The marker makes sure that the text read afterwards was written because of these keys
        // and was not left from the step before.
        controls::statusBar(*form)->setPanelText("before");
        keys();
        QCoreApplication::processEvents();
        return controls::statusBar(*form)->panelText();
    };
    // Tab onto the list, arrows, type-ahead; Tab back onto the item the list was left on.
    EXPECT_EQ(describedBy([&] { key(Qt::Key_Tab); }), "absolute value");
    EXPECT_EQ(describedBy([&] { QTest::keyClick(list, Qt::Key_Down); }), "ArcCoSine");
    EXPECT_EQ(describedBy([&] { QTest::keyClicks(list, "beerc"); }), "converts cases to number of  brews!");
    EXPECT_EQ(describedBy([&] {
                  QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
                  QTest::keyClick(pad, Qt::Key_Tab);
              }),
              "converts cases to number of  brews!");
    // keyClick sends to the widget it is given wherever the focus is, so this is what proves that
    // Tab moved it.
    ASSERT_EQ(QApplication::focusWidget(), list);

    // Each item's accessible description is its description.
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(tree, nullptr);
    QStringList described;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* child = tree->child(i);
        if (child && child->text(QAccessible::Name) == "sqrt") described << child->text(QAccessible::Description);
    }
    // Comparing the whole list also demands that exactly one child has that name.
    EXPECT_EQ(described, QStringList({"returns the square root of a number."}));
}

} // namespace

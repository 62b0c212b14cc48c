// SPDX-License-Identifier: GPL-3.0-or-later
// Completion of function names in the pad, driven by key presses and releases.
#include "UiTestSupport.h"

#include "engine/MathExpression.h"
#include "ui/PadCompleter.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using uitest::Caret;

namespace {

// Drives the name-completion popup with simulated key and mouse events on a shown main window,
// then compares the offered names, pad lines, caret and status text. The fixture builds a new
// window in SetUp, and the table-driven tests that need an empty pad call it again for each row.
// Variables live outside the window, so they are reset separately before and after a test. The
// last test puts a PadCompleter on a bare editor with its own table and observes the choice
// through the onChosen callback.
class Completion : public ::testing::Test {
public:
    void SetUp() override
    {
        MathExpression::resetVars();
        form = uitest::shownForm();
        // Both raw pointers belong to the window just created, so they must be fetched again
        // whenever form is replaced.
        pad = controls::pad(*form);
        completer = controls::completer(*form);
    }
    void TearDown() override { MathExpression::resetVars(); }

    void type(const QString& text) { QTest::keyClicks(pad, text); }
    void click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(pad, key, modifiers); }
    QStringList lines() const { return uitest::padLines(*form); }
    Caret caret() const { return uitest::caret(*form); }
    QString status() const { return controls::statusBar(*form)->panelText(); }
    QStringList shown() const { return completer->shownNames(); }

    std::unique_ptr<MainWindow> form;
    platform::RichEdit* pad = nullptr;
    PadCompleter* completer = nullptr;
};

TEST_F(Completion, TwoLettersThatBeginANameOpenThePopup)
{
    // Digits before a word are not part of it: 12lo is completed as lo. Digits after letters are:
    // log1 drops log2 and logxp1 and leaves log10.
    struct Case {
        const char* name;
        QString typed;
        QStringList shown; // empty: no popup
    } cases[] = {
        {"one letter is a variable", "s", {}},
        {"two letters", "si", {"sin", "sinh"}},
        {"typing on filters", "sinh", {"sinh"}},
        {"capitals", "SQ", {"sqr", "sqrt"}},
        {"after an operator", "2*co", {"cos", "cosh", "cot", "coth"}},
        {"after the digits of a number", "12lo", {"log10", "log2", "logxp1"}},
        {"a digit of the name", "log1", {"log10"}},
        {"no name begins so", "xq", {}},
        {"the letters lose their last match", "sinx", {}},
        {"a key that ends the word goes to the pad", "si(", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, not per row; without this call the text of one
        // row would run into the next.
        SetUp();
        type(c.typed);
        EXPECT_EQ(shown(), c.shown);
        // Opening or filtering the popup leaves the typed text alone, capitals included, and the
        // bracket of si( still arrives.
        EXPECT_EQ(lines(), QStringList({c.typed}));
    }
}

TEST_F(Completion, NotInTheMiddleOfAWordAndNotOnCaretMoves)
{
    // The caret starts between i and n. Right takes it to the end of sin, where typing would have
    // offered names, but moving there must not.
    uitest::setPad(*form, "sin", {0, 2});
    click(Qt::Key_Right);
    click(Qt::Key_Left);
    EXPECT_EQ(shown(), QStringList());
    uitest::setPad(*form, "x", {0, 0});
    type("co");
    EXPECT_EQ(shown(), QStringList()) << "a letter follows the caret";
}

struct ChooseCase {
    const char* name;
    std::function<void(Completion&)> keys; // with «sq» typed and the popup open
    // Line and caret leave out the 2+ that the test types first. In sqr() column 4 lies between
    // the brackets.
    QString line;
    Caret caret;
};

TEST_F(Completion, TabOrReturnInsertsTheNameWithBracketsAndTheCaretInside)
{
    const ChooseCase cases[] = {
        {"Return", [](Completion& t) { t.click(Qt::Key_Return); }, "sqr()", {0, 4}},
        {"Tab", [](Completion& t) { t.click(Qt::Key_Tab); }, "sqr()", {0, 4}},
        {"keypad Enter", [](Completion& t) { t.click(Qt::Key_Enter, Qt::KeypadModifier); }, "sqr()", {0, 4}},
        {"Down chooses the next",
         [](Completion& t) { t.click(Qt::Key_Down), t.click(Qt::Key_Return); },
         "sqrt()",
         {0, 5}},
        {"Up at the top stays", [](Completion& t) { t.click(Qt::Key_Up), t.click(Qt::Key_Tab); }, "sqr()", {0, 4}},
        {"Page Down goes to the last",
         [](Completion& t) { t.click(Qt::Key_PageDown), t.click(Qt::Key_Tab); },
         "sqrt()",
         {0, 5}},
        {"a click on a name",
         [](Completion& t) {
             QTreeWidget* list = t.completer->popup();
             QTreeWidgetItem* row = list->findItems("sqrt", Qt::MatchExactly).value(0);
             // ASSERT_NE returns from this lambda only, so the checks in the loop still run after
             // a failure here.
             ASSERT_NE(row, nullptr);
             // Item views take mouse events on their viewport, and visualItemRect is in viewport
             // coordinates too.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
         },
         "sqrt()",
         {0, 5}},
    };
    for (const ChooseCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        type("2+sq");
        ASSERT_EQ(shown(), QStringList({"sqr", "sqrt"}));
        c.keys(*this);
        EXPECT_EQ(lines(), QStringList({"2+" + c.line}));
        // Shifts the expected column past 2+, so sqr() with column 4 becomes 2+sqr() with column
        // 6.
        EXPECT_EQ(caret(), (Caret{c.caret.line, c.caret.column + 2}));
        EXPECT_FALSE(completer->isShown());
        EXPECT_EQ(status(), "ready") << "nothing was evaluated";
        EXPECT_TRUE(pad->hasFocus());
    }
}

TEST_F(Completion, TheNameTakesTheFunctionNameColourAndTheBracketsTheTextColour)
{
    // The typed capitals are replaced by the spelling of the table, not extended: SI becomes
    // sin().
    type("SI");
    click(Qt::Key_Return);
    ASSERT_EQ(lines(), QStringList({"sin()"}));
    // Indexes 0 to 2 are the letters of sin, 3 and 4 the brackets.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(platform::fromQColor(pad->charColor(i)), i < 3
                                                               ? platform::fromQColor(form->state().colors.functionName)
                                                               : platform::fromQColor(form->state().colors.text))
            << i;
        EXPECT_TRUE(pad->charBold(i)) << i;
    }
    // The digit lands between the brackets, giving sin(1), so index 4 is now the digit and must
    // not inherit the colour of the name.
    type("1");
    EXPECT_EQ(platform::fromQColor(pad->charColor(4)), platform::fromQColor(form->state().colors.text));
    EXPECT_TRUE(pad->charBold(4));
}

TEST_F(Completion, AConstantGoesInWithoutBrackets)
{
    type("2*an");
    ASSERT_EQ(shown(), QStringList({"ans"}));
    click(Qt::Key_Return);
    EXPECT_EQ(lines(), QStringList({"2*ans"}));
    EXPECT_EQ(caret(), (Caret{0, 5}));
    EXPECT_EQ(platform::fromQColor(pad->charColor(2)), platform::fromQColor(form->state().colors.functionName));
    // The plus sign becomes index 5, right behind the constant, and must go back to the text
    // colour.
    type("+1");
    EXPECT_EQ(platform::fromQColor(pad->charColor(5)), platform::fromQColor(form->state().colors.text));
    // Typed out whole, a constant leaves nothing to complete: Return evaluates.
    click(Qt::Key_Return);
    click(Qt::Key_Return);
    type("2*pi");
    EXPECT_FALSE(completer->isShown());
    click(Qt::Key_Return);
    EXPECT_EQ(lines().value(3), " 6.2831853071");
}

// The pad evaluates on the release of Enter and clears on Esc: a key the popup took
// reaches neither, in its press, its auto-repeats or its release.
TEST_F(Completion, NoKeyThePopupTookReachesThePad)
{
    const QStringList before = {"2", "co"};
    struct Case {
        const char* name;
        Qt::Key key;
        QStringList after;
    } cases[] = {
        {"Return", Qt::Key_Return, {"2", "cos()"}},
        {"Esc closes only the popup", Qt::Key_Escape, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::setPad(*form, "2\n", {1, 0});
        type("co");
        ASSERT_TRUE(completer->isShown());
        // A marker: an evaluation would overwrite it, as the ok at the end of this test shows.
        controls::statusBar(*form)->setPanelText("before");
        QTest::keyPress(pad, c.key);
        for (int i = 0; i < 3; ++i) {
            // The last argument marks the event as an auto-repeat. The popup may already be closed
            // when it arrives, so the completer cannot go by visibility alone to hold it back.
            QKeyEvent repeat(QEvent::KeyPress, c.key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(pad, &repeat);
        }
        QTest::keyRelease(pad, c.key);
        EXPECT_EQ(lines(), c.after);
        EXPECT_EQ(status(), "before");
        EXPECT_FALSE(completer->isShown());
    }
    // Closed, the popup takes nothing: Esc clears the pad again, Return evaluates.
    click(Qt::Key_Escape);
    EXPECT_EQ(lines(), QStringList({""}));
    type("sqrt");
    // sqrt is a function, so even typed out whole it is still offered: this Return adds the
    // brackets, and only the one after End evaluates.
    click(Qt::Key_Return);
    type("16");
    click(Qt::Key_End);
    click(Qt::Key_Return);
    EXPECT_EQ(lines(), QStringList({"sqrt(16)", " 4"}));
    EXPECT_EQ(status(), "ok");
}

TEST_F(Completion, KeysThePopupDoesNotUseGoToThePad)
{
    type("sin");
    click(Qt::Key_Backspace);
    EXPECT_EQ(shown(), QStringList({"sin", "sinh"})) << "typing on filters, both ways";
    // Leaves the single letter s, too short for a popup.
    click(Qt::Key_Backspace);
    EXPECT_FALSE(completer->isShown());
    EXPECT_EQ(lines(), QStringList({"s"}));

    // Makes the word sq, which opens the popup again.
    type("q");
    ASSERT_TRUE(completer->isShown());
    const int open = controls::functionPanel(*form)->width();
    click(Qt::Key_F10);
    EXPECT_NE(controls::functionPanel(*form)->width(), open) << "F10 still toggles the list";
    type("r");
    click(Qt::Key_Left);
    EXPECT_FALSE(completer->isShown()) << "the caret went into the word";
    // Back to the end of sqr; removing and retyping the r brings the popup back for the Home
    // check.
    click(Qt::Key_End);
    click(Qt::Key_Backspace);
    type("r");
    ASSERT_TRUE(completer->isShown());
    click(Qt::Key_Home);
    EXPECT_FALSE(completer->isShown());
    EXPECT_EQ(caret(), (Caret{0, 0}));
    click(Qt::Key_F10);
    EXPECT_EQ(controls::functionPanel(*form)->width(), open);
}

TEST_F(Completion, EachOpeningStartsAtTheFirstNameAndFilteringKeepsTheChosenOne)
{
    type("co");
    click(Qt::Key_Down);
    click(Qt::Key_Down);
    EXPECT_EQ(completer->currentName(), "cot");
    // Filtering leaves cot and coth. The choice follows the name, although cot moves from the
    // third row to the first.
    type("t");
    EXPECT_EQ(completer->currentName(), "cot");
    click(Qt::Key_Escape);
    type("+co");
    EXPECT_EQ(completer->currentName(), "cos");
}

TEST_F(Completion, OneUndoTakesTheCompletionBack)
{
    type("co");
    click(Qt::Key_Tab);
    ASSERT_EQ(lines(), QStringList({"cos()"}));
    // Replacing the word and adding the brackets form one undo step, separate from the typing, so
    // co remains.
    click(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lines(), QStringList({"co"}));
}

TEST_F(Completion, ThePopupClosesWhenThePadLosesTheFocus)
{
    type("co");
    ASSERT_TRUE(completer->isShown());
    controls::functionList(*form)->setFocus();
    EXPECT_FALSE(completer->isShown());
    // Getting the focus back does not reopen the popup, though the caret still stands behind co.
    pad->setFocus();
    click(Qt::Key_Return);
    EXPECT_EQ(lines(), QStringList({"co", ""})) << "Return went to the pad";
}

TEST_F(Completion, ThePopupShowsEachNameWithItsDescriptionBesideTheWord)
{
    type("1+bee");
    ASSERT_TRUE(completer->isShown());
    QTreeWidget* list = completer->popup();
    EXPECT_EQ(completer->currentName(), "beercase");
    const QTreeWidgetItem* row = list->currentItem();
    EXPECT_EQ(row->text(1), "converts cases to number of  brews!");
    // Under the word, and wide enough for the names.
    const QRect word = pad->cursorRect(QTextCursor(pad->document()));
    EXPECT_GE(list->geometry().top(), pad->viewport()->mapToGlobal(word.topLeft()).y());
    EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance("beerhalfbarrel"));
    // The popup must not become the active window, or the keys would stop going to the pad.
    EXPECT_FALSE(list->isActiveWindow());
    EXPECT_TRUE(pad->hasFocus());
}

// The completer on a plain editor with a table of its own.
TEST(PadCompleter, AConstantTypedOutWholeLeavesNothingToComplete)
{
    // Comes first because no widget can be created before the application object exists.
    uitest::app();
    QPlainTextEdit edit;
    // Declared after the editor, so it is destroyed while the editor still exists.
    PadCompleter completer(&edit, {{"pi", "the ratio", true}, {"pick", "a function", false}, {"ans", "last", true}});
    QString chosen;
    completer.onChosen = [&](int start, const CompletionEntry& entry) { chosen = QString::number(start) + entry.name; };
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, "an");
    EXPECT_EQ(completer.shownNames(), QStringList({"ans"}));
    QTest::keyClicks(&edit, "s");
    EXPECT_FALSE(completer.isShown());
    // pi is complete, but pick begins with it too, so both stay on offer.
    QTest::keyClicks(&edit, "+pi");
    EXPECT_EQ(completer.shownNames(), QStringList({"pi", "pick"}));
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Return);
    // The word starts at offset 4, after ans+. The completer only reports the choice; the text
    // stays as typed, and Return adds no line.
    EXPECT_EQ(chosen, "4pick");
    EXPECT_EQ(edit.toPlainText(), "ans+pi");
}

} // namespace

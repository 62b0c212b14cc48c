// SPDX-License-Identifier: GPL-3.0-or-later
// The pad's line evaluation driven through real key presses and releases.
#include "UiTestSupport.h"

#include "base/NumberText.h"
#include "engine/MathExpression.h"
#include "ui/ScreenFont.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

using uitest::Caret;

namespace {

// Drives the pad with separate key presses and releases, because the two do different work: the
// press of Enter breaks the line, and its release evaluates the line above the caret, writes the
// answer and places the caret. Releases of other keys may put a zero in front of a bare point. The
// tests compare lines, caret, colours and status after such sequences, also when a press went to
// another widget or a box opened on the way. SetUp replaces the form and the pad pointer together,
// and is called again for each case of a table.
class PadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zembo::DecimalSeparator = '.';
        MathExpression::resetVars();
        form = uitest::shownForm();
        pad = controls::pad(*form);
    }
    void TearDown() override
    {
        // Some tests switch the global separator to a comma. TearDown also runs after a failed
        // ASSERT, so the change cannot reach the next test.
        zembo::DecimalSeparator = '.';
        MathExpression::resetVars();
    }

    void type(const QString& text) { QTest::keyClicks(pad, text); }
    void enter() { QTest::keyClick(pad, Qt::Key_Return); }
    QString status() const { return controls::statusBar(*form)->panelText(); }
    QStringList lines() const { return uitest::padLines(*form); }
    Caret caret() const { return uitest::caret(*form); }

    // Whether every character of a line in [from, to) is bold in the colour.
    bool lineIn(int line, int from, int to, platform::ColorRef color) const
    {
        return uitest::lineIn(*pad, line, from, to, color);
    }

    // Runs action; each modal widget it opens is handed to answer, once.
    static void pressInModal(const std::function<void(QWidget*)>& answer, const std::function<void()>& action)
    {
        // Turns null when the widget is deleted, so a later dialog that happens to get the same
        // address is not taken for the one already answered.
        QPointer<QWidget> answered;
        QTimer poll;
        poll.setInterval(10);
        // The action blocks while its dialog is open, but the dialog's own event loop still runs
        // timers, and that is how the answer gets in.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == answered) return;
            // Noted before answering, since the answer may run events and let the timer fire again
            // on the same dialog.
            answered = modal;
            answer(modal);
        });
        poll.start();
        action();
        poll.stop();
    }

    // Ctrl with a key, let go in either order.
    void shortcut(Qt::Key key, Qt::KeyboardModifiers more, bool ctrlFirst)
    {
        QTest::keyPress(pad, Qt::Key_Control, Qt::ControlModifier | more);
        QTest::keyPress(pad, key, Qt::ControlModifier | more);
        if (ctrlFirst) {
            // With Control up first, the key's release carries no Control any more and looks like
            // that of a plain key. The pad has to remember how the key was pressed, which is why
            // tests try both orders.
            QTest::keyRelease(pad, Qt::Key_Control, more);
            QTest::keyRelease(pad, key, more);
        } else {
            QTest::keyRelease(pad, key, Qt::ControlModifier | more);
            QTest::keyRelease(pad, Qt::Key_Control, more);
        }
    }

    std::unique_ptr<MainWindow> form;
    platform::RichEdit* pad = nullptr;
};

TEST_F(PadTest, StartsWithTheDefaultsOfAnEmptySettingsFile)
{
    EXPECT_EQ(form->windowTitle(), "zemboCalc - zemboWare");
    EXPECT_EQ(form->frameGeometry().size(), QSize(300, 300)); // the outer frame
    EXPECT_EQ(status(), "ready");
    // The bar stays hidden as long as nothing is assigned; AnAssignmentRefreshesTheVariablesBar
    // checks the other side.
    EXPECT_FALSE(controls::variablesBar(*form)->isVisible());
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100);
    EXPECT_EQ(controls::splitter(*form)->width(), 5);
    EXPECT_EQ(controls::statusBar(*form)->height(), 19);
    EXPECT_EQ(platform::fromQColor(form->state().colors.pad), 0x000000u);
    EXPECT_EQ(platform::fromQColor(form->state().colors.text), 0xFFFFFFu);
    EXPECT_EQ(platform::fromQColor(form->state().colors.answer), 0x00FFFFu); // yellow, red in the low byte
    EXPECT_EQ(platform::fromQColor(form->state().colors.functionName), 0x0000FFu);
    EXPECT_EQ(int(form->state().caretReset), 2);
    EXPECT_EQ(form->state().decimalPlaces, 10);
    EXPECT_EQ(pad->font().family(), zembo::screenFamily("Verdana"));
    EXPECT_TRUE(pad->font().bold());
    EXPECT_TRUE(pad->hasFocus());
}

struct EnterCase {
    const char* name;
    QString typed; // typed from an empty pad, then Enter
    // Cast to CaretReset without a check. In the cases below 1 returns to the end of the
    // expression, 2 stays behind the answer, 3 goes to the line after it if there is one, and 7
    // acts like 2.
    int resetType;
    int decimalPlaces;
    char separator;
    QStringList lines; // the pad afterwards
    QString status;
    Caret caret;
};

TEST_F(PadTest, EnterEvaluatesTheLineAboveTheCaret)
{
    // Places are cut, not rounded: 2^100 is 1.26765...E30 and gives 1.2676 with four places, where
    // rounding would give 1.2677. Caret columns count the answer's leading space, so behind "
    // 0.66" the column is 5.
    const EnterCase cases[] = {
        {"cut, not rounded", "2/3", 2, 10, '.', {"2/3", " 0.6666666666"}, "ok", {1, 13}},
        {"two decimals", "2/3", 2, 2, '.', {"2/3", " 0.66"}, "ok", {1, 5}},
        {"no decimals keeps the point", "2/3", 2, 0, '.', {"2/3", " 0."}, "ok", {1, 3}},
        {"comma separator", "1/4", 2, 10, ',', {"1/4", " 0,25"}, "ok", {1, 5}},
        {"exponent kept behind the cut mantissa", "2^100", 2, 4, '.', {"2^100", " 1.2676E30"}, "ok", {1, 10}},
        {"reset to the expression", "2+3", 1, 10, '.', {"2+3", " 5"}, "ok", {0, 3}},
        {"reset after the answer, last line", "2+3", 3, 10, '.', {"2+3", " 5"}, "ok", {1, 2}},
        {"other reset type stays behind the answer", "2+3", 7, 10, '.', {"2+3", " 5"}, "ok", {1, 2}},
        {"line equal to its answer", "42", 2, 10, '.', {"42", ""}, "<ok>", {1, 0}},
        {"blank line", "   ", 2, 10, '.', {"   ", ""}, "<ok>", {1, 0}},
        {"assignment", "a=5", 2, 10, '.', {"a=5", ""}, "<ok> assigned variable", {1, 0}},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The new form starts with the default settings, so the case's own are put in after SetUp
        // and before the line is evaluated.
        uitest::changeState(*form, [&](WindowState& s) { s.caretReset = CaretReset(c.resetType); });
        uitest::changeState(*form, [&](WindowState& s) { s.decimalPlaces = c.decimalPlaces; });
        zembo::DecimalSeparator = c.separator;
        type(c.typed);
        enter();
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(caret(), c.caret);
        EXPECT_TRUE(lineIn(0, 0, int(c.typed.size()), platform::fromQColor(form->state().colors.text)));
        if (c.status == "ok") {
            EXPECT_TRUE(lineIn(1, 0, int(c.lines[1].size()), platform::fromQColor(form->state().colors.answer)));
        }
    }
}

TEST_F(PadTest, ResetToTheLineAfterTheAnswerGoesToTheEndOfThatLine)
{
    uitest::changeState(*form, [&](WindowState& s) { s.caretReset = CaretReset(3); });
    uitest::setPad(*form, "2+3\nabc", {0, 3});
    enter();
    EXPECT_EQ(lines(), QStringList({"2+3", " 5", "abc"}));
    EXPECT_EQ(caret(), (Caret{2, 3}));
}

TEST_F(PadTest, EnterInTheMiddleOfALineWritesTheAnswerInFrontOfTheRest)
{
    // The break leaves "12+" above and "34" below. The open plus is ignored, so the answer is 12,
    // and " 12" in front of "34" reads " 1234": three columns in the answer colour, two in the
    // text colour.
    uitest::setPad(*form, "12+34", {0, 3});
    enter();
    EXPECT_EQ(lines(), QStringList({"12+", " 1234"}));
    EXPECT_TRUE(lineIn(1, 0, 3, platform::fromQColor(form->state().colors.answer)));
    EXPECT_TRUE(lineIn(1, 3, 5, platform::fromQColor(form->state().colors.text)));
    EXPECT_EQ(caret(), (Caret{1, 5}));
}

TEST_F(PadTest, AnEnterOnLineZeroEvaluatesNothing)
{
    uitest::setPad(*form, "2+3", {0, 3});
    form->onPadKeyUp(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(lines(), QStringList({"2+3"}));
    EXPECT_EQ(status(), "ready");
}

TEST_F(PadTest, AReleaseWithoutItsPressNeitherEvaluatesNorFixes)
{
    // The caret stands on a bare point with a sum above it, so acting on either release would show
    // in the lines.
    uitest::setPad(*form, "2+3\n.5", {1, 0});
    QTest::keyRelease(pad, Qt::Key_Return);
    QTest::keyRelease(pad, Qt::Key_F5);
    EXPECT_EQ(lines(), QStringList({"2+3", ".5"}));
    EXPECT_EQ(status(), "ready");
}

// The Enter that chose an item or answered a dialog is pressed there; only its
// release reaches the pad.
TEST_F(PadTest, AnEnterThatAnsweredAMenuOrADialogEvaluatesNothing)
{
    auto chooseByEnter = [this](QMenu* menu, QAction* item) {
        menu->popup(pad->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(item);
        // Sends the press alone; the test gives the matching release to the pad later.
        QTest::keyPress(menu, Qt::Key_Return);
    };
    struct Case {
        const char* name;
        std::function<void()> pressElsewhere;
    } cases[] = {
        {"popup menu item",
         [&] {
             chooseByEnter(controls::menu(*form, "colorThemesMenu"), controls::action(*form, "themeBlackCatAction"));
         }},
        {"system menu item",
         [&] {
             chooseByEnter(controls::menu(*form, "systemMenu"), controls::menu(*form, "systemMenu")->actions().last());
         }},
        {"decimal places dialog",
         [&] {
             // The key goes to the dialog's focus widget, which is where a real keyboard would
             // send it.
             pressInModal([](QWidget* dialog) { QTest::keyPress(dialog->focusWidget(), Qt::Key_Return); },
                          [&] { controls::action(*form, "decimalPlacesAction")->trigger(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        form->makeMenus();
        type("2/3");
        enter();
        const QStringList before = lines();
        c.pressElsewhere();
        QCoreApplication::processEvents();
        pad->setFocus();
        // The caret is still behind the answer with "2/3" above it, so a release that evaluated
        // would write a second answer.
        QTest::keyRelease(pad, Qt::Key_Return);
        EXPECT_EQ(lines(), before);
    }
}

TEST_F(PadTest, EnterOnAnErrorBoxClosesItForGood)
{
    type("binhex(1.5)");
    int boxes = 0;
    pressInModal(
        [&](QWidget* box) {
            ++boxes;
            QTest::keyPress(box, Qt::Key_Return);
        },
        [&] {
            enter();
            // Stands for the release of the Enter that closed the box. If it evaluated the line
            // again, a second box would open and be counted.
            QTest::keyRelease(pad, Qt::Key_Return);
        });
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(lines(), QStringList({"binhex(1.5)", ""}));
}

TEST_F(PadTest, EnterOnAnEmptyLineLeavesStatusAndBarAlone)
{
    type("a=5");
    enter();
    controls::statusBar(*form)->setPanelText("previous");
    // The caret is on the empty line that the assignment left. A line without characters must not
    // touch the status, unlike a line of spaces, which sets "<ok>".
    enter();
    EXPECT_EQ(status(), "previous");
    EXPECT_TRUE(controls::variablesBar(*form)->isVisible());
}

TEST_F(PadTest, TypingBehindAnAnswerIsInTheTextColour)
{
    type("2+3");
    enter();
    type("*2");
    EXPECT_EQ(lines()[1], " 5*2");
    EXPECT_TRUE(lineIn(1, 0, 2, platform::fromQColor(form->state().colors.answer)));
    EXPECT_TRUE(lineIn(1, 2, 4, platform::fromQColor(form->state().colors.text)));
    // Evaluates the line although it is part answer, part typed text: 5*2 gives 10 on the line
    // below.
    enter();
    EXPECT_EQ(lines()[2], " 10");
}

TEST_F(PadTest, TextTypedAfterEscCarriesTheInsertionAttributes)
{
    type("2+3");
    enter();
    QTest::keyClick(pad, Qt::Key_Escape);
    type("7");
    // Its own colour and weight, not the pad's defaults that look the same: a copy
    // or a saved workspace keeps only what the text carries.
    QTextCursor cursor(pad->document());
    // A cursor reports the format of the character in front of it, so position 1 reads the 7.
    cursor.setPosition(1);
    const QTextCharFormat format = cursor.charFormat();
    ASSERT_TRUE(format.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(platform::fromQColor(format.foreground().color()), platform::fromQColor(form->state().colors.text));
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
}

TEST_F(PadTest, AnAssignmentRefreshesTheVariablesBar)
{
    type("a=7");
    enter();
    type("a*6");
    enter();
    EXPECT_EQ(lines(), QStringList({"a=7", "a*6", " 42"}));
    EXPECT_TRUE(controls::variablesBar(*form)->isVisible());
    // The bar shows the name in upper case though it was typed in lower case, and puts a space
    // behind each entry.
    EXPECT_EQ(controls::variablesBar(*form)->panelText(), "A=7 ");
}

// A fault of this kind is told in the status and opens no box, unlike the conversion error in the
// next test.
TEST_F(PadTest, AFloatingPointFaultShowsInTheStatusInLowerCase)
{
    type("10^5000");
    enter();
    EXPECT_EQ(status(), "<!> floating point overflow");
    EXPECT_EQ(lines(), QStringList({"10^5000", ""}));
}

TEST_F(PadTest, AConversionErrorShowsABoxAndChangesNothing)
{
    type("binhex(1.5)");
    // A marker, to show that the failed evaluation leaves the status as it was, neither "ok" nor
    // an error text.
    controls::statusBar(*form)->setPanelText("before");
    const QString message = uitest::answerModalBox([&] { enter(); });
    EXPECT_EQ(message, "'01.5' is not a valid integer value");
    EXPECT_EQ(lines(), QStringList({"binhex(1.5)", ""}));
    EXPECT_EQ(status(), "before");
    // The loop goes on: the pad still evaluates.
    type("1+1");
    enter();
    EXPECT_EQ(lines(), QStringList({"binhex(1.5)", "1+1", " 2"}));
}

TEST_F(PadTest, AnErrorAboutAHugeTermShowsItsEndsOnly)
{
    // The second point makes the term of 200005 characters invalid as a number. It is set in one
    // go rather than typed, with the caret behind the "+1".
    const QString term = "1.2" + QString(200000, u'3') + ".4";
    uitest::setPad(*form, term + "+1", {0, int(term.size()) + 2});
    const QString message = uitest::answerModalBox([&] { enter(); });
    EXPECT_LT(message.size(), 400);
    EXPECT_TRUE(message.startsWith("'1.2333")) << message.toStdString();
    EXPECT_TRUE(message.endsWith("33.4' is not a valid floating point value")) << message.toStdString();
}

struct PointCase {
    const char* name;
    // The pad's text before the key; a second line, even an empty one, keeps the caret's line from
    // being the only one.
    QString text;
    Caret at;
    int key;           // pressed and released with the caret there
    QStringList after; // the caret's line after each release, one release per entry
    Caret caret;       // after the last release
};

// A release mends one kind of bare point and leaves the others to the next: first one that starts
// the line, then one behind a plus, then one behind a times. Points behind brackets are mended
// together. The caret moves one column per mending release, wherever the zero goes: "2*.5+.5" with
// the caret at 0 needs two releases and ends at 2, while "(.1)*(.2)" gets two zeros in one release
// and ends at 1.
TEST_F(PadTest, BarePointsGetALeadingZeroOneKindPerRelease)
{
    // clang-format off
    const PointCase cases[] = {
        {"point typed at the start of a line that is not the last", "\nx", {0, 0}, Qt::Key_Period,
         {"0."}, {0, 2}},
        {"point typed on the last line", "x\n", {1, 0}, Qt::Key_Period, {"0."}, {1, 2}},
        {"arrow onto a line that needs a zero", ".5+1\nx", {1, 0}, Qt::Key_Up, {"0.5+1"}, {0, 1}},
        {"plus before times", "2*.5+.5\nx", {0, 0}, Qt::Key_F6, {"2*.5+0.5", "2*0.5+0.5"}, {0, 2}},
        {"leading point first", ".5+.5\nx", {0, 5}, Qt::Key_F6, {"0.5+.5", "0.5+0.5"}, {0, 7}},
        {"every bracket at once", "(.1)*(.2)\nx", {0, 0}, Qt::Key_F6, {"(0.1)*(0.2)"}, {0, 1}},
    };
    // clang-format on
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        uitest::setPad(*form, c.text, c.at);
        for (const QString& expected : c.after) {
            // F6 types nothing, so in its cases the change comes from the release alone; the cases
            // with a point or an arrow first type or move.
            QTest::keyClick(pad, Qt::Key(c.key));
            EXPECT_EQ(pad->lineText(c.caret.line), expected);
        }
        EXPECT_EQ(caret(), c.caret);
        EXPECT_EQ(status(), "ready");
    }
}

TEST_F(PadTest, ShortcutsAndLoneModifiersNeitherFixNorEvaluate)
{
    struct Case {
        const char* name;
        std::function<void()> keys;
    } cases[] = {
        {"Ctrl+F5, Ctrl let go last", [&] { shortcut(Qt::Key_F5, {}, false); }},
        {"Ctrl+F5, Ctrl let go first", [&] { shortcut(Qt::Key_F5, {}, true); }},
        {"Alt+F5", [&] { QTest::keyClick(pad, Qt::Key_F5, Qt::AltModifier); }},
        {"Ctrl+Enter", [&] { QTest::keyClick(pad, Qt::Key_Return, Qt::ControlModifier); }},
        {"modifiers alone",
         [&] {
             for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta}) QTest::keyClick(pad, key);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        uitest::setPad(*form, "2+3\n.5", {1, 0});
        c.keys();
        // Compares the first line outright and then looks for an answer or a mended point
        // anywhere, so the test leaves open whether Ctrl+Enter breaks the line.
        EXPECT_EQ(lines().mid(0, 1), QStringList({"2+3"}));
        EXPECT_FALSE(lines().contains(" 5"));
        EXPECT_FALSE(lines().contains("0.5"));
        EXPECT_EQ(status(), "ready");
    }
}

TEST_F(PadTest, UndoAndRedoReachTheClearedPadPastAFixedPoint)
{
    for (bool ctrlFirst : {false, true}) {
        SCOPED_TRACE(ctrlFirst ? "Ctrl let go first" : "Ctrl let go last");
        SetUp();
        type("abc");
        QTest::keyClick(pad, Qt::Key_Escape);
        // The release of the point already makes "2*0.", and the 5 lands behind it, so the typed
        // text reads "2*0.5".
        type("2*.5");
        ASSERT_EQ(lines(), QStringList({"2*0.5"}));
        // On the way back the pad may hold a bare point again. If a release of these keys mended
        // it, the change would undo the undo and "abc" would never be reached; the limit of 20
        // turns that into a failure instead of an endless loop.
        for (int i = 0; i < 20 && lines() != QStringList({"abc"}); ++i) shortcut(Qt::Key_Z, {}, ctrlFirst);
        EXPECT_EQ(lines(), QStringList({"abc"}));
        for (int i = 0; i < 20 && lines() != QStringList({"2*0.5"}); ++i)
            shortcut(Qt::Key_Z, Qt::ShiftModifier, ctrlFirst);
        EXPECT_EQ(lines(), QStringList({"2*0.5"}));
    }
}

TEST_F(PadTest, SelectAllKeepsItsSelectionOnALeadingPoint)
{
    uitest::setPad(*form, ".5\nx", {1, 1});
    // Emptied first, so that text from an earlier copy cannot make the check pass.
    QApplication::clipboard()->clear();
    shortcut(Qt::Key_A, {}, false);
    shortcut(Qt::Key_C, {}, false);
    // The copied text proves two things: the selection still covers both lines, and the release of
    // A put no zero in front of the point.
    EXPECT_EQ(QApplication::clipboard()->text(), ".5\nx");
}

TEST_F(PadTest, OneEscClearsWhateverKeyCameBefore)
{
    struct Case {
        const char* name;
        std::function<void()> keys;
    } cases[] = {
        {"Ctrl+C, Ctrl let go first", [&] { shortcut(Qt::Key_C, {}, true); }},
        {"Ctrl+C, Ctrl let go last", [&] { shortcut(Qt::Key_C, {}, false); }},
        {"Shift", [&] { QTest::keyClick(pad, Qt::Key_Shift); }},
        {"Enter", [&] { enter(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        type("2+3");
        c.keys();
        QTest::keyClick(pad, Qt::Key_Escape);
        // A single Esc must do, even right after Enter, when the pad also holds an answer.
        EXPECT_EQ(pad->textLength(), 0);
    }
}

TEST_F(PadTest, TheKeypadDecimalKeyTypesTheDecimalSeparator)
{
    struct Case {
        char separator;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString typed;
    } cases[] = {
        {',', Qt::Key_Period, Qt::KeypadModifier, ","},
        {'.', Qt::Key_Comma, Qt::KeypadModifier, "."},
        {',', Qt::Key_Period, Qt::NoModifier, "."}, // the main keyboard's key types what it shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + QTest::toString(c.key));
        SetUp();
        zembo::DecimalSeparator = c.separator;
        type("1");
        QTest::keyClick(pad, c.key, c.modifiers);
        EXPECT_EQ(lines(), QStringList({"1" + c.typed}));
    }
    SetUp();
    zembo::DecimalSeparator = ',';
    type("1");
    // Types a comma here, and the evaluation has to read it as the separator: 1,5*2 is 3.
    QTest::keyClick(pad, Qt::Key_Period, Qt::KeypadModifier);
    type("5*2");
    enter();
    EXPECT_EQ(lines(), QStringList({"1,5*2", " 3"}));
}

TEST_F(PadTest, AFixedLineIsNotEvaluatedOnThatEnter)
{
    // Enter splits the number into "4" and ".5". The release finds the bare point on the caret's
    // line, mends it and stops there; had it gone on to evaluate "4", the status would read
    // "<ok>".
    uitest::setPad(*form, "4.5", {0, 1});
    enter();
    EXPECT_EQ(lines(), QStringList({"4", "0.5"}));
    EXPECT_EQ(status(), "ready");
}

TEST_F(PadTest, AFixKeepsTheColoursOfTheLine)
{
    type("2+3");
    enter();
    // The zero goes between the plus and the point, giving " 5+0.5". It must take the text colour
    // of its neighbours, so columns 2 to 6 are one colour.
    type("+.5");
    EXPECT_EQ(lines()[1], " 5+0.5");
    EXPECT_TRUE(lineIn(1, 0, 2, platform::fromQColor(form->state().colors.answer)));
    EXPECT_TRUE(lineIn(1, 2, 6, platform::fromQColor(form->state().colors.text)));
}

TEST_F(PadTest, TypographicOperatorsCountAndOtherCharactersShowABoxNamingThem)
{
    // The multiplication sign and the minus sign are read as * and -, so 2*3-1 gives 5, while the
    // line keeps the characters as pasted.
    const QString pasted = QStringLiteral("2\u00D73\u22121");
    uitest::setPad(*form, pasted, {0, int(pasted.size())});
    enter();
    EXPECT_EQ(lines(), QStringList({pasted, " 5"}));

    // The last character takes two QChars, so size() is 6 and the caret goes behind both halves.
    // The message must name the whole code point, not one half.
    const QString typed = QStringLiteral("5+1 \U0001F600");
    uitest::setPad(*form, typed, {0, int(typed.size())});
    controls::statusBar(*form)->setPanelText("before");
    const QString message = uitest::answerModalBox([&] { enter(); });
    EXPECT_EQ(message, QStringLiteral("'\U0001F600' (U+1F600) cannot be part of an expression"));
    EXPECT_EQ(lines(), QStringList({typed, ""}));
    EXPECT_EQ(status(), "before");
}

TEST(setCaretAtPos, ClampsToTheLineAndTreatsTheLastLineAsTheEnd)
{
    auto form = uitest::shownForm();
    controls::pad(*form)->setPlainText("abc\nde\nfghij");
    struct Case {
        // The column comes first, the other way round than in Caret.
        int column, line;
        int position;
    } cases[] = {{1, 0, 1}, {9, 0, 3}, {2, 1, 6}, {0, 2, 12}, {1, 2, 12}};
    for (const Case& c : cases) {
        setCaretAtPos(controls::pad(*form), c.column, c.line);
        EXPECT_EQ(controls::pad(*form)->selStart(), c.position) << c.column << "," << c.line;
    }
}

} // namespace

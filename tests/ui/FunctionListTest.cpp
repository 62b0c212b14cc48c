// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuSupport.h"

#include "ui/FunctionListView.h"
#include "ui/PanelSplitter.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::activeForm;
using menutest::insert;

namespace {

// Drives the function list beside the pad in a real window: pasting by double click, button, menu
// and key, the width of its panel, and the hover text in the status bar. Each test takes a fresh
// form from activeForm(), reaches its widgets through controls and sends events with the helpers
// here, which process pending events so that the checks see a settled layout. The panel's width
// and the state's functionPanelOpenWidth are separate values: closing sets the first to 1 and
// reopening brings back the second. A lookup by a name the list lacks gives null.
QTreeWidgetItem* item(MainWindow& form, const QString& name)
{
    const auto found = controls::functionList(form)->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// The result is in viewport coordinates, so mouse events for it go to the viewport. The name must
// be in the list, because the row is used without a check.
QPoint centreOf(MainWindow& form, const QString& name)
{
    QTreeWidgetItem* row = item(form, name);
    // A row outside the visible part has a rectangle outside the viewport, where no click would
    // reach it, so it is scrolled in before its rectangle is read.
    controls::functionList(form)->scrollToItem(row);
    QCoreApplication::processEvents();
    return controls::functionList(form)->visualItemRect(row).center();
}

// Sends one mouse event at height 20 of the splitter. x counts from the splitter's left edge as it
// stands when the event is sent. held is the button state after the event: the left button for a
// press or a move, none for a release.
void send(PanelSplitter* splitter, QEvent::Type type, int x, Qt::MouseButtons held)
{
    const QPointF at(x, 20);
    // Qt reports no causing button for a move; the pressed one shows up in held alone.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, splitter->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(splitter, &event);
    QCoreApplication::processEvents();
}

// Press and release at the same spot with no move between them, which is what sets a click apart
// from dragSplitterTo().
void clickSplitter(MainWindow& form)
{
    send(controls::splitter(form), QEvent::MouseButtonPress, 2, Qt::LeftButton);
    send(controls::splitter(form), QEvent::MouseButtonRelease, 2, Qt::NoButton);
}

// Drags the splitter's edge so that the panel would become width pixels wide.
void dragSplitterTo(MainWindow& form, int width)
{
    // The panel lies left of the splitter, so growing it means moving right. From 100 to 150, dx
    // is 50 and the moves go to x 27 and 52; from 100 to 20, dx is -80 and they go to -38 and -78.
    const int dx = width - controls::functionPanel(form)->width();
    send(controls::splitter(form), QEvent::MouseButtonPress, 2, Qt::LeftButton);
    send(controls::splitter(form), QEvent::MouseMove, 2 + dx / 2, Qt::LeftButton);
    send(controls::splitter(form), QEvent::MouseMove, 2 + dx, Qt::LeftButton);
    send(controls::splitter(form), QEvent::MouseButtonRelease, 2 + dx, Qt::NoButton);
}

// Press, release, double click, release: what a mouse sends.
void doubleClick(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

// The key goes to the pad, so the toggle is reached from where the user types and not by
// triggering the action.
void f10(MainWindow& form) { menutest::key(controls::pad(form), Qt::Key_F10); }

} // namespace

TEST(FunctionList, ShowsTheNinetyThreeFunctionsAndTwoWords)
{
    auto form = activeForm();
    // Asserted because item 94 is dereferenced below. The 95 rows are the engine's 93 functions
    // plus pi and ans, numbered 0 to 94.
    ASSERT_EQ(controls::functionList(*form)->topLevelItemCount(), 95);
    EXPECT_EQ(controls::functionList(*form)->topLevelItem(0)->text(0), "abs");
    EXPECT_EQ(controls::functionList(*form)->topLevelItem(94)->text(0), "yardmile");
    EXPECT_EQ(controls::functionList(*form)->findItems("pi", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(controls::functionList(*form)->findItems("ans", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(controls::functionList(*form)->findItems("acoth", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(controls::functionList(*form)->findItems("acosh", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(controls::functionList(*form)->headerItem()->text(0), "Functions");
    // No horizontal bar is needed while the single column is as wide as the viewport, which the
    // next test checks.
    EXPECT_EQ(controls::functionList(*form)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(controls::button(*form, "pasteFunctionButton")->toolTip(), "paste function");
    EXPECT_EQ(controls::button(*form, "hideFunctionListButton")->toolTip(), "close function list");
    EXPECT_EQ(controls::splitter(*form)->hint(), "click to collapse / expand");
    EXPECT_FALSE(controls::button(*form, "hideFunctionListButton")->icon().isNull());
}

TEST(FunctionList, TheStoredFontLaysTheListOutAtOnce)
{
    auto form = activeForm();
    FunctionListView* list = form->findChild<FunctionListView*>("functionList");
    ASSERT_TRUE(list);
    // The large font comes first, so the second round has to shrink the rows that the first one
    // enlarged.
    for (const char* fontText : {"\"Courier New\", 30, [Bold], [clWhite]", "\"Verdana\", 10, [Bold], [clWhite]"}) {
        // Changing the state only stores the text; applyStoredPadFont() is the call that puts it
        // on the controls.
        uitest::changeState(*form, [&](WindowState& s) { s.padFontText = QString::fromLatin1(fontText); });
        form->applyStoredPadFont();
        // Without a nudge of the list's width, its rows and its one column fit the new font.
        EXPECT_EQ(list->visualItemRect(list->topLevelItem(0)).height(), list->sizeHintForRow(0)) << fontText;
        EXPECT_EQ(list->header()->sectionSize(0), list->viewport()->width()) << fontText;
    }
}

TEST(FunctionList, F10TogglesWidthAndCaption)
{
    auto form = activeForm();
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100);
    // The caption names what the next toggle will do, so it reads "hide" while the panel is open.
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "hide function list");
    f10(*form);
    // Collapsed means one pixel wide, not zero; closing by the button or by a splitter click gives
    // the same width.
    EXPECT_EQ(controls::functionPanel(*form)->width(), 1);
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "show function list");
    EXPECT_EQ(form->state().functionPanelOpenWidth, 100);
    f10(*form);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100);
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "hide function list");
}

TEST(FunctionList, PanelSavedCollapsedOpensAtTheDefaultWidth)
{
    auto form = activeForm();
    // Panel width and remembered width are both 1 here, so there is no usable width to return to
    // and F10 has to fall back to 100.
    form->setFunctionPanelWidth(1);
    uitest::changeState(*form, [&](WindowState& s) { s.functionPanelOpenWidth = 1; });
    form->updateFunctionListCaption();
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "show function list");
    f10(*form);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100);
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "hide function list");
}

TEST(FunctionList, DraggedTo150AndClosedByTheButtonReopensAt150)
{
    auto form = activeForm();
    dragSplitterTo(*form, 150);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 150);
    EXPECT_EQ(form->state().functionPanelOpenWidth, 100) << "a drag leaves the remembered width";
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "hide function list");
    // Closing is what takes over the dragged width. The remembered width goes from 100 to 150
    // here, the panel goes to 1, and F10 then opens it at 150.
    controls::button(*form, "hideFunctionListButton")->click();
    EXPECT_EQ(controls::functionPanel(*form)->width(), 1);
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "show function list");
    f10(*form);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 150);
}

TEST(FunctionList, DraggedTo20SnapsShutAndF10Reopens)
{
    auto form = activeForm();
    dragSplitterTo(*form, 20);
    // A drag this narrow ends at 0, unlike the 1 pixel of a collapse by command.
    EXPECT_EQ(controls::functionPanel(*form)->width(), 0);
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "hide function list")
        << "a drag leaves the caption";
    // The panel opens although the caption still says "hide", so the toggle must go by the width
    // and not by the caption. The drag did not change the remembered 100, which is used again.
    f10(*form);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100);
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "hide function list");
}

TEST(FunctionList, SplitterClickCollapsesAndOpens)
{
    auto form = activeForm();
    // The splitter handles the release too and applies a width of its own, so the collapse has to
    // hold after that.
    clickSplitter(*form);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 1) << "despite the width the splitter applies on release";
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "show function list");
    clickSplitter(*form);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100);
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "hide function list");
    clickSplitter(*form);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 1);
    QCoreApplication::processEvents();
}

TEST(FunctionList, DragAfterAClickWithoutMoveReportKeepsItsWidth)
{
    auto form = activeForm();
    dragSplitterTo(*form, 80);
    // Pressed at 80, the width the splitter applied last: the release reports no move.
    clickSplitter(*form);
    // The drag below must start from a collapsed panel, or it would not show what the click left
    // behind.
    ASSERT_EQ(controls::functionPanel(*form)->width(), 1);
    // From 1 pixel to 140 dx is 139. The drag has to end at its own width, with nothing pending
    // from the click to collapse the panel again.
    dragSplitterTo(*form, 140);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 140);
}

TEST(FunctionList, AWidthWiderThanTheWindowLeavesThePadOnScreen)
{
    // A settings file may hold any width; the window must not grow to fit it.
    auto form = activeForm();
    const int windowWidth = form->width();
    // Both widths exceed the window. The panel is cut down but stays open, and the pad keeps at
    // least 30 pixels.
    for (const int stored : {5000, 999999999}) {
        form->setFunctionPanelWidth(stored);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->width(), windowWidth) << stored;
        EXPECT_GE(controls::pad(*form)->width(), 30) << stored;
        EXPECT_GT(controls::functionPanel(*form)->width(), 1) << stored;
    }
    uitest::changeState(*form, [&](WindowState& s) { s.functionPanelOpenWidth = 5000; });
    f10(*form);
    f10(*form);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->width(), windowWidth) << "reopened at a remembered width too wide";
    EXPECT_GE(controls::pad(*form)->width(), 30);
}

TEST(FunctionList, DoubleClickPastesNameAndBracketsInTheirColours)
{
    auto form = activeForm();
    // The list gets the focus first, so the check further down can tell that the paste did not
    // move it to the pad.
    controls::functionList(*form)->setFocus();
    doubleClick(controls::functionList(*form)->viewport(), centreOf(*form, "sqrt"));
    auto* pad = controls::pad(*form);
    EXPECT_EQ(pad->toPlainText(), "sqrt()");
    // Characters 0 to 3 are the name in the function colour; 4 and 5 are the brackets in the text
    // colour.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(platform::fromQColor(pad->charColor(i)), platform::fromQColor(form->state().colors.functionName))
            << i;
    EXPECT_EQ(platform::fromQColor(pad->charColor(4)), platform::fromQColor(form->state().colors.text));
    EXPECT_EQ(platform::fromQColor(pad->charColor(5)), platform::fromQColor(form->state().colors.text));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(pad->charBold(i));
    // Start and end are both 6, so the caret stands behind the closing bracket with nothing
    // selected.
    EXPECT_EQ(pad->selStart(), 6);
    EXPECT_EQ(pad->selEnd(), 6);
    EXPECT_TRUE(controls::functionList(*form)->hasFocus()) << "the focus stays in the list";
    // The insertion colour is back to the text colour, or the next typed character would look like
    // part of a function name.
    EXPECT_EQ(platform::fromQColor(pad->insertionColor()), platform::fromQColor(form->state().colors.text));
    // A word that stands for a number comes without brackets.
    doubleClick(controls::functionList(*form)->viewport(), centreOf(*form, "pi"));
    EXPECT_EQ(pad->toPlainText(), "sqrt()pi");
}

TEST(FunctionList, PasteReplacesTheSelection)
{
    auto form = activeForm();
    insert(*form, "1+12*2", platform::fromQColor(form->state().colors.text));
    // Positions 2 to 4 hold the "12". The five characters of "sin()" take their place, which
    // leaves the caret at 2 + 5 = 7.
    controls::pad(*form)->setSel(2, 4);
    controls::functionList(*form)->setCurrentItem(item(*form, "sin"));
    controls::button(*form, "pasteFunctionButton")->click();
    EXPECT_EQ(controls::pad(*form)->toPlainText(), "1+sin()*2");
    EXPECT_EQ(controls::pad(*form)->selStart(), 7);
    // The button hands the focus to the pad, while a double click in the list leaves it in the
    // list.
    EXPECT_TRUE(controls::pad(*form)->hasFocus());
    // Removing the selection and inserting the name have to be one undo step; as two, a single
    // Ctrl+Z would not bring "12" back.
    menutest::key(controls::pad(*form), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controls::pad(*form)->toPlainText(), "1+12*2") << "one undo takes the paste back";
}

TEST(FunctionList, PasteWithoutASelectedItemDoesNothing)
{
    auto form = activeForm();
    insert(*form, "12", platform::fromQColor(form->state().colors.text));
    // clearSelection() drops the selection but leaves the current item alone, so a paste has to go
    // by the selection.
    controls::functionList(*form)->clearSelection();
    controls::action(*form, "pasteFunctionAction")->trigger();
    controls::button(*form, "pasteFunctionButton")->click();
    EXPECT_EQ(controls::pad(*form)->toPlainText(), "12");
}

TEST(FunctionList, PopupPaste)
{
    auto form = activeForm();
    controls::functionList(*form)->setCurrentItem(item(*form, "ln"));
    const QPoint at = centreOf(*form, "ln");
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, controls::functionList(*form)->viewport()->mapToGlobal(at));
    QApplication::sendEvent(controls::functionList(*form)->viewport(), &event);
    // The menu is open when sendEvent() returns, so it must be shown without a blocking loop of
    // its own; a blocking menu would hang the test in the call above.
    ASSERT_TRUE(controls::menu(*form, "functionListMenu")->isVisible());
    EXPECT_EQ(controls::action(*form, "pasteFunctionAction")->text(), "Paste");
    controls::action(*form, "pasteFunctionAction")->trigger();
    // An open popup takes mouse and key input, so it is closed before the test ends.
    controls::menu(*form, "functionListMenu")->hide();
    EXPECT_EQ(controls::pad(*form)->toPlainText(), "ln()");
}

TEST(FunctionList, KeyboardTypeAheadAndEnter)
{
    auto form = activeForm();
    controls::functionList(*form)->setFocus();
    // The keys follow each other quickly enough for the view's type-ahead to join them into one
    // prefix, "sqrt", instead of starting a search per letter.
    QTest::keyClicks(controls::functionList(*form), "sqrt");
    ASSERT_NE(controls::functionList(*form)->currentItem(), nullptr);
    EXPECT_EQ(controls::functionList(*form)->currentItem()->text(0), "sqrt");
    menutest::key(controls::functionList(*form), Qt::Key_Return);
    EXPECT_EQ(controls::pad(*form)->toPlainText(), "sqrt()");
    // Enter behaves as the double click does: the name is pasted and the focus stays in the list.
    EXPECT_TRUE(controls::functionList(*form)->hasFocus());
}

TEST(FunctionList, HoverShowsTheDescription)
{
    auto form = activeForm();
    // A known text is put in the panel first, so the description can only have come from the
    // hover.
    controls::statusBar(*form)->setPanelText("ready");
    QTest::mouseMove(controls::functionList(*form)->viewport(), centreOf(*form, "beercase"));
    QCoreApplication::processEvents();
    EXPECT_EQ(controls::statusBar(*form)->panelText(), "converts cases to number of  brews!");
}

TEST(FunctionList, ADescriptionThatDoesNotFitIsTheStatusBarsHint)
{
    auto form = activeForm();
    const QString longText = "returns the base of natural logarithms (e) raised to a power.";
    QTest::mouseMove(controls::functionList(*form)->viewport(), centreOf(*form, "exp"));
    QCoreApplication::processEvents();
    ASSERT_EQ(controls::statusBar(*form)->panelText(), longText);
    // The hint carries the whole text when the panel is too narrow to show it.
    EXPECT_EQ(controls::statusBar(*form)->toolTip(), longText);
    QTest::mouseMove(controls::functionList(*form)->viewport(), centreOf(*form, "abs"));
    QCoreApplication::processEvents();
    EXPECT_EQ(controls::statusBar(*form)->toolTip(), QString()) << "a text that fits has no hint";

    controls::statusBar(*form)->setPanelText(longText);
    // The text stays the same from here on and only the width changes, so the hint has to be
    // worked out again on each resize: gone at 1000, back at 300.
    form->resize(1000, form->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(controls::statusBar(*form)->toolTip(), QString()) << "the wider bar shows it all";
    form->resize(300, form->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(controls::statusBar(*form)->toolTip(), longText);
}

TEST(FunctionList, TabReachesTheListAndBothButtonsWhileTheListIsOpen)
{
    auto form = activeForm();
    // Sends Tab to the given widget and returns whichever widget has the focus afterwards.
    auto focusAfterTab = [&](QWidget* from) {
        menutest::key(from, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(focusAfterTab(controls::pad(*form)), controls::functionList(*form));
    // The button pastes the selected item, so one is chosen before Space presses it.
    controls::functionList(*form)->setCurrentItem(
        controls::functionList(*form)->findItems("sqrt", Qt::MatchExactly).first());
    EXPECT_EQ(focusAfterTab(controls::functionList(*form)), controls::button(*form, "pasteFunctionButton"));
    menutest::key(controls::button(*form, "pasteFunctionButton"), Qt::Key_Space);
    EXPECT_EQ(controls::pad(*form)->toPlainText(), "sqrt()");
    // Tab is sent to the paste button itself, not to whatever widget the paste left focused.
    EXPECT_EQ(focusAfterTab(controls::button(*form, "pasteFunctionButton")),
              controls::button(*form, "hideFunctionListButton"));
    menutest::key(controls::button(*form, "hideFunctionListButton"), Qt::Key_Space);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 1);

    // Collapsed, the list and its buttons are out of the way of Tab.
    controls::pad(*form)->setFocus();
    // With the panel collapsed Tab finds no other stop and the focus comes back to the pad.
    EXPECT_EQ(focusAfterTab(controls::pad(*form)), controls::pad(*form));
    f10(*form);
    EXPECT_EQ(focusAfterTab(controls::pad(*form)), controls::functionList(*form));
}

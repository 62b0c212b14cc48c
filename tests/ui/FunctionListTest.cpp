// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuSupport.h"

#include "ui/PanelSplitter.h"
#include "ui/FunctionListView.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::activeForm;
using menutest::insert;

namespace {

QTreeWidgetItem* item(TForm1& form, const QString& name)
{
    const auto found = form.functions->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

QPoint centreOf(TForm1& form, const QString& name)
{
    QTreeWidgetItem* row = item(form, name);
    form.functions->scrollToItem(row);
    QCoreApplication::processEvents();
    return form.functions->visualItemRect(row).center();
}

void send(TMASplitter* split, QEvent::Type type, int x, Qt::MouseButtons held)
{
    const QPointF at(x, 20);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, split->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(split, &event);
    QCoreApplication::processEvents();
}

void clickSplitter(TForm1& form)
{
    send(form.split, QEvent::MouseButtonPress, 2, Qt::LeftButton);
    send(form.split, QEvent::MouseButtonRelease, 2, Qt::NoButton);
}

// Drags the splitter's edge so that the panel would become width pixels wide.
void dragSplitterTo(TForm1& form, int width)
{
    const int dx = width - form.functionPanel->width();
    send(form.split, QEvent::MouseButtonPress, 2, Qt::LeftButton);
    send(form.split, QEvent::MouseMove, 2 + dx / 2, Qt::LeftButton);
    send(form.split, QEvent::MouseMove, 2 + dx, Qt::LeftButton);
    send(form.split, QEvent::MouseButtonRelease, 2 + dx, Qt::NoButton);
}

// Press, release, double click, release: what a mouse sends.
void doubleClick(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

void f10(TForm1& form)
{
    menutest::key(form.ScratchPad, Qt::Key_F10);
}

} // namespace

TEST(FunctionList, ShowsTheNinetyThreeFunctions)
{
    auto form = activeForm();
    ASSERT_EQ(form->functions->topLevelItemCount(), 93);
    EXPECT_EQ(form->functions->topLevelItem(0)->text(0), "abs");
    EXPECT_EQ(form->functions->topLevelItem(92)->text(0), "yardmile");
    EXPECT_EQ(form->functions->findItems("acoth", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(form->functions->findItems("acosh", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(form->functions->headerItem()->text(0), "Functions");
    EXPECT_EQ(form->functions->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form->pasteFunctionFromList->toolTip(), "paste function");
    EXPECT_EQ(form->hideFunctionlist->toolTip(), "close function list");
    EXPECT_EQ(form->split->Hint(), "click to collapse / expand");
    EXPECT_FALSE(form->hideFunctionlist->icon().isNull());
}

TEST(FunctionList, F10TogglesWidthAndCaption)
{
    auto form = activeForm();
    EXPECT_EQ(form->functionPanel->width(), 100);
    EXPECT_EQ(form->functionlist1->text(), "hide function list");
    f10(*form);
    EXPECT_EQ(form->functionPanel->width(), 1);
    EXPECT_EQ(form->functionlist1->text(), "show function list");
    EXPECT_EQ(form->functionPanelTag, 100);
    f10(*form);
    EXPECT_EQ(form->functionPanel->width(), 100);
    EXPECT_EQ(form->functionlist1->text(), "hide function list");
}

TEST(FunctionList, PanelSavedCollapsedOpensAtTheDefaultWidth)
{
    auto form = activeForm();
    form->setFunctionPanelWidth(1);
    form->functionPanelTag = 1;
    form->updateFunctionListCaption();
    EXPECT_EQ(form->functionlist1->text(), "show function list");
    f10(*form);
    EXPECT_EQ(form->functionPanel->width(), 100);
    EXPECT_EQ(form->functionlist1->text(), "hide function list");
}

TEST(FunctionList, DraggedTo150AndClosedByTheButtonReopensAt150)
{
    auto form = activeForm();
    dragSplitterTo(*form, 150);
    EXPECT_EQ(form->functionPanel->width(), 150);
    EXPECT_EQ(form->functionPanelTag, 100) << "a drag leaves the remembered width";
    EXPECT_EQ(form->functionlist1->text(), "hide function list");
    form->hideFunctionlist->click();
    EXPECT_EQ(form->functionPanel->width(), 1);
    EXPECT_EQ(form->functionlist1->text(), "show function list");
    f10(*form);
    EXPECT_EQ(form->functionPanel->width(), 150);
}

TEST(FunctionList, DraggedTo20SnapsShutAndF10Reopens)
{
    auto form = activeForm();
    dragSplitterTo(*form, 20);
    EXPECT_EQ(form->functionPanel->width(), 0);
    EXPECT_EQ(form->functionlist1->text(), "hide function list") << "a drag leaves the caption";
    f10(*form);
    EXPECT_EQ(form->functionPanel->width(), 100);
    EXPECT_EQ(form->functionlist1->text(), "hide function list");
}

TEST(FunctionList, SplitterClickCollapsesAndOpens)
{
    auto form = activeForm();
    clickSplitter(*form);
    EXPECT_EQ(form->functionPanel->width(), 1) << "despite the width the splitter applies on release";
    EXPECT_EQ(form->functionlist1->text(), "show function list");
    clickSplitter(*form);
    EXPECT_EQ(form->functionPanel->width(), 100);
    EXPECT_EQ(form->functionlist1->text(), "hide function list");
    clickSplitter(*form);
    EXPECT_EQ(form->functionPanel->width(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->splitTag, 0);
}

TEST(FunctionList, DragAfterAClickWithoutMoveReportKeepsItsWidth)
{
    auto form = activeForm();
    dragSplitterTo(*form, 80);
    // Pressed at 80, the width the splitter applied last: the release reports no move.
    clickSplitter(*form);
    ASSERT_EQ(form->functionPanel->width(), 1);
    dragSplitterTo(*form, 140);
    EXPECT_EQ(form->functionPanel->width(), 140);
}

TEST(FunctionList, AWidthWiderThanTheWindowLeavesThePadOnScreen)
{
    // A settings file may hold any width; the window must not grow to fit it.
    auto form = activeForm();
    const int windowWidth = form->width();
    for (const int stored : {5000, 999999999}) {
        form->setFunctionPanelWidth(stored);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->width(), windowWidth) << stored;
        EXPECT_GE(form->ScratchPad->width(), 30) << stored;
        EXPECT_GT(form->functionPanel->width(), 1) << stored;
    }
    form->functionPanelTag = 5000;
    f10(*form);
    f10(*form);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->width(), windowWidth) << "reopened at a remembered width too wide";
    EXPECT_GE(form->ScratchPad->width(), 30);
}

TEST(FunctionList, DoubleClickPastesNameAndBracketsInTheirColours)
{
    auto form = activeForm();
    form->functions->setFocus();
    doubleClick(form->functions->viewport(), centreOf(*form, "sqrt"));
    auto* pad = form->ScratchPad;
    EXPECT_EQ(pad->toPlainText(), "sqrt()");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pad->CharColor(i), form->functionNameColor) << i;
    EXPECT_EQ(pad->CharColor(4), form->textColor);
    EXPECT_EQ(pad->CharColor(5), form->textColor);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(pad->CharBold(i));
    EXPECT_EQ(pad->SelStart(), 6);
    EXPECT_EQ(pad->SelEnd(), 6);
    EXPECT_TRUE(form->functions->hasFocus()) << "the focus stays in the list";
    EXPECT_EQ(pad->InsertionColor(), form->textColor);
}

TEST(FunctionList, PasteReplacesTheSelection)
{
    auto form = activeForm();
    insert(*form, "1+12*2", form->textColor);
    form->ScratchPad->SetSel(2, 4);
    form->functions->setCurrentItem(item(*form, "sin"));
    form->pasteFunctionFromList->click();
    EXPECT_EQ(form->ScratchPad->toPlainText(), "1+sin()*2");
    EXPECT_EQ(form->ScratchPad->SelStart(), 7);
    EXPECT_TRUE(form->ScratchPad->hasFocus());
    menutest::key(form->ScratchPad, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->ScratchPad->toPlainText(), "1+12*2") << "one undo takes the paste back";
}

TEST(FunctionList, PasteWithoutASelectedItemDoesNothing)
{
    auto form = activeForm();
    insert(*form, "12", form->textColor);
    form->functions->clearSelection();
    form->Paste1->trigger();
    form->pasteFunctionFromList->click();
    EXPECT_EQ(form->ScratchPad->toPlainText(), "12");
}

TEST(FunctionList, PopupPaste)
{
    auto form = activeForm();
    form->functions->setCurrentItem(item(*form, "ln"));
    const QPoint at = centreOf(*form, "ln");
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, form->functions->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form->functions->viewport(), &event);
    ASSERT_TRUE(form->functionPopupMenu->isVisible());
    EXPECT_EQ(form->Paste1->text(), "Paste");
    form->Paste1->trigger();
    form->functionPopupMenu->hide();
    EXPECT_EQ(form->ScratchPad->toPlainText(), "ln()");
}

TEST(FunctionList, KeyboardTypeAheadAndEnter)
{
    auto form = activeForm();
    form->functions->setFocus();
    QTest::keyClicks(form->functions, "sqrt");
    ASSERT_NE(form->functions->currentItem(), nullptr);
    EXPECT_EQ(form->functions->currentItem()->text(0), "sqrt");
    menutest::key(form->functions, Qt::Key_Return);
    EXPECT_EQ(form->ScratchPad->toPlainText(), "sqrt()");
    EXPECT_TRUE(form->functions->hasFocus());
}

TEST(FunctionList, HoverShowsTheDescription)
{
    auto form = activeForm();
    form->Status->setPanelText("ready");
    QTest::mouseMove(form->functions->viewport(), centreOf(*form, "beercase"));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Status->panelText(), "converts cases to number of  brews!");
}

TEST(FunctionList, ADescriptionThatDoesNotFitIsTheStatusBarsHint)
{
    auto form = activeForm();
    const QString longText = "returns the base of natural logarithms (e) raised to a power.";
    QTest::mouseMove(form->functions->viewport(), centreOf(*form, "exp"));
    QCoreApplication::processEvents();
    ASSERT_EQ(form->Status->panelText(), longText);
    EXPECT_EQ(form->Status->toolTip(), longText);
    QTest::mouseMove(form->functions->viewport(), centreOf(*form, "abs"));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Status->toolTip(), QString()) << "a text that fits has no hint";

    form->Status->setPanelText(longText);
    form->resize(1000, form->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Status->toolTip(), QString()) << "the wider bar shows it all";
    form->resize(300, form->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Status->toolTip(), longText);
}

TEST(FunctionList, TabReachesTheListAndBothButtonsWhileTheListIsOpen)
{
    auto form = activeForm();
    auto focusAfterTab = [&](QWidget* from) {
        menutest::key(from, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(focusAfterTab(form->ScratchPad), form->functions);
    form->functions->setCurrentItem(form->functions->findItems("sqrt", Qt::MatchExactly).first());
    EXPECT_EQ(focusAfterTab(form->functions), form->pasteFunctionFromList);
    menutest::key(form->pasteFunctionFromList, Qt::Key_Space);
    EXPECT_EQ(form->ScratchPad->toPlainText(), "sqrt()");
    EXPECT_EQ(focusAfterTab(form->pasteFunctionFromList), form->hideFunctionlist);
    menutest::key(form->hideFunctionlist, Qt::Key_Space);
    EXPECT_EQ(form->functionPanel->width(), 1);

    // Collapsed, the list and its buttons are out of the way of Tab.
    form->ScratchPad->setFocus();
    EXPECT_EQ(focusAfterTab(form->ScratchPad), form->ScratchPad);
    f10(*form);
    EXPECT_EQ(focusAfterTab(form->ScratchPad), form->functions);
}

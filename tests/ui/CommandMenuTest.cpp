// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuSupport.h"

#include "engine/MathExpression.h"
#include "platform/Profile.h"
#include "ui/FunctionListView.h"
#include "ui/ScreenFont.h"

#include <QClipboard>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>
#include <gtest/gtest.h>

using menutest::action;
using menutest::activeForm;
using menutest::insert;

namespace {

// Drives the calculator's main window through its command menu and system menu and checks the
// effect on the pad, the bars, the function list and the saved settings. Tests get a window from
// activeForm(), fill the pad in chosen colours, and then trigger an item directly, press its key
// or send a popup event. The colour of a character matters, because copying an answer and changing
// the theme tell typed text, answers and function names apart by it. The variable values are
// static and outlive a window, so tests that check them set or reset them first.
constexpr platform::ColorRef rgb(unsigned r, unsigned g, unsigned b)
{
    return platform::ColorRef(r | g << 8 | b << 16);
}

// Every item of a menu in order, submenus walked in place: "name|caption|tag|shortcut|marks".
QStringList describeMenu(const QMenu* menu, const QString& indent = QString())
{
    QStringList items;
    for (const QAction* item : menu->actions()) {
        // Separators leave no row, so the expected lists say nothing about where they stand.
        if (item->isSeparator()) continue;
        // A submenu is listed under the object name of its menu, but with the caption of the
        // action that opens it.
        QString row = indent + (item->menu() ? item->menu()->objectName() : item->objectName()) + "|" + item->text();
        if (item->data().isValid()) row += "|tag " + item->data().toString();
        if (!item->shortcut().isEmpty()) row += "|" + item->shortcut().toString();
        if (item->isChecked()) row += "|ticked";
        if (!item->isVisible()) row += "|hidden";
        items << row;
        if (item->menu()) items << describeMenu(item->menu(), indent + "  ");
    }
    return items;
}

// The pad's text as runs of "text:colour", answers and names included.
QStringList colouredRuns(MainWindow& form)
{
    // A character joins the last run if its colour is the same, inserted just before the run's
    // last colon: "2:ffffff" and a white "+" give "2+:ffffff". Line breaks are left out and do not
    // end a run, so equal colours on both sides of one join up. Colours are hex without leading
    // zeros, which makes black "0".
    QStringList runs;
    auto* pad = controls::pad(form);
    for (int position = 0; position < pad->textLength(); ++position) {
        const QString c = pad->toPlainText().mid(position, 1);
        const QString colour = QString::number(platform::fromQColor(pad->charColor(position)), 16);
        if (!runs.isEmpty() && runs.last().endsWith(":" + colour) && c != "\n")
            runs.last().insert(runs.last().lastIndexOf(':'), c);
        else if (c != "\n") runs << c + ":" + colour;
    }
    return runs;
}

// A pad with a typed line, its answer and a pasted name, in the colours of the theme.
void fillPad(MainWindow& form)
{
    insert(form, "2+3\n", platform::fromQColor(form.state().colors.text));
    // The blank in front belongs to the answer and has its colour, as the tests for copying and
    // for themes expect.
    insert(form, " 5", platform::fromQColor(form.state().colors.answer));
    insert(form, "\n", platform::fromQColor(form.state().colors.text));
    insert(form, "sqrt", platform::fromQColor(form.state().colors.functionName));
    insert(form, "()", platform::fromQColor(form.state().colors.text));
}

} // namespace

TEST(CommandMenu, MenusAreMadeOnTheirFirstPopupWhileTheItemsWorkFromTheStart)
{
    auto form = activeForm();
    // The items exist as actions of their own, so F10 has to work while there is no menu at all.
    EXPECT_TRUE(form->findChildren<QMenu*>().isEmpty());
    menutest::key(controls::pad(*form), Qt::Key_F10);
    // A width of 1 stands for the hidden function list and 100 for the shown one, here and in the
    // tests below.
    EXPECT_EQ(controls::functionPanel(*form)->width(), 1) << "a shortcut needs no menu";
    EXPECT_TRUE(form->findChildren<QMenu*>().isEmpty());
    // The second round shows that the menus are kept: making them again for each popup would raise
    // the count above 10.
    for (int popup = 0; popup < 2; ++popup) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                controls::statusBar(*form)->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(controls::statusBar(*form), &event);
        ASSERT_TRUE(controls::menu(*form, "commandMenu") && controls::menu(*form, "commandMenu")->isVisible());
        controls::menu(*form, "commandMenu")->hide();
        // The command menu, its seven submenus, the system menu and the list's popup.
        EXPECT_EQ(form->findChildren<QMenu*>().size(), 10);
    }
}

TEST(CommandMenu, ItemsInOrderWithCaptionsTagsShortcutsAndMarks)
{
    auto form = activeForm();
    // Builds the menus without a popup, so that they can be listed straight away.
    form->makeMenus();
    const QStringList expected = {
        "clearScreenAction|clear screen|Esc",
        "clearVariablesAction|clear variables|F1",
        "toggleFunctionListAction|hide function list|F10",
        "assignVariablesAction|assign variables|hidden",
        "settingsMenu|settings",
        "  resetCursorMenu|reset cursor to",
        "    resetToExpressionEndAction|end of expression",
        "    resetToAnswerEndAction|end of answer|ticked",
        "    resetToLineAfterAnswerAction|line after answer",
        "  fontMenu|font",
        "    fontSizeMenu|size",
        "      fontSize6Action|6|tag 6",
        "      fontSize8Action|8|tag 8",
        "      fontSize10Action|10|tag 10",
        "      fontSize12Action|12|tag 12",
        "      fontSize14Action|14|tag 14",
        "      fontSize18Action|18|tag 18",
        "      fontSize20Action|20|tag 20",
        "      fontSize24Action|24|tag 24",
        "    fontNameMenu|name",
        "      fontArialAction|arial",
        "      fontSystemAction|system",
        "      fontTahomaAction|tahoma",
        "      fontVerdanaAction|verdana",
        "  colorThemesMenu|color themes",
        "    themeBlackCatAction|black cat",
        "    themeWhiteFluffyAction|white fluffy",
        "    themeOrangeZemboAction|orange zembo",
        "  displayMenu|display",
        "    alwaysOnTopAction|always on top",
        "    saveWorkspaceAction|save workspace|ticked",
        "    decimalPlacesAction|decimal places",
        "  limitToOneInstanceAction|limit to one instance|ticked",
        "recalculateAction|recalculate|F5",
        "copyAnswerAction|copy answer|Ctrl+Shift+C",
        "aboutAction|about",
    };
    EXPECT_EQ(describeMenu(controls::menu(*form, "commandMenu")), expected);
    QStringList names;
    // The captions are in lower case but the names stored are not, so a name cannot simply be
    // copied from its caption. What is stored is the name chosen, whether or not that font is
    // installed.
    for (const char* item : {"fontArialAction", "fontSystemAction", "fontTahomaAction", "fontVerdanaAction"}) {
        action(*form, item)->trigger();
        names << form->state().padFontName;
    }
    EXPECT_EQ(names, QStringList({"Arial", "System", "Tahoma", "Verdana"}));
}

TEST(CommandMenu, RightClickInThePadOrOnABarOpensTheMenu)
{
    auto form = activeForm();
    // Shown by hand because no variable has been given a value here. The events are processed next
    // so that the bar has its place before a position on it is worked out.
    controls::variablesBar(*form)->show();
    QCoreApplication::processEvents();
    // A scrolling widget gets its mouse events through its viewport, so for the pad the event goes
    // there.
    for (QWidget* control :
         {static_cast<QWidget*>(controls::pad(*form)->viewport()), static_cast<QWidget*>(controls::statusBar(*form)),
          static_cast<QWidget*>(controls::variablesBar(*form))}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(control, &event);
        EXPECT_TRUE(controls::menu(*form, "commandMenu")->isVisible()) << control->objectName().toStdString();
        // Hidden again each time; otherwise the menu left open by one control would satisfy the
        // check for the next.
        controls::menu(*form, "commandMenu")->hide();
    }
}

TEST(CommandMenu, ShiftF10OpensTheMenuAtTheCaret)
{
    auto form = activeForm();
    insert(*form, "2+3\n4", platform::fromQColor(form->state().colors.text));
    menutest::key(controls::pad(*form), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(controls::menu(*form, "commandMenu")->isVisible());
    // cursorRect() is in the coordinates of the viewport, so the viewport and not the pad must
    // convert it to the screen.
    const QRect caret = controls::pad(*form)->cursorRect();
    const QPoint at = controls::pad(*form)->viewport()->mapToGlobal(caret.center());
    EXPECT_EQ(controls::menu(*form, "commandMenu")->pos(), at);
    controls::menu(*form, "commandMenu")->hide();
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100) << "Shift+F10 is not F10";
}

TEST(CommandMenu, ClearScreenErasesThePadAndCanBeUndone)
{
    auto form = activeForm();
    fillPad(*form);
    const QStringList before = colouredRuns(*form);
    controls::statusBar(*form)->setPanelText("ok");
    menutest::key(controls::pad(*form), Qt::Key_Escape);
    EXPECT_EQ(controls::pad(*form)->toPlainText(), QString());
    EXPECT_EQ(controls::statusBar(*form)->panelText(), "ok");
    // One undo has to bring back the colours together with the text, so the clearing must be
    // recorded by the pad's undo history as a single step.
    menutest::key(controls::pad(*form), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(colouredRuns(*form), before);
    // Typing after the clear is in the text colour.
    menutest::key(controls::pad(*form), Qt::Key_Escape);
    QTest::keyClicks(controls::pad(*form), "7");
    EXPECT_EQ(platform::fromQColor(controls::pad(*form)->charColor(0)),
              platform::fromQColor(form->state().colors.text));
}

TEST(CommandMenu, CopyAnswerTakesTheAnswerOnOrAboveTheCaretWithoutItsBlank)
{
    struct Run {
        QString text;
        // Selects the colour in which the run is inserted, which is the only thing that marks it
        // as an answer.
        bool answer;
    };
    struct Case {
        const char* name;
        std::vector<Run> pad;
        int caretLine;
        QString copied; // "-" when the clipboard keeps what it held
        // clang-format off
    } cases[] = {
        {"below the answer", {{"2+3\n", false}, {" 5", true}, {"\n", false}}, 2, "5"},
        {"on the answer line", {{"2+3\n", false}, {" 5", true}}, 1, "5"},
        {"text typed behind the answer stays", {{"2+3\n", false}, {" 5", true}, {"*2", false}}, 1, "5"},
        {"the last answer above", {{"1/4\n", false}, {" 0.25", true}, {"\n6*7\n", false}, {" 42", true},
                                   {"\nx\n", false}}, 5, "42"},
        {"a typed blank is no answer", {{"1/4\n", false}, {" 0.25", true}, {"\n 7", false}}, 2, "0.25"},
        {"no answer above", {{"2+3\n", false}, {" 5", true}}, 0, "-"},
    };
    // clang-format on
    auto form = activeForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key and the menu item must behave alike, so the pad is filled again for each of
        // them.
        for (bool byKey : {true, false}) {
            controls::pad(*form)->eraseText();
            for (const Run& run : c.pad)
                insert(*form, run.text,
                       run.answer ? platform::fromQColor(form->state().colors.answer)
                                  : platform::fromQColor(form->state().colors.text));
            const int start = controls::pad(*form)->lineIndex(c.caretLine);
            controls::pad(*form)->setSel(start, start);
            // Put there beforehand so that a command which copies nothing can be told from one
            // that copies an empty text.
            QApplication::clipboard()->setText("-");
            if (byKey) menutest::key(controls::pad(*form), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            else action(*form, "copyAnswerAction")->trigger();
            EXPECT_EQ(QApplication::clipboard()->text(), c.copied) << (byKey ? "Ctrl+Shift+C" : "menu");
        }
    }
    EXPECT_EQ(controls::pad(*form)->lineText(1), " 5") << "the pad is left as it was";
}

TEST(CommandMenu, ClearVariables)
{
    auto form = activeForm();
    MathExpression::variableValues[0] = 5;
    // Changing the value alone does not show the bar; it follows only when it is updated.
    form->updateVariablesBar();
    // isHidden() asks for the bar's own state, whatever the visibility of the window around it.
    ASSERT_FALSE(controls::variablesBar(*form)->isHidden());
    menutest::key(controls::pad(*form), Qt::Key_F1);
    EXPECT_EQ(MathExpression::variableValues[0], 0);
    EXPECT_TRUE(controls::variablesBar(*form)->isHidden());
    EXPECT_EQ(controls::statusBar(*form)->panelText(), "<ok> cleared variables");
}

TEST(CommandMenu, ShortcutsActOnlyWhileThePadHasTheFocus)
{
    auto form = activeForm();
    insert(*form, "2+3", platform::fromQColor(form->state().colors.text));
    MathExpression::variableValues[1] = 2;
    controls::functionList(*form)->setFocus();
    QCoreApplication::processEvents();
    // Without this, keys sent to a list that never got the focus would prove nothing about the
    // focus.
    ASSERT_TRUE(controls::functionList(*form)->hasFocus());
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_F10}) menutest::key(controls::functionList(*form), key);
    EXPECT_EQ(controls::pad(*form)->toPlainText(), "2+3");
    EXPECT_EQ(MathExpression::variableValues[1], 2);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100);

    // The same three keys now take effect, which shows that it was the focus that held them back
    // before.
    controls::pad(*form)->setFocus();
    menutest::key(controls::pad(*form), Qt::Key_F10);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 1);
    menutest::key(controls::pad(*form), Qt::Key_F1);
    EXPECT_EQ(MathExpression::variableValues[1], 0);
    menutest::key(controls::pad(*form), Qt::Key_Escape);
    EXPECT_EQ(controls::pad(*form)->toPlainText(), QString());
}

TEST(CommandMenu, ResetItemTicksOnlyItselfAndSetsTheType)
{
    auto form = activeForm();
    // One item comes twice in a row. Triggering a checkable action again normally takes its tick
    // away, so the form has to keep it set. The sequence also leaves and returns to an item used
    // before.
    const std::pair<const char*, CaretReset> items[] = {{"resetToExpressionEndAction", CaretReset::ExpressionEnd},
                                                        {"resetToLineAfterAnswerAction", CaretReset::LineAfterAnswer},
                                                        {"resetToAnswerEndAction", CaretReset::AnswerEnd},
                                                        {"resetToAnswerEndAction", CaretReset::AnswerEnd},
                                                        {"resetToExpressionEndAction", CaretReset::ExpressionEnd}};
    for (const auto& [name, reset] : items) {
        action(*form, name)->trigger();
        EXPECT_EQ(form->state().caretReset, reset);
        for (const char* other :
             {"resetToExpressionEndAction", "resetToAnswerEndAction", "resetToLineAfterAnswerAction"})
            EXPECT_EQ(action(*form, other)->isChecked(), QString(other) == name) << name << " then " << other;
    }
}

TEST(CommandMenu, FontSizeAndNameKeepTheTextWithItsColours)
{
    struct Case {
        const char* item;
        int pointSize;      // 0: unchanged
        const char* family; // nullptr: unchanged
    };
    const Case cases[] = {{"fontSize6Action", 6, nullptr},
                          {"fontSize24Action", 24, nullptr},
                          {"fontArialAction", 0, "Arial"},
                          {"fontTahomaAction", 0, "Tahoma"}};
    for (const Case& c : cases) {
        auto form = activeForm();
        fillPad(*form);
        // Text that came with a font of its own, as a loaded workspace has.
        QTextCursor cursor(controls::pad(*form)->document());
        // Selects the first three characters, "2+3", and gives them 9 point Courier. A change of
        // the pad's font alone would not reach them, because the format of a character overrides
        // it.
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        QTextCharFormat own;
        own.setFontPointSize(9);
        own.setFontFamilies({QStringLiteral("Courier")});
        cursor.mergeCharFormat(own);
        const QStringList before = colouredRuns(*form);
        const QFont padBefore = controls::pad(*form)->font();

        action(*form, c.item)->trigger();
        const QFont expected = controls::pad(*form)->font();
        EXPECT_EQ(expected.pointSize(), c.pointSize ? c.pointSize : padBefore.pointSize()) << c.item;
        EXPECT_EQ(expected.family(), c.family ? zembo::screenFamily(c.family) : padBefore.family()) << c.item;
        EXPECT_EQ(colouredRuns(*form), before) << c.item;
        // Every character shows in the pad's font, bold as before.
        const QTextDocument* document = controls::pad(*form)->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // resolve() fills whatever the format leaves open from the document's default
                // font, so fragments with and without a font of their own are compared in the same
                // way.
                const QFont shown = it.fragment().charFormat().font().resolve(document->defaultFont());
                EXPECT_EQ(shown.pointSize(), expected.pointSize()) << c.item;
                EXPECT_EQ(shown.family(), expected.family()) << c.item;
                EXPECT_TRUE(it.fragment().charFormat().fontWeight() >= QFont::Bold) << c.item;
            }
        }
        if (c.family) {
            EXPECT_EQ(form->state().padFontName, c.family);
            EXPECT_EQ(controls::functionList(*form)->font().family(), expected.family());
        }
        EXPECT_EQ(controls::functionList(*form)->font().pointSize(), 8) << "the list keeps its own size";
    }
}

TEST(CommandMenu, ColourThemesRecolourThePadByRole)
{
    struct Case {
        const char* item;
        platform::ColorRef pad, text, answer, functionName;
    };
    // The order matters, since each theme recolours text in the colours of the one before. From
    // orange zembo to black cat, typed text turns from black to white, which was the colour of
    // function names. Replacing one colour after another over the whole pad could then turn typed
    // text red as well, so each character has to be judged by its old colour.
    const Case cases[] = {
        {"themeWhiteFluffyAction", rgb(0xFF, 0xFF, 0xFF), rgb(0, 0, 0), rgb(0x80, 0x80, 0x80), rgb(0xC0, 0xC0, 0xC0)},
        {"themeOrangeZemboAction", rgb(0xFF, 0x99, 0x00), rgb(0, 0, 0), rgb(0x66, 0, 0), rgb(0xFF, 0xFF, 0xFF)},
        {"themeBlackCatAction", rgb(0, 0, 0), rgb(0xFF, 0xFF, 0xFF), rgb(0xFF, 0xFF, 0), rgb(0xFF, 0, 0)},
    };
    auto form = activeForm();
    for (const Case& c : cases) {
        // Uses the colours of the theme still in force, so the following trigger has something to
        // convert.
        fillPad(*form);
        action(*form, c.item)->trigger();
        EXPECT_EQ(platform::fromQColor(form->state().colors.pad), c.pad) << c.item;
        EXPECT_EQ(platform::fromQColor(form->state().colors.text), c.text) << c.item;
        EXPECT_EQ(platform::fromQColor(form->state().colors.answer), c.answer) << c.item;
        EXPECT_EQ(platform::fromQColor(form->state().colors.functionName), c.functionName) << c.item;
        // Written without leading zeros, to match colouredRuns(): in orange zembo the answer is
        // expected as " 5:66" and typed text as "2+3:0".
        auto hex = [](platform::ColorRef color) { return QString::number(color, 16); };
        // Typed lines, the answer line and the pasted name each took the new colour of their role.
        EXPECT_EQ(colouredRuns(*form), QStringList({"2+3:" + hex(c.text), " 5:" + hex(c.answer),
                                                    "sqrt:" + hex(c.functionName), "():" + hex(c.text)}))
            << c.item;
        EXPECT_EQ(controls::pad(*form)->palette().color(QPalette::Base), platform::toQColor(c.pad));
        EXPECT_EQ(controls::functionList(*form)->palette().color(QPalette::Base), platform::toQColor(c.pad));
        EXPECT_EQ(controls::functionList(*form)->palette().color(QPalette::Text), platform::toQColor(c.text));
        EXPECT_EQ(platform::fromQColor(controls::pad(*form)->insertionColor()), c.text);
        // Unlike the items for the cursor, a theme is a plain command and keeps no tick.
        for (const char* theme : {"themeBlackCatAction", "themeWhiteFluffyAction", "themeOrangeZemboAction"})
            EXPECT_FALSE(action(*form, theme)->isChecked());
        controls::pad(*form)->eraseText();
    }
}

TEST(CommandMenu, DisplaySwitchesFlipTheirMarks)
{
    auto form = activeForm();
    QAction* saveWorkspaceAction = action(*form, "saveWorkspaceAction");
    // The item starts ticked, so the first trigger clears the mark and the second sets it again.
    saveWorkspaceAction->trigger();
    EXPECT_FALSE(saveWorkspaceAction->isChecked());
    saveWorkspaceAction->trigger();
    EXPECT_TRUE(saveWorkspaceAction->isChecked());
}

TEST(CommandMenu, LimitToOneInstanceIsWrittenAtOnce)
{
    auto form = activeForm();
    QTemporaryDir folder;
    // Sends the settings to a temporary folder while the workspace file stays the same;
    // setFileNames() takes both, so the unchanged one is passed along.
    form->setFileNames(folder.filePath("zembocalc.ini"), form->workspaceFile());
    QAction* limitToOneInstanceAction = action(*form, "limitToOneInstanceAction");
    limitToOneInstanceAction->trigger();
    EXPECT_FALSE(limitToOneInstanceAction->isChecked());
    // Read from disk right after the trigger, with no saving or closing between. The default "?"
    // tells a missing entry from a written 0.
    EXPECT_EQ(platform::IniSnapshot(form->settingsFileName()).readString("form", "oneinstance", "?"), "0");
    limitToOneInstanceAction->trigger();
    EXPECT_TRUE(limitToOneInstanceAction->isChecked());
    EXPECT_EQ(platform::IniSnapshot(form->settingsFileName()).readString("form", "oneinstance", "?"), "1");

    // The folder "missing" does not exist, so the file cannot be created and the write must be
    // reported to the user.
    form->setFileNames(folder.filePath("missing/zembocalc.ini"), form->workspaceFile());
    const QString message = uitest::answerModalBox([&] { limitToOneInstanceAction->trigger(); });
    EXPECT_TRUE(message.startsWith("Unable to write to ")) << message.toStdString();
}

TEST(CommandMenu, AlwaysOnTopFollowsAtTheNextActivationChange)
{
    auto form = activeForm();
    QWindow* native = form->windowHandle();
    ASSERT_NE(native, nullptr);
    // Kept for comparison later. Changing the flags through QWidget::setWindowFlags() hides the
    // widget and may create a new native window, so handle, id and visibility are all checked
    // after the switch.
    const WId id = form->winId();
    QTemporaryDir folder;
    // Both files are moved to the temporary folder, one call each, because the switch writes
    // settings and workspace alike.
    form->setFileNames(folder.filePath("zembocalc.ini"), form->workspaceFile());
    form->setFileNames(form->settingsFileName(), folder.filePath("zembocalc.wrk"));
    // The switch saves and reloads everything, without a complaint.
    EXPECT_EQ(uitest::answerModalBox([&] { action(*form, "alwaysOnTopAction")->trigger(); }), QString());
    EXPECT_TRUE(action(*form, "alwaysOnTopAction")->isChecked());
    EXPECT_FALSE(native->flags() & Qt::WindowStaysOnTopHint) << "not before the activation changes";

    // Sent by hand, so the test does not depend on a window manager handing out the activation.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
    EXPECT_TRUE(native->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->windowHandle(), native);
    EXPECT_EQ(form->winId(), id) << "the window is not re-created";
    EXPECT_TRUE(form->isVisible());

    EXPECT_EQ(uitest::answerModalBox([&] { action(*form, "alwaysOnTopAction")->trigger(); }), QString());
    // Switching off is tried with the opposite event: losing the activation applies a pending
    // change just as gaining it does.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(form.get(), &deactivate);
    EXPECT_FALSE(native->flags() & Qt::WindowStaysOnTopHint);
}

TEST(CommandMenu, DecimalPlacesEntries)
{
    struct Case {
        std::optional<QString> entry; // nullopt: Cancel
        int places;
    };
    // An entry outside 1 to 10, or one that is no whole number, gives 10 and not the nearest
    // limit: 0 becomes 10, not 1. Blanks around a number are accepted. Cancel keeps the 4 set
    // beforehand, a value that no entry leads to.
    const Case cases[] = {{"7", 7}, {"10", 10}, {"12", 10}, {"0", 10},   {"-1", 10},       {"abc", 10},
                          {"", 10}, {" 3 ", 3}, {"1", 1},   {"2.5", 10}, {std::nullopt, 4}};
    for (const Case& c : cases) {
        auto form = activeForm();
        uitest::changeState(*form, [&](WindowState& s) { s.decimalPlaces = 4; });
        // Fatal if the dialog was not answered, since the number of places would then say nothing
        // about the entry.
        ASSERT_TRUE(menutest::answerInputDialog([&] { action(*form, "decimalPlacesAction")->trigger(); }, c.entry));
        EXPECT_EQ(form->state().decimalPlaces, c.places) << (c.entry ? c.entry->toStdString() : "Cancel");
    }
}

TEST(CommandMenu, DecimalPlacesDialogTexts)
{
    auto form = activeForm();
    // Differs from the limit of 10, so the value seen in the dialog must come from the state.
    uitest::changeState(*form, [&](WindowState& s) { s.decimalPlaces = 6; });
    menutest::InputDialogTexts seen;
    ASSERT_TRUE(
        menutest::answerInputDialog([&] { action(*form, "decimalPlacesAction")->trigger(); }, std::nullopt, &seen));
    EXPECT_EQ(seen.title, "Decimal Places");
    EXPECT_EQ(seen.label, "Please specify the number of decimal places (1-10) to use when displaying results:");
    EXPECT_EQ(seen.value, "6");
}

TEST(CommandMenu, AssignVariablesFromTheSelectedLines)
{
    auto form = activeForm();
    MathExpression::resetVars();
    insert(*form, "a=2.5\nb=3\nC=4", platform::fromQColor(form->state().colors.text));
    // An end of -1 selects the whole text. Lines are assigned by variable letter: index 0 is a, 1
    // is b and 2 is c.
    controls::pad(*form)->setSel(0, -1);
    action(*form, "assignVariablesAction")->trigger();
    EXPECT_EQ(MathExpression::variableValues[0], 2.5L);
    EXPECT_EQ(MathExpression::variableValues[1], 3.0L);
    EXPECT_EQ(MathExpression::variableValues[2], 0.0L) << "an upper-case name assigns nothing";
    EXPECT_FALSE(controls::variablesBar(*form)->isHidden());

    // Reset once more, or the 2.5 assigned above would still be there and hide what the empty
    // selection does.
    MathExpression::resetVars();
    controls::pad(*form)->setSel(0, 0);
    action(*form, "assignVariablesAction")->trigger();
    EXPECT_EQ(MathExpression::variableValues[0], 0.0L) << "nothing selected, nothing assigned";
}

TEST(CommandMenu, AssignVariablesStopsAtALineThatIsNoNumber)
{
    auto form = activeForm();
    MathExpression::resetVars();
    // Brings the bar in line with the cleared values, so that it is hidden before the failing
    // attempt.
    form->updateVariablesBar();
    insert(*form, "a=2\nb=x\nc=3", platform::fromQColor(form->state().colors.text));
    controls::pad(*form)->setSel(0, -1);
    // Lines are assigned one by one: a gets 2, "b=x" raises the message and c is not reached. What
    // was assigned before the error stays.
    const QString message = uitest::answerModalBox([&] { action(*form, "assignVariablesAction")->trigger(); });
    EXPECT_EQ(message, "'x' is not a valid floating point value");
    EXPECT_EQ(MathExpression::variableValues[0], 2.0L);
    EXPECT_EQ(MathExpression::variableValues[2], 0.0L);
    // Though a now has a value, the bar stays as it was, because the error ends the command before
    // the update.
    EXPECT_TRUE(controls::variablesBar(*form)->isHidden()) << "the bar is not rebuilt";
}

TEST(SystemMenu, AltSpaceOpensTheWindowMenuWithTheToggle)
{
    auto form = activeForm();
    menutest::key(controls::pad(*form), Qt::Key_Space, Qt::AltModifier);
    ASSERT_TRUE(controls::menu(*form, "systemMenu")->isVisible());
    QStringList captions;
    for (QAction* item : controls::menu(*form, "systemMenu")->actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(captions, QStringList({"Restore", "Minimize", "Maximize", "Close", "-", "Toggle Function List"}));
    // The number carried by the item is the one that onSystemCommand() takes for the same toggle.
    EXPECT_EQ(controls::menu(*form, "systemMenu")->actions().last()->data().toInt(), 1025);
    controls::menu(*form, "systemMenu")->actions().last()->trigger();
    controls::menu(*form, "systemMenu")->hide();
    // Panel and caption must change together: once the list is hidden, the item in the command
    // menu offers to show it.
    EXPECT_EQ(controls::functionPanel(*form)->width(), 1);
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "show function list");
    EXPECT_EQ(controls::pad(*form)->toPlainText(), QString()) << "Alt+Space types nothing";
}

TEST(SystemMenu, CommandToggleIsTheSameAsF10)
{
    auto form = activeForm();
    form->onSystemCommand(1025);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 1);
    form->onSystemCommand(1025);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100);
    EXPECT_EQ(controls::action(*form, "toggleFunctionListAction")->text(), "hide function list");
    // A number next to that of the toggle must change nothing: the list stays open and the window
    // visible.
    form->onSystemCommand(1024);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100);
    EXPECT_TRUE(form->isVisible());
}

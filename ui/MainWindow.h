// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the scratch pad, the function list panel, the status bar and the
// variables bar. One class; its code is split by concern, one file each, named
// MainWindow<Concern>.cpp:
//   MainWindow.cpp              construction and the window's event dispatch
//   MainWindowLayout.cpp        the controls and their placement
//   MainWindowPad.cpp           the pad's key handlers and the answer insertion
//   MainWindowVariablesBar.cpp  the variables bar
//   MainWindowCommands.cpp      the command menu, its commands, the system menu, activation
//   MainWindowFunctionList.cpp  the function list panel, its toggle and the paste
//   MainWindowAccessibility.cpp roles, names and descriptions; Shift+F10
//   MainWindowSettings.cpp      the settings file and workspace: create, show, start, close
//   MainWindowKeyboard.cpp      Ctrl+Q; the function list's descriptions for the keyboard
#include "platform/ColorRef.h"
#include "platform/RichEdit.h"
#include "ui/FunctionListView.h"
#include "ui/PanelSplitter.h"
#include "ui/StatusBar.h"
#include "ui/WindowState.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class PadCompleter;
class QAction;
class QFrame;
class QMenu;
class QToolButton;
class QTreeWidgetItem;
namespace platform {
class IniSnapshot;
} // namespace platform

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Makes the menus, once; their first popup calls it.
    void makeMenus();

    const WindowState& state() const { return windowState; }
    // Takes a state as a whole; the controls show it at once (the pad's text keeps its look).
    void setState(const WindowState& state);

    // The settings file and the workspace; the creation names them.
    QString settingsFileName() const { return iniFileName; }
    QString workspaceFile() const { return workspaceFileName; }
    void setFileNames(const QString& settingsFile, const QString& workspaceFile);

    // The about dialog is made by the program entry's factory when first asked for
    // (starting needs nothing of it); shown modeless.
    void setAboutDialogFactory(std::function<QWidget*()> make) { makeAboutDialog = std::move(make); }
    QWidget* shownAboutDialog() const { return aboutDialog; }

    // The commands of the window's own system menu, by their numbers.
    static constexpr int toggleFunctionListCommand = 1025;
    void onSystemCommand(int command);
    // Sets the panel's width (at least 0); the toggle's caption follows only through
    // updateFunctionListCaption.
    void setFunctionPanelWidth(int width);
    // The panel counts as open while it is wider than a pixel; the toggle's caption
    // says the other way.
    void updateFunctionListCaption();
    // After the engine's variables changed.
    void updateVariablesBar();
    // The stacking follows "always on top" and the active window.
    void updateStaysOnTop();
    // The font text of the settings goes on the pad and the list.
    void applyStoredPadFont();

    // ---- pad (MainWindowPad.cpp)
    void onPadKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void onPadKeyUp(int key, Qt::KeyboardModifiers modifiers);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override; // MainWindowCommands.cpp: activation

private:
    // ---- the window's state, loaded when the window is shown (WindowState.h)
    WindowState windowState;

    // ---- controls, in the order the layout places them (MainWindowLayout.cpp)
    struct Widgets {
        QFrame* functionPanel = nullptr;   // left edge, holds the function list
        PanelSplitter* splitter = nullptr; // 5 pixels right of functionPanel
        platform::RichEdit* pad = nullptr;
        StatusBar* statusBar = nullptr;    // panel 0 is the status panel
        StatusBar* variablesBar = nullptr; // hidden while every variable is 0
        // the function list panel (MainWindowFunctionList.cpp)
        QWidget* functionListArea = nullptr;
        FunctionListView* functionList = nullptr;
        QWidget* functionButtonBar = nullptr;
        QToolButton* pasteFunctionButton = nullptr;
        QToolButton* hideFunctionListButton = nullptr;
        // completion of function names (MainWindowCompletion.cpp, PadCompleter.cpp)
        PadCompleter* completer = nullptr;
    } widgets;

    // ---- the window's commands. They exist from the start (their shortcuts and check
    // marks are live); the menus that show them are made on the first popup.
    struct Commands {
        QAction* clearScreen = nullptr;
        QAction* clearVariables = nullptr;
        QAction* toggleFunctionList = nullptr;
        QAction* assignVariables = nullptr;
        QAction* resetToExpressionEnd = nullptr;
        QAction* resetToAnswerEnd = nullptr;
        QAction* resetToLineAfterAnswer = nullptr;
        QAction* fontSize6 = nullptr;
        QAction* fontSize8 = nullptr;
        QAction* fontSize10 = nullptr;
        QAction* fontSize12 = nullptr;
        QAction* fontSize14 = nullptr;
        QAction* fontSize18 = nullptr;
        QAction* fontSize20 = nullptr;
        QAction* fontSize24 = nullptr;
        QAction* fontArial = nullptr;
        QAction* fontSystem = nullptr;
        QAction* fontTahoma = nullptr;
        QAction* fontVerdana = nullptr;
        QAction* themeBlackCat = nullptr;
        QAction* themeWhiteFluffy = nullptr;
        QAction* themeOrangeZembo = nullptr;
        QAction* alwaysOnTop = nullptr;
        QAction* saveWorkspace = nullptr;
        QAction* decimalPlaces = nullptr;
        QAction* limitToOneInstance = nullptr;
        QAction* recalculate = nullptr; // MainWindowRecalculate.cpp
        QAction* copyAnswer = nullptr;
        QAction* about = nullptr;
        QAction* pasteFunction = nullptr; // the function list's popup
        QAction* closeWindow = nullptr;   // Ctrl+Q, MainWindowKeyboard.cpp
    } commands;

    // ---- the command menu (popup of the pad and both bars) and its submenus, the
    // window's own system menu (Alt+Space) and the function list's popup: made by
    // makeMenus() on the first popup, null until then (MainWindowCommands.cpp).
    struct Menus {
        QMenu* command = nullptr;
        QMenu* settings = nullptr;
        QMenu* resetCursor = nullptr;
        QMenu* font = nullptr;
        QMenu* fontSize = nullptr;
        QMenu* fontName = nullptr;
        QMenu* colorThemes = nullptr;
        QMenu* display = nullptr;
        QMenu* system = nullptr;
        QMenu* functionList = nullptr;
    } menus;

    int splitterClickPending = 0; // 1 from a click on the splitter to its next move report

    // ---- the about dialog
    QWidget* aboutDialog = nullptr;
    std::function<QWidget*()> makeAboutDialog;

    QString iniFileName;
    QString workspaceFileName;

    // ---- window bounds
    bool centreOnFirstShow = false; // set by openSettings when no bounds are stored

    // ---- pad (MainWindowPad.cpp)
    bool fixDecimalWithoutLeadingZero(int line);
    // Empty lines take the typed look: text typed into them starts in it, and the
    // workspace keeps it (MainWindowPad.cpp).
    void giveEmptyLinesTheTypedLook();

    // ---- settings handlers (MainWindowSettings.cpp)
    void openSettings();
    void loadSettings();
    // False when the window is to stay open: the save failed and the user keeps it.
    bool saveOnClose();
    // The close-time save: bounds, workspace, settings, variables, in this order. Throws
    // at the first write that fails; writes nothing that the last show did not read.
    void saveSettings();
    // The settings that their commands write at once (the single-instance switch).
    void saveImmediateSettings();
    // What the window does with a group of settings once it has read them all.
    void applySettingsGroup(SettingsGroup group);
    // The state takes what lives in the controls before the close writes it: the panel's
    // width and the pad's font.
    void takeStateFromControls();
    // The settings as the creation read them, for the first show to take over.
    std::shared_ptr<const platform::IniSnapshot> startSettings;
    // The workspace read was incomplete: the file is kept beside it before a save replaces it.
    bool workspaceDamaged = false;

    // ---- commands (MainWindowCommands.cpp)
    void createCommandMenu();
    void onClearScreen(QObject* sender);
    void onClearVariables(QObject* sender);
    void onAssignVariables(QObject* sender);
    void setCaretReset(CaretReset reset);
    void onFontSize(QObject* sender);
    // The pad and the list take the font of that name; the settings keep the name.
    void setPadFontName(const QString& name);
    void applyColorTheme(ColorTheme theme);
    void onAlwaysOnTop(QObject* sender);
    void onSaveWorkspace(QObject* sender);
    void onDecimalPlaces(QObject* sender);
    void onLimitToOneInstance(QObject* sender);
    void onAbout(QObject* sender);
    // The answer on the caret's line, or the last one above it, goes to the clipboard
    // without its leading blank; with no answer there the clipboard keeps what it holds.
    void onCopyAnswer(QObject* sender);
    QString answerAtCaret() const;
    void setDecimalPlaces(int places);
    // The check marks of the switches and the caret reset items show the state.
    void showSwitches();
    // The pad takes the font for all its text; every character keeps its colour and boldness.
    void applyPadFont(const QFont& font);
    // The pad's font from its creation until the stored one follows the show. An empty pad
    // shows nothing of it: it goes on when a workspace brings text or when the stored font
    // fails, not before the first paint.
    QFont padDesignFont;
    void applyPadDesignFont();

    // ---- function list (MainWindowFunctionList.cpp)
    void onToggleFunctionList(QObject* sender);
    void onHideFunctionList(QObject* sender);
    void onSplitterClick(QObject* sender);
    void onSplitterMoved(QObject* sender);
    void pasteSelectedFunction(QObject* sender);
    void onPasteFunctionButton(QObject* sender);
    void onPasteFunctionAction(QObject* sender);
    void onFunctionListMouseMove(QObject* sender, Qt::KeyboardModifiers modifiers, int x, int y);
    void pasteFunction(const QString& name);
    // The list takes the font's name and style at 8 points, in the text colour on the pad colour.
    void applyFunctionListFont(const QFont& font);
    // The pad's background and typed-text colour, and the list's colours.
    void applyPadColors();

    // ---- completion of function names (MainWindowCompletion.cpp, PadCompleter.cpp)
    void createCompletion();
    // Puts the chosen name in place of the word from wordStart to the caret: a function
    // with its brackets and the caret between them, a constant without brackets.
    void insertCompletion(int wordStart, const QString& name, bool constant);

    // ---- recalculation of the pad (MainWindowRecalculate.cpp)
    void createRecalculateCommand();
    void onRecalculate(QObject* sender);
    struct Recalculation {
        int changed = 0; // answer lines rewritten
        int failed = 0;  // expression lines whose evaluation failed; their answer lines stay
    };
    // Evaluates every expression line from the top and rewrites the answer lines whose
    // answer changed, in one undo step.
    Recalculation recalculatePad();

    void createControls();          // MainWindowLayout.cpp
    void createFunctionList();      // MainWindowFunctionList.cpp
    void createSystemMenu();        // MainWindowCommands.cpp, by makeMenus
    void createFunctionPopupMenu(); // MainWindowFunctionList.cpp, by makeMenus
    void createAccessibility();     // MainWindowAccessibility.cpp
    void showCommandMenu(QWidget* control, const QPoint& position);
    void applyStoredPadFontLater();
    void centreOnScreen();
    void installSessionSaving(); // MainWindowSettings.cpp
    void installTooltipTiming(); // MainWindowSettings.cpp
    void loadWorkspace();
    void saveWorkspace();
    // After a failed save: the error and the question whether to close without saving.
    bool askCloseWithoutSaving(const QString& message);

    // Ctrl+Q, and the function list's descriptions for the keyboard (MainWindowKeyboard.cpp).
    void createKeyboardReach();
    void showFunctionDescription(const QTreeWidgetItem* item);
};

// Puts the caret at a column of a line and scrolls it into view.
void setCaretAtPos(platform::RichEdit* edit, int column, int line);

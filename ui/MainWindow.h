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

    // ---- controls, in the order the layout places them
    QFrame* functionPanel = nullptr;   // left edge, holds the function list
    PanelSplitter* splitter = nullptr; // 5 pixels right of functionPanel
    platform::RichEdit* pad = nullptr;
    StatusBar* statusBar = nullptr;    // panel 0 is the status panel
    StatusBar* variablesBar = nullptr; // hidden while every variable is 0

    // ---- command menu (popup of the pad and both bars), MainWindowCommands.cpp. The
    // items exist from the start; this menu, its submenus, the system menu and the
    // function list's popup are made by makeMenus() on the first popup (null until then).
    QMenu* commandMenu = nullptr;
    QAction* clearScreenAction = nullptr;
    QAction* clearVariablesAction = nullptr;
    QAction* toggleFunctionListAction = nullptr;
    QAction* assignVariablesAction = nullptr;
    QMenu* settingsMenu = nullptr;
    QMenu* resetCursorMenu = nullptr;
    QAction* resetToExpressionEndAction = nullptr; // the data() of an item is its tag
    QAction* resetToAnswerEndAction = nullptr;
    QAction* resetToLineAfterAnswerAction = nullptr;
    QMenu* fontMenu = nullptr;
    QMenu* fontSizeMenu = nullptr;
    QAction* fontSize6Action = nullptr;
    QAction* fontSize8Action = nullptr;
    QAction* fontSize10Action = nullptr;
    QAction* fontSize12Action = nullptr;
    QAction* fontSize14Action = nullptr;
    QAction* fontSize18Action = nullptr;
    QAction* fontSize20Action = nullptr;
    QAction* fontSize24Action = nullptr;
    QMenu* fontNameMenu = nullptr;
    QAction* fontArialAction = nullptr; // the toolTip() of a name item is the font name
    QAction* fontSystemAction = nullptr;
    QAction* fontTahomaAction = nullptr;
    QAction* fontVerdanaAction = nullptr;
    QMenu* colorThemesMenu = nullptr;
    QAction* themeBlackCatAction = nullptr;
    QAction* themeWhiteFluffyAction = nullptr;
    QAction* themeOrangeZemboAction = nullptr;
    QMenu* displayMenu = nullptr;
    QAction* alwaysOnTopAction = nullptr;
    QAction* saveWorkspaceAction = nullptr;
    QAction* decimalPlacesAction = nullptr; // data() mirrors decimalPlaces
    QAction* limitToOneInstanceAction = nullptr;
    QAction* copyAnswerAction = nullptr;
    QAction* aboutAction = nullptr;

    // ---- the window's own system menu (Alt+Space)
    QMenu* systemMenu = nullptr;
    static constexpr int toggleFunctionListCommand = 1025;

    // ---- function list panel (MainWindowFunctionList.cpp)
    QWidget* functionListArea = nullptr;
    FunctionListView* functionList = nullptr;
    QWidget* functionButtonBar = nullptr;
    QToolButton* pasteFunctionButton = nullptr;
    QToolButton* hideFunctionListButton = nullptr;
    QMenu* functionListMenu = nullptr;
    QAction* pasteFunctionAction = nullptr;
    int functionPanelOpenWidth = 100; // the width the panel opens at
    int splitterClickPending = 0;     // 1 from a click on the splitter to its next move report

    // ---- the about dialog, made by the program entry's factory when first asked
    // for (starting needs nothing of it); shown modeless
    QWidget* aboutDialog = nullptr;
    std::function<QWidget*()> makeAboutDialog;

    // ---- settings state, loaded when the window is shown
    // The first-start colours until the settings are read, so that a show that
    // stops early still leaves readable text.
    platform::ColorRef padColor = 0x000000;
    platform::ColorRef textColor = 0xFFFFFF;
    platform::ColorRef answerColor = 0x00FFFF;
    platform::ColorRef functionNameColor = 0x0000FF;
    int resetType = 2;
    QString padFontText;
    QString padFontName;
    QString iniFileName;
    QString workspaceFileName;
    int decimalPlaces = 0;

    // ---- window bounds
    bool centreOnFirstShow = false; // set by openSettings when no bounds are stored

    // ---- pad (MainWindowPad.cpp)
    void onPadKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void onPadKeyUp(int key, Qt::KeyboardModifiers modifiers);
    bool fixDecimalWithoutLeadingZero(int line);
    // Empty lines take the typed look: text typed into them starts in it, and the
    // workspace keeps it (MainWindowPad.cpp).
    void giveEmptyLinesTheTypedLook();

    // ---- variables bar (MainWindowVariablesBar.cpp)
    void updateVariablesBar();

    // ---- settings handlers (MainWindowSettings.cpp)
    void openSettings();
    void loadSettings();
    void applyStoredPadFont();
    // False when the window is to stay open: the save failed and the user keeps it.
    bool saveOnClose();
    // The close-time save: bounds, workspace, settings, variables, in this order. Throws
    // at the first write that fails; writes nothing that the last show did not read.
    void saveSettings();
    // The settings that their commands write at once (the single-instance switch).
    void saveImmediateSettings();
    unsigned loadedSettings = 0; // what the last show applied, one bit per group of settings
    // The settings as the creation read them, for the first show to take over.
    std::shared_ptr<const platform::IniSnapshot> startSettings;
    // The workspace read was incomplete: the file is kept beside it before a save replaces it.
    bool workspaceDamaged = false;
    platform::ColorRef padFontColor = 0x00FFFFFF; // the colour of the font text last applied to the pad

    // ---- commands (MainWindowCommands.cpp)
    void createCommandMenu();
    void onClearScreen(QObject* sender);
    void onClearVariables(QObject* sender);
    void onAssignVariables(QObject* sender);
    void onResetCursorTo(QObject* sender);
    void onFontSize(QObject* sender);
    void onFontName(QObject* sender);
    void onColorTheme(QObject* sender);
    void onAlwaysOnTop(QObject* sender);
    void onSaveWorkspace(QObject* sender);
    void onDecimalPlaces(QObject* sender);
    void onLimitToOneInstance(QObject* sender);
    void onAbout(QObject* sender);
    // The answer on the caret's line, or the last one above it, goes to the clipboard
    // without its leading blank; with no answer there the clipboard keeps what it holds.
    void onCopyAnswer(QObject* sender);
    QString answerAtCaret() const;
    void onSystemCommand(int command);
    void updateStaysOnTop();
    // decimalPlaces and the tag of decimalPlacesAction together.
    void setDecimalPlaces(int places);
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
    // Sets the panel's width (at least 0); the toggle's caption follows only through
    // updateFunctionListCaption.
    void setFunctionPanelWidth(int width);
    // "hide function list" while the panel is open, else "show function list".
    void updateFunctionListCaption();
    // The list takes the font's name and style at 8 points, in textColor on padColor.
    void applyFunctionListFont(const QFont& font);
    // The pad's background and typed-text colour, and the list's colours.
    void applyPadColors();

    // ---- completion of function names (MainWindowCompletion.cpp, PadCompleter.cpp)
    PadCompleter* completer = nullptr;
    void createCompletion();
    // Puts the chosen name in place of the word from wordStart to the caret: a function
    // with its brackets and the caret between them, a constant without brackets.
    void insertCompletion(int wordStart, const QString& name, bool constant);

    // ---- recalculation of the pad (MainWindowRecalculate.cpp)
    QAction* recalculateAction = nullptr;
    void createRecalculateCommand();
    void onRecalculate(QObject* sender);
    struct Recalculation {
        int changed = 0; // answer lines rewritten
        int failed = 0;  // expression lines whose evaluation failed; their answer lines stay
    };
    // Evaluates every expression line from the top and rewrites the answer lines whose
    // answer changed, in one undo step.
    Recalculation recalculatePad();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override; // MainWindowCommands.cpp: activation

private:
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
    QAction* closeWindowAction = nullptr;
};

// Puts the caret at a column of a line and scrolls it into view.
void SetCaretAtPos(platform::RichEdit* edit, int column, int line);

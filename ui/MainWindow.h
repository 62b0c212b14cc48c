// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the scratch pad, the function list panel, the status bar and the
// variables bar. One class; its code is split by concern:
//   zemboCalcMain.cpp         construction and the window's event dispatch
//   FormLayout.cpp            the controls and their placement
//   FormPad.cpp               the pad's key handlers and the answer insertion
//   FormVarsBar.cpp           the variables bar
//   FormCommands.cpp          the command menu, its commands, the system menu, activation
//   FormFunctionList.cpp      the function list panel, its toggle and the paste
//   FormAccessibility.cpp     roles, names and descriptions; Shift+F10
//   settings/FormSettings.cpp the settings file and workspace: create, show, start, close
#include "platform/ColorRef.h"
#include "platform/RichEdit.h"
#include "ui/PanelSplitter.h"
#include "ui/FunctionListView.h"
#include "ui/StatusBar.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QMenu;
class QToolButton;
namespace platform {
class IniSnapshot;
}

using TColor = platform::ColorRef;

// What the close handler may do with the close.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- controls, in the order the layout places them
    QFrame* functionPanel = nullptr;      // left edge, holds the function list
    TMASplitter* split = nullptr;         // 5 pixels right of functionPanel
    platform::RichEdit* ScratchPad = nullptr;
    StatusBar* Status = nullptr;          // panel 0 is the status panel
    StatusBar* VarsBar = nullptr;         // hidden while every variable is 0

    // ---- command menu (popup of the pad and both bars), FormCommands.cpp
    QMenu* commandMenu = nullptr;
    QAction* clear1 = nullptr;
    QAction* clearvariables1 = nullptr;
    QAction* functionlist1 = nullptr;
    QAction* assignvariables1 = nullptr;
    QMenu* settings1 = nullptr;
    QMenu* resetcursorto1 = nullptr;
    QAction* ResetToLine = nullptr;       // the data() of an item is its tag
    QAction* ResetToAnswer = nullptr;
    QAction* ResetToBlank = nullptr;
    QMenu* font1 = nullptr;
    QMenu* size1 = nullptr;
    QAction* N61 = nullptr;
    QAction* N81 = nullptr;
    QAction* N101 = nullptr;
    QAction* N121 = nullptr;
    QAction* N141 = nullptr;
    QAction* N181 = nullptr;
    QAction* N201 = nullptr;
    QAction* N241 = nullptr;
    QMenu* name1 = nullptr;
    QAction* ariel1 = nullptr;            // the toolTip() of a name item is the font name
    QAction* system1 = nullptr;
    QAction* tohoma1 = nullptr;
    QAction* verdena1 = nullptr;
    QMenu* colors1 = nullptr;
    QAction* blacksiamese1 = nullptr;
    QAction* orangezembo1 = nullptr;
    QAction* lily1 = nullptr;
    QMenu* display1 = nullptr;
    QAction* alwaysontop = nullptr;
    QAction* savework = nullptr;
    QAction* DecimalPlaces = nullptr;     // data() mirrors decimalPlaces
    QAction* oneinstance = nullptr;
    QAction* copyAnswerAction = nullptr;
    QAction* about1 = nullptr;

    // ---- the window's own system menu (Alt+Space)
    QMenu* systemMenu = nullptr;
    static constexpr int SC_TOGGLEFUNCTIONLIST = 1025;

    // ---- function list panel (FormFunctionList.cpp)
    QWidget* Panel1 = nullptr;
    TSmartListView* functions = nullptr;
    QWidget* Panel2 = nullptr;
    QToolButton* pasteFunctionFromList = nullptr;
    QToolButton* hideFunctionlist = nullptr;
    QMenu* functionPopupMenu = nullptr;
    QAction* Paste1 = nullptr;
    int functionPanelTag = 100;           // the width the panel opens at
    int splitTag = 0;                     // 1 from a click on the splitter to its next move report

    // ---- the about dialog, made by the program entry's factory when first asked
    // for (starting needs nothing of it); shown modeless
    QWidget* AboutDialog = nullptr;
    std::function<QWidget*()> makeAboutDialog;

    // ---- settings state, loaded when the window is shown
    // The first-start colours until the settings are read, so that a show that
    // stops early still leaves readable text.
    TColor padColor = 0x000000;
    TColor textColor = 0xFFFFFF;
    TColor answerColor = 0x00FFFF;
    TColor functionNameColor = 0x0000FF;
    int resetType = 2;
    QString padFontText;
    QString padFontName;
    QString iniFileName;
    QString workspaceFileName;
    int decimalPlaces = 0;

    // ---- window bounds
    bool centreOnFirstShow = false;       // set by FormCreate when no bounds are stored

    // ---- pad (FormPad.cpp)
    void ScratchPadKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ScratchPadKeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    bool FixDecimalWithOutLeadingZero(int Line);

    // ---- variables bar (FormVarsBar.cpp)
    void ShowVarsValues();

    // ---- settings handlers (settings/FormSettings.cpp)
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void WMStartProc();
    void FormClose(QObject* Sender, TCloseAction& Action);
    // The close-time save: bounds, workspace, settings, variables, in this order. Throws
    // at the first write that fails; writes nothing that the last show did not read.
    void SaveSettings();
    unsigned loadedSettings = 0;          // what the last show applied, one bit per setting
    // The settings as the creation read them, for the first show to take over.
    std::shared_ptr<const platform::IniSnapshot> startSettings;
    // The workspace read was incomplete: the file is kept beside it before a save replaces it.
    bool workspaceDamaged = false;
    TColor padFontColor = 0x00FFFFFF;     // the colour of the font text last applied to the pad

    // ---- commands (FormCommands.cpp)
    void createCommandMenu();
    void clear1Click(QObject* Sender);
    void clearvariables1Click(QObject* Sender);
    void assignvariables1Click(QObject* Sender);
    void ResetToLineClick(QObject* Sender);
    void FontSizeClick(QObject* Sender);
    void fontNameClick(QObject* Sender);
    void changeColorClick(QObject* Sender);
    void alwaysontopClick(QObject* Sender);
    void saveworkClick(QObject* Sender);
    void DecimalPlacesClick(QObject* Sender);
    void oneinstanceClick(QObject* Sender);
    void about1Click(QObject* Sender);
    // The answer on the caret's line, or the last one above it, goes to the clipboard
    // without its leading blank; with no answer there the clipboard keeps what it holds.
    void onCopyAnswer(QObject* Sender);
    QString answerAtCaret() const;
    void WMSysCommand(int CmdType);
    void WMACTIVATE();
    // decimalPlaces and the tag of DecimalPlaces together.
    void setDecimalPlaces(int places);
    // The pad takes the font for all its text; every character keeps its colour and boldness.
    void applyPadFont(const QFont& font);

    // ---- function list (FormFunctionList.cpp)
    void functionlist1Click(QObject* Sender);
    void hideFunctionlistClick(QObject* Sender);
    void splitClick(QObject* Sender);
    void splitMoved(QObject* Sender);
    void functionsDblClick(QObject* Sender);
    void pasteFunctionFromListClick(QObject* Sender);
    void Paste1Click(QObject* Sender);
    void functionsMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;   // FormCommands.cpp: activation

private:
    void createControls();                // FormLayout.cpp
    void createFunctionList();            // FormFunctionList.cpp
    void createSystemMenu();              // FormCommands.cpp
    void createAccessibility();           // FormAccessibility.cpp
    void showCommandMenu(QWidget* control, const QPoint& position);
    void postStartProc();
    void centreOnScreen();
    void installSessionSaving();          // settings/FormSettings.cpp
    void loadWorkspace();
    void saveWorkspace();
    // After a failed save: the error and the question whether to close without saving.
    bool askCloseWithoutSaving(const QString& message);
};

// Puts the caret at a column of a line and scrolls it into view.
void SetCaretAtPos(platform::RichEdit* RichEdit, int Column, int Line);

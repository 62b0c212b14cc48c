#pragma once
// The main window: the scratch pad, the function list panel, the status bar and the
// variables bar. One class; its code is split by concern:
//   zemboCalcMain.cpp         construction and the window's event dispatch
//   FormLayout.cpp            the controls and their placement
//   FormPad.cpp               the pad's key handlers and the answer insertion
//   FormVarsBar.cpp           the variables bar
//   FormCommands.cpp          the command menu and its commands
//   FormSettingsDefaults.cpp  the settings handlers (defaults until the settings file is read)
#include "platform/ColorRef.h"
#include "platform/RichEdit.h"
#include "ui/StatusBar.h"

#include <QString>
#include <QWidget>

class QAction;
class QFrame;
class QMenu;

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
    QWidget* split = nullptr;             // 5 pixels right of functionPanel
    platform::RichEdit* ScratchPad = nullptr;
    StatusBar* Status = nullptr;          // panel 0 is the status panel
    StatusBar* VarsBar = nullptr;         // hidden while every variable is 0

    // ---- command menu (popup of the pad and both bars)
    QMenu* commandMenu = nullptr;
    QAction* about1 = nullptr;

    // ---- the about dialog, created by the program entry; shown modeless
    QWidget* AboutDialog = nullptr;

    // ---- settings state, loaded when the window is shown
    TColor padColor = 0;
    TColor textColor = 0;
    TColor answerColor = 0;
    TColor functionNameColor = 0;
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

    // ---- settings handlers
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void WMStartProc();
    void FormClose(QObject* Sender, TCloseAction& Action);

    // ---- commands (FormCommands.cpp)
    void createCommandMenu();
    void about1Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();                // FormLayout.cpp
    void showCommandMenu(QWidget* control, const QPoint& position);
    void postStartProc();
    void centreOnScreen();
};

// Puts the caret at a column of a line and scrolls it into view.
void SetCaretAtPos(platform::RichEdit* RichEdit, int Column, int Line);

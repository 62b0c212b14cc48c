// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared set-up of the widget tests: one QApplication on the offscreen platform and
// a shown main window with the defaults of an empty settings file.
#include "ui/MainWindow.h"
#include "ui/PadCompleter.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QToolButton>

#include <QApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The window's controls, found by their object names.
namespace controls {

template <class T>
T* child(const MainWindow& form, const char* name)
{
    return form.findChild<T*>(QLatin1String(name));
}

inline platform::RichEdit* pad(const MainWindow& form) { return child<platform::RichEdit>(form, "pad"); }
inline StatusBar* statusBar(const MainWindow& form) { return child<StatusBar>(form, "statusBar"); }
inline StatusBar* variablesBar(const MainWindow& form) { return child<StatusBar>(form, "variablesBar"); }
inline QFrame* functionPanel(const MainWindow& form) { return child<QFrame>(form, "functionPanel"); }
inline PanelSplitter* splitter(const MainWindow& form) { return child<PanelSplitter>(form, "splitter"); }
inline FunctionListView* functionList(const MainWindow& form) { return child<FunctionListView>(form, "functionList"); }
inline QWidget* functionListArea(const MainWindow& form) { return child<QWidget>(form, "functionListArea"); }
inline QWidget* functionButtonBar(const MainWindow& form) { return child<QWidget>(form, "functionButtonBar"); }
inline QToolButton* button(const MainWindow& form, const char* name) { return child<QToolButton>(form, name); }
inline PadCompleter* completer(const MainWindow& form) { return child<PadCompleter>(form, "completer"); }
// A menu exists from its first popup (MainWindow::makeMenus) on.
inline QMenu* menu(const MainWindow& form, const char* name) { return child<QMenu>(form, name); }
inline QAction* action(const MainWindow& form, const char* name) { return child<QAction>(form, name); }

} // namespace controls

namespace uitest {

QApplication& app();

struct Caret {
    int line;
    int column;
    bool operator==(const Caret&) const = default;
};

// A shown MainWindow whose start-up has run to its end.
std::unique_ptr<MainWindow> shownForm();

QStringList padLines(const MainWindow& form);
QStringList padText(const platform::RichEdit& edit);
Caret caret(const MainWindow& form);
// Whether every character of a line in [from, to) is bold in the colour.
bool lineIn(const platform::RichEdit& pad, int line, int from, int to, platform::ColorRef color);
// Changes the window's state as a whole, as the settings or the commands would.
template <class Change>
void changeState(MainWindow& form, Change change)
{
    WindowState state = form.state();
    change(state);
    form.setState(state);
}

// Puts text into the pad without key events and the caret at a line and column.
void setPad(MainWindow& form, const QString& text, Caret at);

// Runs action and answers the modal box it opens; returns the box's text, or an
// empty text when no box opened.
QString answerModalBox(const std::function<void()>& action);

} // namespace uitest

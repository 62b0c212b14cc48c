// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technologies see of the window (roles, names, descriptions) and
// the keyboard's way to the command menu.
#include "ui/MainWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFrame>
#include <QToolButton>

namespace {

// The main window is a frame, as application windows are; the function panel in
// it is a pane (a plain frame would be announced as a second window).
QAccessibleInterface* windowRoles(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("MainWindow")) return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("QFrame") && widget->objectName() == QLatin1String("functionPanel"))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}

struct Described {
    QWidget* control;
    const char* name;
    const char* description;
};

} // namespace

void MainWindow::createAccessibility()
{
    static const bool installed = (QAccessible::installFactory(windowRoles), true);
    (void)installed;
    const Described controls[] = {
        {widgets.pad, "scratch pad", "One expression per line: Enter writes its answer on the next line"},
        {widgets.functionList, "function list",
         "The built-in functions: Enter or a double click pastes the selected one into the pad"},
        {widgets.pasteFunctionButton, "paste function", "Pastes the selected function into the pad"},
        {widgets.hideFunctionListButton, "close function list",
         "Collapses the function list; F10 in the pad opens it again"},
        {widgets.splitter, "function list splitter", "click to collapse / expand"},
        {widgets.statusBar, "status", "The outcome of the last line"},
        {widgets.variablesBar, "variables", "The letter variables that are not 0"},
    };
    for (const Described& c : controls) {
        c.control->setAccessibleName(QLatin1String(c.name));
        c.control->setAccessibleDescription(QLatin1String(c.description));
    }

    // Shift+F10 opens the command menu at the caret, as the Menu key does through
    // the desktop's context-menu event.
    auto* openMenu = new QAction(widgets.pad);
    openMenu->setObjectName(QStringLiteral("openCommandMenuAction"));
    openMenu->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    openMenu->setShortcutContext(Qt::WidgetShortcut);
    widgets.pad->addAction(openMenu);
    connect(openMenu, &QAction::triggered, this,
            [this] { showCommandMenu(widgets.pad, widgets.pad->cursorRect().center()); });
}

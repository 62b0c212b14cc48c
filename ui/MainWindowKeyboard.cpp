// SPDX-License-Identifier: GPL-3.0-or-later
// What the keyboard reaches besides the pad's own keys: Ctrl+Q closes the window, and
// the function list tells the item the keyboard is on as hovering does.
#include "ui/MainWindow.h"

#include "platform/HandlerGuard.h"
#include "ui/FunctionListView.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidgetItem>

namespace {

// Where the function list keeps each item's description.
constexpr int descriptionRole = Qt::UserRole;

} // namespace

void MainWindow::createKeyboardReach()
{
    // As the close button does: the close saves first, and a failed save keeps the window.
    commands.closeWindow = new QAction(QStringLiteral("close"), this);
    commands.closeWindow->setObjectName(QStringLiteral("closeWindowAction"));
    commands.closeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    commands.closeWindow->setShortcutContext(Qt::WindowShortcut);
    connect(commands.closeWindow, &QAction::triggered, this, [this] { close(); });
    addAction(commands.closeWindow);

    // A screen reader reads the description with the item.
    for (int i = 0; i < widgets.functionList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = widgets.functionList->topLevelItem(i);
        item->setData(0, Qt::AccessibleDescriptionRole, item->data(0, descriptionRole));
    }
    connect(widgets.functionList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { showFunctionDescription(current); });
    // Tab back onto the item the list was left on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == widgets.functionList) showFunctionDescription(widgets.functionList->currentItem());
    });
}

void MainWindow::showFunctionDescription(const QTreeWidgetItem* item)
{
    if (item) widgets.statusBar->setPanelText(item->data(0, descriptionRole).toString());
}

/*
 * Builds the window's context menu with its one "about" entry and opens it for the pad, the status
 * bar and the variables bar. createCommandMenu must run after these three exist, because it
 * connects to each of them.
 */
#include "ui/zemboCalcMain.h"

#include "platform/HandlerGuard.h"

#include <QAction>
#include <QMenu>

void TForm1::createCommandMenu()
{
    commandMenu = new QMenu(this);
    commandMenu->setObjectName(QStringLiteral("commandMenu"));

    about1 = commandMenu->addAction(QStringLiteral("about"));
    about1->setObjectName(QStringLiteral("about1"));
    connect(about1, &QAction::triggered, this,
            [this] { platform::RunGuarded(this, [this] { about1Click(about1); }); });

    for (QWidget* control : {static_cast<QWidget*>(ScratchPad), static_cast<QWidget*>(Status),
                             static_cast<QWidget*>(VarsBar)}) {
        // Without this policy the widgets would not emit customContextMenuRequested.
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](const QPoint& position) { showCommandMenu(control, position); });
    }
}

void TForm1::showCommandMenu(QWidget* control, const QPoint& position)
{
    // The pad reports positions in its viewport.
    QWidget* origin = control == ScratchPad ? ScratchPad->viewport() : control;
    // popup() wants global coordinates, so the position is mapped from the widget that reported
    // it.
    commandMenu->popup(origin->mapToGlobal(position));
}

void TForm1::about1Click(QObject*)
{
    // Choosing the entry does nothing while there is no dialog.
    if (!AboutDialog) return;
    AboutDialog->show();
    AboutDialog->raise();
    AboutDialog->activateWindow();
}

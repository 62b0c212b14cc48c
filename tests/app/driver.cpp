// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in program for the guard's process tests: the guard at its place in the
// start-up, then one window. "--dialog" also opens a modeless dialog over it.
#include "app/JustOne.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("zemboCalc"));
    JustOne::SingleInstanceGuard guard;
    if (const auto exitCode = guard.runGuard()) return *exitCode;

    QWidget window;
    window.setWindowTitle(QStringLiteral("justone driver"));
    window.resize(320, 200);
    guard.setApplicationWindow(&window);
    window.show();

    QDialog dialog(&window);
    dialog.setWindowTitle(QStringLiteral("justone dialog"));
    if (app.arguments().contains(QStringLiteral("--dialog"))) dialog.show();

    const int exitCode = app.exec();
    guard.cleanup();
    return exitCode;
}

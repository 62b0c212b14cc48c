// SPDX-License-Identifier: GPL-3.0-or-later
// A minimal Qt Widgets program, the reference for the calculator's start-up time and
// memory: a main window with a text edit, a status bar and a list.
#include "bench/ui/MinimalWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    BuildMinimalWindow(window);
    window.show();
    return app.exec();
}

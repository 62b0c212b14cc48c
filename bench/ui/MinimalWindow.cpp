// SPDX-License-Identifier: GPL-3.0-or-later
// A minimal Qt Widgets program, the reference for the calculator's start-up time and
// memory: a main window with a text edit, a status bar and a list.
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextEdit>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal window"));
    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(new QListWidget);
    layout->addWidget(new QTextEdit, 1);
    window.setCentralWidget(central);
    window.statusBar()->showMessage(QStringLiteral("ready"));
    window.resize(300, 300);
    window.show();
    return app.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of the minimal Qt Widgets program that the calculator's figures are measured
// against: a main window with a list, a text edit and a status bar. One definition, so that
// every reference program shows the same window.
#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextEdit>

inline void BuildMinimalWindow(QMainWindow& window)
{
    window.setWindowTitle(QStringLiteral("minimal window"));
    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(new QListWidget);
    layout->addWidget(new QTextEdit, 1);
    window.setCentralWidget(central);
    window.statusBar()->showMessage(QStringLiteral("ready"));
    window.resize(300, 300);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Gives the application the desktop entry it is installed with, before any window
// exists, so that the task bar and the dock take the program's own entry.
void applyDesktopIdentity();

// Gives the application its icon (once). The main window takes it after its first
// frame: its X11 icon property decodes and converts every side it is offered, work
// that would otherwise come before the window is sent to the screen.
void applyWindowIcon();

// While it lives, a dialog that start-up shows before the main window (an error box)
// gives the application its icon at its own show.
class EarlyBoxIcon final : public QObject {
public:
    EarlyBoxIcon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

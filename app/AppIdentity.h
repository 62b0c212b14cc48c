// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Gives the application the desktop entry it is installed with, before any window
// exists, so that the task bar and the dock take the program's own entry.
void ApplyDesktopIdentity();

// Gives the application its icon (once). The main window takes it once it has been
// shown: its X11 icon property converts every side, which is then done while the
// window manager maps the window rather than before the window is sent.
void ApplyWindowIcon();

// While it lives, a dialog that start-up shows before the main window (an error box)
// gives the application its icon at its own show.
class EarlyBoxIcon final : public QObject {
public:
    EarlyBoxIcon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Starts decoding the sizes an X11 window is given on a worker thread, so that the
// window's creation does not wait for them; called once the program knows it opens one.
void PrepareWindowIcon();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Gives the application the icon and desktop entry it is installed with, so that the
// window manager, the task bar and the dock show the program's own icon.
void ApplyDesktopIdentity();

// Starts decoding the sizes an X11 window is given on a worker thread, so that the
// window's creation does not wait for them; called once the program knows it opens one.
void PrepareWindowIcon();

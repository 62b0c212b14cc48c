// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's bounds in the settings file: the outer frame (position and size
// with the window manager's frame), so that a window does not creep at each start.
#include <QMargins>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace platform {
class IniSnapshot;
class IniUpdate;
} // namespace platform

namespace windowBounds {

// Adds "top", "left", "width" and "height" of section "form" to the update.
void writeFormPositionAndSize(platform::IniUpdate& ini, QWidget& form);

// Applies the stored bounds; false, with nothing changed, when "form" has no "top"
// or the stored size is not positive. Bounds that no screen shows are moved onto the
// nearest screen, bounds larger than the screens are clipped to them.
bool readFormPositionAndSize(const platform::IniSnapshot& ini, QWidget& form);

// The frame the window has, or is to have once the window manager has framed it.
QRect frameBounds(const QWidget& form);

// Sets the frame's size (and, when given, its position); the client size follows
// as soon as the window manager reports its frame.
void setFrameBounds(QWidget& form, const QRect& frame, bool withPosition = true);

// Bounds that no screen shows moved onto the nearest of the screens (size kept,
// clipped to that screen); bounds larger than all the screens together clipped and
// kept within them; other bounds that a screen shows are returned as they are.
QRect onNearestScreen(const QRect& frame, const QList<QRect>& screens);

// Replaces the window manager's frame margins for tests (an empty function: the real ones).
void setFrameMarginsForTesting(std::function<QMargins(const QWidget&)> margins);

} // namespace windowBounds

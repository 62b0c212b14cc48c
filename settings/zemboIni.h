#pragma once
// The main window's bounds in the settings file: the outer frame (position and size
// with the window manager's frame), so that a window does not creep at each start.
#include <QRect>
#include <QString>

class QWidget;

namespace zemboIni {

// Writes "top", "left", "width" and "height" of section "form"; throws
// EIniFileException when the file cannot be written.
void writeFormPositionAndSize(const QString& fileName, QWidget& form);

// Applies the stored bounds; false, with nothing changed, when "form" has no "top".
// Bounds that no screen shows are moved onto the nearest screen.
bool readFormPositionAndSize(const QString& fileName, QWidget& form);

// The frame the window has, or is to have once the window manager has framed it.
QRect frameBounds(const QWidget& form);

// Sets the frame's size (and, when given, its position); the client size follows
// as soon as the window manager reports its frame.
void setFrameBounds(QWidget& form, const QRect& frame, bool withPosition = true);

// Bounds that no screen shows moved onto the nearest of the screens (size kept,
// clipped to that screen); bounds that a screen shows are returned as they are.
QRect onNearestScreen(const QRect& frame, const QList<QRect>& screens);

} // namespace zemboIni

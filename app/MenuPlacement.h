// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Menus on Wayland. A Wayland program never learns where its window is on the
// screen: Qt takes the window to be at the screen's corner and so believes there
// is room for a menu or a submenu where the screen ends. The window's own area
// is the one place known to be on the screen, so there every menu is kept.
#include <QRect>

class QWidget;

namespace MenuPlacement {

enum class Side { right, left };

struct Placed {
    QRect geometry;
    Side side; // the side of its parent it went to, for its own submenus
};

// A submenu of `size` for the item at `itemTop` of the menu `parent`: on the
// `preferred` side of the parent when it fits within `bounds`, else on the
// other, else against the edge of `bounds` on the side with more room; moved
// up as far as needed (and possible) to end within `bounds`.
Placed placeSubmenu(const QRect& parent, int itemTop, QSize size, const QRect& bounds, Side preferred);

// A menu opened at `requested` (its top-left as asked for, its size): moved to
// the left of that point when it would pass the right edge of `bounds`, and
// above it when it would pass the bottom, as far as `bounds` allow.
QRect placeMenu(const QRect& requested, const QRect& bounds);

// On Wayland, keeps every menu of `window` (its popup menus and their
// submenus, as they open) within the window's area. Elsewhere nothing changes.
void keepMenusInWindow(QWidget* window);

} // namespace MenuPlacement

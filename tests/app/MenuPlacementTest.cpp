// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MenuPlacement.h"

#include <gtest/gtest.h>

#include <vector>

using MenuPlacement::Side;

namespace {

// Two tables of cases check the rectangle arithmetic that keeps menus inside a window, one for
// submenus beside their parent and one for menus at a requested point. Each row holds the inputs
// and the expected result, and a loop traces the row's name so that a failure tells which one it
// was. Rectangles are given as x, y, width and height, so kBounds ends at 600 and 400.
const QRect kBounds(0, 0, 600, 400);

TEST(MenuPlacement, SubmenuGoesWhereTheWindowHasRoomKeepingItsDirection)
{
    struct Case {
        const char* name;
        QRect parent;
        // The wanted top of the submenu; it moves up only as far as the height requires, so 350
        // with height 100 becomes 300 in a window ending at 400.
        int itemTop;
        QSize size;
        QRect bounds;
        // The side tried first. A parent from 400 to 590 leaves no room for 150 on the right, so
        // the submenu goes left to 400 - 150 = 250. With room on neither side the wider one wins:
        // 60 on the left against 140 on the right gives right, pushed back to 400 - 150 = 250.
        Side preferred;
        QRect geometry;
        Side side;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"room on the right", {100, 50, 200, 110}, 80, {150, 100}, kBounds, Side::right, {300, 80, 150, 100}, Side::right},
        {"no room on the right", {400, 50, 190, 110}, 80, {150, 100}, kBounds, Side::right, {250, 80, 150, 100}, Side::left},
        {"going left, room on the left", {300, 50, 190, 110}, 80, {150, 100}, kBounds, Side::left, {150, 80, 150, 100}, Side::left},
        {"going left, no room on the left", {100, 50, 200, 110}, 80, {150, 100}, kBounds, Side::left, {300, 80, 150, 100}, Side::right},
        {"room on neither side: against the wider one", {60, 0, 200, 110}, 10, {150, 100}, {0, 0, 400, 400}, Side::left, {250, 10, 150, 100}, Side::right},
        {"wider than the window", {0, 0, 200, 110}, 10, {450, 100}, {0, 0, 400, 400}, Side::right, {0, 10, 450, 100}, Side::right},
        {"near the bottom: moved up", {100, 250, 200, 110}, 350, {150, 100}, kBounds, Side::right, {300, 300, 150, 100}, Side::right},
        {"taller than the window: from its top", {100, 0, 200, 110}, 50, {150, 500}, kBounds, Side::right, {300, 0, 150, 500}, Side::right},
        {"window away from the origin", {1100, 300, 190, 110}, 320, {150, 100}, {800, 200, 500, 300}, Side::right, {950, 320, 150, 100}, Side::left},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuPlacement::Placed placed =
            MenuPlacement::placeSubmenu(c.parent, c.itemTop, c.size, c.bounds, c.preferred);
        EXPECT_EQ(placed.geometry, c.geometry);
        EXPECT_EQ(placed.side, c.side);
    }
}

// Each axis is settled by itself. A menu at 550 with width 150 would pass 600, so it ends at its
// point and starts at 400. At 100 in a window 200 wide, that would start at -50, so it is set
// against the right edge at 50.
TEST(MenuPlacement, MenuPassingAnEdgeOpensBeforeItsPoint)
{
    struct Case {
        const char* name;
        QRect requested;
        QRect bounds;
        QPoint placed;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"fits", {100, 100, 150, 100}, kBounds, {100, 100}},
        {"passes the right edge: ends at its point", {550, 10, 150, 100}, kBounds, {400, 10}},
        {"no room left of its point either: against the right edge", {100, 10, 150, 100}, {0, 0, 200, 400}, {50, 10}},
        {"passes the bottom: above its point", {10, 350, 150, 100}, kBounds, {10, 250}},
        {"no room above either: as low as fits", {10, 60, 150, 100}, {0, 0, 600, 150}, {10, 50}},
        {"both edges", {550, 350, 150, 100}, kBounds, {400, 250}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size must come back unchanged; only the position may differ.
        EXPECT_EQ(MenuPlacement::placeMenu(c.requested, c.bounds), QRect(c.placed, c.requested.size()));
    }
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a real Wayland compositor: run by wayland-session.sh inside
// a headless sway, beside another window so that ours has only part of the screen.
#include "MenuSupport.h"
#include "app/MenuPlacement.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "ui/PadCompleter.h"

#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

bool OnWayland()
{
    uitest::app();
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

TEST(WaylandWindow, AlwaysOnTopIsDisabledWithItsReasonAndTheSettingKept)
{
    ASSERT_TRUE(OnWayland()) << "runs on " << QGuiApplication::platformName().toStdString();
    const QString settings = platform::settingsFileName();
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[display]\nalwaysontop=1\n");
    file.close();
    {
        auto form = menutest::activeForm();
        QAction* item = menutest::action(*form, "alwaysOnTopAction");
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->isEnabled());
        EXPECT_TRUE(item->isChecked()) << "the stored setting shows as it is";
        EXPECT_TRUE(item->toolTip().contains("Wayland")) << item->toolTip().toStdString();
        form->makeMenus();
        EXPECT_TRUE(controls::menu(*form, "displayMenu")->toolTipsVisible());
        EXPECT_FALSE(form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        form->close();
    }
    EXPECT_EQ(platform::getProfileInt(settings, "display", "alwaysontop", -1), 1);
}

// Opens the command menu at `at` of the window, then settings and display.
std::vector<QMenu*> OpenCascade(MainWindow& form, QPoint at)
{
    std::vector<QMenu*> open = {controls::menu(form, "commandMenu")};
    controls::menu(form, "commandMenu")->popup(form.mapToGlobal(at));
    for (QMenu* submenu : {controls::menu(form, "settingsMenu"), controls::menu(form, "displayMenu")}) {
        QMenu* parent = open.back();
        if (!QTest::qWaitForWindowExposed(parent))
            ADD_FAILURE() << parent->objectName().toStdString() << " did not open";
        parent->setActiveAction(submenu->menuAction());
        QTest::keyClick(parent, Qt::Key_Right);
        open.push_back(submenu);
    }
    if (!QTest::qWaitForWindowExposed(open.back())) ADD_FAILURE() << "display did not open";
    return open;
}

TEST(WaylandWindow, MenusNearTheWindowsEdgesOpenWithinIt)
{
    ASSERT_TRUE(OnWayland());
    auto form = menutest::activeForm();
    // The compositor's size for the window comes after it is shown.
    QTest::qWait(500);
    MenuPlacement::keepMenusInWindow(form.get());
    form->makeMenus();
    const QRect bounds(form->mapToGlobal(QPoint(0, 0)), form->size());
    const QRect inside = bounds.adjusted(4, 4, -4, -4);
    struct Case {
        const char* name;
        QPoint at;
        bool oneWay; // room for the whole cascade on one side
    };
    const std::vector<Case> cases = {
        {"bottom right", inside.bottomRight() - bounds.topLeft(), true},
        {"top right", QPoint(inside.right(), inside.top()) - bounds.topLeft(), true},
        {"bottom left", QPoint(inside.left(), inside.bottom()) - bounds.topLeft(), true},
        {"middle", bounds.center() - bounds.topLeft(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QMenu*> open = OpenCascade(*form, c.at);
        for (QMenu* menu : open)
            EXPECT_TRUE(bounds.contains(menu->geometry()))
                << menu->objectName().toStdString() << " at " << menu->geometry().x() << "," << menu->geometry().y()
                << " " << menu->width() << "x" << menu->height() << " in " << bounds.width() << "x" << bounds.height();
        // Where it has room, the cascade goes one way: the last menu keeps clear of the first.
        if (c.oneWay) {
            EXPECT_FALSE(open.back()->geometry().intersects(open.front()->geometry()));
        }
        controls::menu(*form, "commandMenu")->close();
        QTest::qWait(100);
    }
}

// The completion popup is a popup of the window that leaves the keyboard with the pad.
TEST(WaylandWindow, TheCompletionPopupLeavesTheKeyboardWithThePad)
{
    ASSERT_TRUE(OnWayland());
    auto form = menutest::activeForm();
    QTest::keyClicks(controls::pad(*form), "2*co");
    QTreeWidget* popup = controls::completer(*form)->popup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_EQ(popup->windowHandle()->transientParent(), form->windowHandle());
    QTest::qWait(200);
    EXPECT_EQ(QGuiApplication::focusWindow(), form->windowHandle());
    EXPECT_TRUE(controls::pad(*form)->hasFocus());
    QTest::keyClick(controls::pad(*form), Qt::Key_Down);
    QTest::keyClick(controls::pad(*form), Qt::Key_Return);
    EXPECT_EQ(controls::pad(*form)->toPlainText(), "2*cosh()");
    EXPECT_FALSE(popup->isVisible());
    form->close();
}

} // namespace

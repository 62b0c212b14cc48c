// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FirstFrame.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the calls and notes whether the window was on screen at the first.
struct Calls {
    int count = 0;
    bool exposedAtFirst = false;
};

std::function<void()> counting(Calls& calls, QWidget& window)
{
    // Both objects are held by reference, so they must be alive whenever the callback runs. One
    // test below destroys the window first, which is sound only because the callback must then
    // never run.
    return [&calls, &window] {
        // The count is compared before it grows, so just the first call notes the exposure.
        // windowHandle is null until the native window exists.
        if (calls.count++ == 0) calls.exposedAtFirst = window.windowHandle() && window.windowHandle()->isExposed();
    };
}

} // namespace

TEST(FirstFrame, TheCallFollowsTheExposeOnceAndIsPostedWhenAlreadyOnScreen)
{
    QWidget window;
    window.resize(100, 80);
    (void)window.winId();
    Calls beforeShow;
    platform::afterFirstFrame(&window, counting(beforeShow, window));
    window.show();
    EXPECT_EQ(beforeShow.count, 0) << "nothing runs inside the show";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The call may be posted by the expose and not made within it, so one more round of events
    // lets it arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(beforeShow.count, 1);
    EXPECT_TRUE(beforeShow.exposedAtFirst);

    Calls onScreen;
    platform::afterFirstFrame(&window, counting(onScreen, window));
    EXPECT_EQ(onScreen.count, 0) << "posted, not run within the caller";
    QCoreApplication::processEvents();
    EXPECT_EQ(onScreen.count, 1);

    // Later exposes (a window shown again) call nothing more.
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Waiting runs the event loop, which gives a late or repeated call the time to show itself in
    // the counts.
    QTest::qWait(700);
    EXPECT_EQ(beforeShow.count, 1);
    EXPECT_EQ(onScreen.count, 1);
}

TEST(FirstFrame, AWindowGoneBeforeItsFrameIsNeverCalled)
{
    Calls calls;
    auto window = std::make_unique<QWidget>();
    (void)window->winId();
    platform::afterFirstFrame(window.get(), counting(calls, *window));
    // The window goes while its callback is still pending.
    window.reset();
    QTest::qWait(700);
    EXPECT_EQ(calls.count, 0);
}

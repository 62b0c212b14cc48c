// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FirstFrame.h"

#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace platform {

namespace {

// Child of the owner, so the wait, its filter and its timer end with it.
class FirstFrameWait final : public QObject {
public:
    FirstFrameWait(QWidget* owner, std::function<void()> call) : QObject(owner), call(std::move(call))
    {
        QWindow* window = owner->windowHandle();
        if (!window || window->isExposed()) {
            post();
            return;
        }
        window->installEventFilter(this);
        QTimer::singleShot(kLongestWaitMs, this, [this] { post(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Expose events also arrive when a window stops being visible, hence the second test.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) post();
        // The event goes on to the window, which still has to paint.
        return false;
    }

private:
    static constexpr int kLongestWaitMs = 500;
    std::function<void()> call;

    void post()
    {
        // The expose and the timer can both get here before the deferred deletion; the first
        // empties call.
        if (!call) return;
        // Queued, so it runs only after the current event has been handled.
        QMetaObject::invokeMethod(parent(), std::exchange(call, {}), Qt::QueuedConnection);
        deleteLater();
    }
};

} // namespace

void afterFirstFrame(QWidget* owner, std::function<void()> call) { new FirstFrameWait(owner, std::move(call)); }

} // namespace platform

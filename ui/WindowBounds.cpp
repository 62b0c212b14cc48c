// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowBounds.h"

#include "platform/Profile.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <limits>

namespace windowBounds {

namespace {

constexpr QLatin1StringView kForm("form");
// X11 carries window sizes and positions in 16 bits.
constexpr int kMaxExtent = 32767;
// A window manager that has not framed the window by then, once it has it, never will.
constexpr qint64 kFrameWaitMs = 5000;
// No frame is wider than this; a wider margin is a reading taken mid-reparenting.
constexpr int kMaxMargin = 200;
// Refits when the window manager moved the window as it framed it.
constexpr int kMaxFits = 3;
constexpr qint64 kFitSettleMs = 100;

std::function<QMargins(const QWidget&)>& marginsForTesting()
{
    static std::function<QMargins(const QWidget&)> margins;
    return margins;
}

bool plausible(const QMargins& m)
{
    const auto ok = [](int v) { return v >= 0 && v <= kMaxMargin; };
    return !m.isNull() && ok(m.left()) && ok(m.top()) && ok(m.right()) && ok(m.bottom());
}

QMargins widgetMargins(const QWidget& form)
{
    const QRect frame = form.frameGeometry();
    const QRect client = form.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame as the window manager reports it now; the widget's own copy can lag
// behind until the next move, and while the window is being reparented the reading
// can be anything (a 1x1 frame, the client not yet moved into it).
QMargins currentMargins(const QWidget& form)
{
    if (marginsForTesting()) return marginsForTesting()(form);
    if (const QWindow* window = form.windowHandle(); window && window->isVisible()) return window->frameMargins();
    return widgetMargins(form);
}

// The margins to count on: the current ones when they make sense, else the widget's.
QMargins frameMargins(const QWidget& form)
{
    const QMargins m = currentMargins(form);
    if (plausible(m)) return m;
    const QMargins widget = widgetMargins(form);
    return plausible(widget) ? widget : QMargins();
}

// Keeps the wanted frame until the window manager has put its frame around the
// window, then sizes and places the client so that frame and wanted frame agree.
class FrameFit : public QObject {
public:
    FrameFit(QWidget& form, const QRect& frame, bool withPosition)
        : QObject(&form), form_(&form), frame_(frame), withPosition_(withPosition)
    {
        setObjectName(QStringLiteral("frameFit"));
        form.installEventFilter(this);
        // The window manager's frame is not always announced by an event of the window.
        poll_.setInterval(20);
        connect(&poll_, &QTimer::timeout, this, [this] { check(); });
    }

    QRect frame() const { return frame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == form_
            && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show
                || event->type() == QEvent::WindowStateChange))
            check();
        else if (watched == window_ && event->type() == QEvent::Expose) check();
        return false;
    }

private:
    void check()
    {
        if (!form_) return;
        if (!form_->isVisible()) {
            poll_.stop(); // the next show starts again
            return;
        }
        if (!poll_.isActive()) poll_.start();
        QWindow* window = form_->windowHandle();
        if (window && window != window_) {
            // The server's expose is the sign that the window manager has shown it.
            window_ = window;
            window->installEventFilter(this);
        }
        const bool mapped = window && window->isVisible();
        if (!mapped) {
            // Not yet handed to the window manager (an error box during the show holds it
            // back): the wait has not begun, and a place chosen meanwhile (centring) is kept.
            if (!withPosition_) frame_.moveCenter(form_->frameGeometry().center());
            return;
        }
        if (!clock_.isValid()) clock_.start();
        const QMargins m = currentMargins(*form_);
        const bool exposed = marginsForTesting() || window->isExposed();
        // plausible margins on a window the server shows: it has been framed by then.
        const bool settled = exposed && plausible(m);
        if (!settled) {
            if (clock_.elapsed() >= kFrameWaitMs) finish();
            return;
        }
        if (form_->windowState() != Qt::WindowNoState) return finish();
        const QRect client(frame_.topLeft() + QPoint(m.left(), m.top()),
                           QSize(std::max(1, frame_.width() - m.left() - m.right()),
                                 std::max(1, frame_.height() - m.top() - m.bottom())));
        if (form_->geometry() == client) return finish();
        if (fitClock_.isValid() && fitClock_.elapsed() < kFitSettleMs) return; // the last fit is on its way
        if (fits_ == kMaxFits || clock_.elapsed() >= kFrameWaitMs) return finish();
        ++fits_;
        fitClock_.start();
        // The client rectangle itself: the position does not go through a frame offset
        // that Qt may not have caught up with.
        form_->setGeometry(client);
    }

    void finish()
    {
        poll_.stop();
        if (form_) form_->removeEventFilter(this);
        if (window_) window_->removeEventFilter(this);
        form_ = nullptr;
        deleteLater();
    }

    QPointer<QWidget> form_;
    QPointer<QWindow> window_;
    QRect frame_;
    bool withPosition_;
    QElapsedTimer clock_;
    QElapsedTimer fitClock_;
    int fits_ = 0;
    QTimer poll_;
};

FrameFit* pendingFit(const QWidget& form)
{
    return form.findChild<FrameFit*>(QStringLiteral("frameFit"), Qt::FindDirectChildrenOnly);
}

long long distance(const QRect& a, const QRect& b)
{
    const long long dx = std::max({0LL, (long long)b.left() - a.right(), (long long)a.left() - b.right()});
    const long long dy = std::max({0LL, (long long)b.top() - a.bottom(), (long long)a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

QRect frameBounds(const QWidget& form)
{
    // Until the window is on screen it has no frame: what it is to have counts.
    const FrameFit* fit = pendingFit(form);
    if (fit && !form.isVisible()) return fit->frame();
    const QMargins m = frameMargins(form);
    // When maximised or minimised: the bounds the window returns to.
    if (form.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return form.normalGeometry().marginsAdded(m);
    return form.geometry().marginsAdded(m);
}

void setFrameBounds(QWidget& form, const QRect& frame, bool withPosition)
{
    delete pendingFit(form);
    const QMargins m = form.isVisible() ? frameMargins(form) : QMargins();
    const QSize client(std::max(1, frame.width() - m.left() - m.right()),
                       std::max(1, frame.height() - m.top() - m.bottom()));
    if (m.isNull()) {
        if (withPosition) form.move(frame.topLeft());
        form.resize(client);
        new FrameFit(form, frame, withPosition);
        return;
    }
    const QPoint topLeft = withPosition ? frame.topLeft() : frameBounds(form).topLeft();
    form.setGeometry(QRect(topLeft + QPoint(m.left(), m.top()), client));
}

void setFrameMarginsForTesting(std::function<QMargins(const QWidget&)> margins)
{
    marginsForTesting() = std::move(margins);
}

QRect onNearestScreen(const QRect& frame, const QList<QRect>& screens)
{
    if (screens.isEmpty()) return frame;
    QRect bounds = frame;
    QRect desktop;
    bool shown = false;
    for (const QRect& screen : screens) {
        desktop |= screen;
        shown = shown || screen.intersects(frame);
    }
    // Larger than all the screens together: its title bar and edges would be out of
    // reach, so it is clipped and kept within them (a window across two screens stays).
    if (shown && (bounds.width() > desktop.width() || bounds.height() > desktop.height())) {
        bounds.setSize(bounds.size().boundedTo(desktop.size()));
        bounds.moveLeft(std::clamp(bounds.left(), desktop.left(), desktop.right() - bounds.width() + 1));
        bounds.moveTop(std::clamp(bounds.top(), desktop.top(), desktop.bottom() - bounds.height() + 1));
    }
    const QRect* nearest = &screens.front();
    for (const QRect& screen : screens) {
        if (screen.intersects(bounds)) return bounds;
        if (distance(bounds, screen) < distance(bounds, *nearest)) nearest = &screen;
    }
    QRect moved(bounds.topLeft(), bounds.size().boundedTo(nearest->size()));
    moved.moveLeft(std::clamp(moved.left(), nearest->left(), nearest->right() - moved.width() + 1));
    moved.moveTop(std::clamp(moved.top(), nearest->top(), nearest->bottom() - moved.height() + 1));
    return moved;
}

void writeFormPositionAndSize(platform::IniUpdate& ini, QWidget& form)
{
    const QRect bounds = frameBounds(form);
    ini.writeInteger(kForm, QStringLiteral("top"), bounds.top());
    ini.writeInteger(kForm, QStringLiteral("left"), bounds.left());
    ini.writeInteger(kForm, QStringLiteral("width"), bounds.width());
    ini.writeInteger(kForm, QStringLiteral("height"), bounds.height());
}

bool readFormPositionAndSize(const platform::IniSnapshot& ini, QWidget& form)
{
    if (!ini.valueExists(kForm, QStringLiteral("top"))) return false;
    QRect bounds = frameBounds(form);
    const auto position = [](int value) { return std::clamp(value, -kMaxExtent - 1, kMaxExtent); };
    bounds.moveTop(position(ini.readInteger(kForm, QStringLiteral("top"), 0)));
    const auto read = [&](const char* key, int current) {
        return ini.valueExists(kForm, QLatin1String(key)) ? ini.readInteger(kForm, QLatin1String(key), current)
                                                          : current;
    };
    bounds.moveLeft(position(read("left", bounds.left())));
    const int width = read("width", bounds.width());
    const int height = read("height", bounds.height());
    // A window without area was never saved by us: the first start's bounds instead.
    if (width <= 0 || height <= 0) return false;
    bounds.setWidth(std::min(width, kMaxExtent));
    bounds.setHeight(std::min(height, kMaxExtent));

    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
    setFrameBounds(form, onNearestScreen(bounds, screens));
    return true;
}

} // namespace windowBounds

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

std::function<QMargins(const QWidget&)>& MarginsForTesting()
{
    static std::function<QMargins(const QWidget&)> margins;
    return margins;
}

bool Plausible(const QMargins& m)
{
    const auto ok = [](int v) { return v >= 0 && v <= kMaxMargin; };
    return !m.isNull() && ok(m.left()) && ok(m.top()) && ok(m.right()) && ok(m.bottom());
}

QMargins WidgetMargins(const QWidget& form)
{
    const QRect frame = form.frameGeometry();
    const QRect client = form.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame as the window manager reports it now; the widget's own copy can lag
// behind until the next move, and while the window is being reparented the reading
// can be anything (a 1x1 frame, the client not yet moved into it).
QMargins CurrentMargins(const QWidget& form)
{
    if (MarginsForTesting()) return MarginsForTesting()(form);
    if (const QWindow* window = form.windowHandle(); window && window->isVisible()) return window->frameMargins();
    return WidgetMargins(form);
}

// The margins to count on: the current ones when they make sense, else the widget's.
QMargins FrameMargins(const QWidget& form)
{
    const QMargins m = CurrentMargins(form);
    if (Plausible(m)) return m;
    const QMargins widget = WidgetMargins(form);
    return Plausible(widget) ? widget : QMargins();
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
        connect(&poll_, &QTimer::timeout, this, [this] { Check(); });
    }

    QRect Frame() const { return frame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == form_
            && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show
                || event->type() == QEvent::WindowStateChange))
            Check();
        else if (watched == window_ && event->type() == QEvent::Expose) Check();
        return false;
    }

private:
    void Check()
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
        const QMargins m = CurrentMargins(*form_);
        const bool exposed = MarginsForTesting() || window->isExposed();
        // Plausible margins on a window the server shows: it has been framed by then.
        const bool settled = exposed && Plausible(m);
        if (!settled) {
            if (clock_.elapsed() >= kFrameWaitMs) Finish();
            return;
        }
        if (form_->windowState() != Qt::WindowNoState) return Finish();
        const QRect client(frame_.topLeft() + QPoint(m.left(), m.top()),
                           QSize(std::max(1, frame_.width() - m.left() - m.right()),
                                 std::max(1, frame_.height() - m.top() - m.bottom())));
        if (form_->geometry() == client) return Finish();
        if (fitClock_.isValid() && fitClock_.elapsed() < kFitSettleMs) return; // the last fit is on its way
        if (fits_ == kMaxFits || clock_.elapsed() >= kFrameWaitMs) return Finish();
        ++fits_;
        fitClock_.start();
        // The client rectangle itself: the position does not go through a frame offset
        // that Qt may not have caught up with.
        form_->setGeometry(client);
    }

    void Finish()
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

FrameFit* PendingFit(const QWidget& form)
{
    return form.findChild<FrameFit*>(QStringLiteral("frameFit"), Qt::FindDirectChildrenOnly);
}

long long Distance(const QRect& a, const QRect& b)
{
    const long long dx = std::max({0LL, (long long)b.left() - a.right(), (long long)a.left() - b.right()});
    const long long dy = std::max({0LL, (long long)b.top() - a.bottom(), (long long)a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

QRect frameBounds(const QWidget& form)
{
    // Until the window is on screen it has no frame: what it is to have counts.
    const FrameFit* fit = PendingFit(form);
    if (fit && !form.isVisible()) return fit->Frame();
    const QMargins m = FrameMargins(form);
    // When maximised or minimised: the bounds the window returns to.
    if (form.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return form.normalGeometry().marginsAdded(m);
    return form.geometry().marginsAdded(m);
}

void setFrameBounds(QWidget& form, const QRect& frame, bool withPosition)
{
    delete PendingFit(form);
    const QMargins m = form.isVisible() ? FrameMargins(form) : QMargins();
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
    MarginsForTesting() = std::move(margins);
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
        if (Distance(bounds, screen) < Distance(bounds, *nearest)) nearest = &screen;
    }
    QRect moved(bounds.topLeft(), bounds.size().boundedTo(nearest->size()));
    moved.moveLeft(std::clamp(moved.left(), nearest->left(), nearest->right() - moved.width() + 1));
    moved.moveTop(std::clamp(moved.top(), nearest->top(), nearest->bottom() - moved.height() + 1));
    return moved;
}

void writeFormPositionAndSize(platform::IniUpdate& ini, QWidget& form)
{
    const QRect bounds = frameBounds(form);
    ini.WriteInteger(kForm, QStringLiteral("top"), bounds.top());
    ini.WriteInteger(kForm, QStringLiteral("left"), bounds.left());
    ini.WriteInteger(kForm, QStringLiteral("width"), bounds.width());
    ini.WriteInteger(kForm, QStringLiteral("height"), bounds.height());
}

bool readFormPositionAndSize(const platform::IniSnapshot& ini, QWidget& form)
{
    if (!ini.ValueExists(kForm, QStringLiteral("top"))) return false;
    QRect bounds = frameBounds(form);
    const auto position = [](int value) { return std::clamp(value, -kMaxExtent - 1, kMaxExtent); };
    bounds.moveTop(position(ini.ReadInteger(kForm, QStringLiteral("top"), 0)));
    const auto read = [&](const char* key, int current) {
        return ini.ValueExists(kForm, QLatin1String(key)) ? ini.ReadInteger(kForm, QLatin1String(key), current)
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

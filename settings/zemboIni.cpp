/*
 * Saves and restores the outer frame of a window, although the thickness of that frame is known
 * only once the window manager has put it on. Reading clamps the stored numbers, brings a frame
 * that no screen shows onto the nearest one and passes it to setFrameBounds. That sizes the client
 * at once and, while no margins are known, leaves a FrameFit as a child of the window to correct
 * the size later and then delete itself. While the window is hidden, frameBounds answers with the
 * frame that a pending fit holds, so saving then writes the wanted bounds.
 */
#include "settings/zemboIni.h"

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
#include <limits>

namespace zemboIni {

namespace {

const QString kForm = QStringLiteral("form");
// X11 carries window sizes and positions in 16 bits.
constexpr int kMaxExtent = 32767;
// A window manager that has not framed the window by then never will.
constexpr qint64 kFrameWaitMs = 5000;

// QRect's right() and bottom() lie one pixel inside the edge for both rectangles, so the offset
// cancels out. The margins are null while the window has no frame.
QMargins FrameMargins(const QWidget& form)
{
    const QRect frame = form.frameGeometry();
    const QRect client = form.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// Keeps the wanted frame until the window manager has put its frame around the
// window, then sizes the client so that frame and wanted frame agree.
class FrameFit : public QObject {
public:
    FrameFit(QWidget& form, const QRect& frame, bool withPosition)
        : QObject(&form), form_(&form), frame_(frame), withPosition_(withPosition)
    {
        setObjectName(QStringLiteral("frameFit"));
        clock_.start();
        form.installEventFilter(this);
        // The window manager's frame is not always announced by an event of the window.
        poll_.setInterval(20);
        connect(&poll_, &QTimer::timeout, this, [this] { Check(); });
    }

    QRect Frame() const { return frame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only watches: the window still gets each event, as the filter returns false.
        if (watched == form_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                 event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange))
            Check();
        return false;
    }

private:
    void Check()
    {
        // A hidden window has no frame to measure; its Show event leads back here.
        if (!form_ || !form_->isVisible()) return;
        const QMargins m = FrameMargins(*form_);
        if (m.isNull() && clock_.elapsed() < kFrameWaitMs) {
            if (!poll_.isActive()) poll_.start();
            return;
        }
        poll_.stop();
        form_->removeEventFilter(this);
        // A maximized or full-screen window keeps its size. Otherwise a wanted frame of 400x300
        // with margins of 1 left, right and below and 24 above gives a client of 398x275.
        if (!m.isNull() && form_->windowState() == Qt::WindowNoState) {
            form_->resize(std::max(1, frame_.width() - m.left() - m.right()),
                          std::max(1, frame_.height() - m.top() - m.bottom()));
            if (withPosition_) form_->move(frame_.topLeft());
        }
        // Check runs from this object's own event filter or timer, so deleting it at once would
        // pull it away from under its caller.
        deleteLater();
    }

    QPointer<QWidget> form_;
    QRect frame_;
    bool withPosition_;
    QElapsedTimer clock_;
    QTimer poll_;
};

// FrameFit has no Q_OBJECT, so findChild cannot tell it from other objects by type; the name set
// in its constructor does.
FrameFit* PendingFit(const QWidget& form)
{
    return form.findChild<FrameFit*>(QStringLiteral("frameFit"), Qt::FindDirectChildrenOnly);
}

// The squared gap between two rectangles, 0 on an axis where they overlap. Spans 0..99 and
// 150..199 are 150 - 99 = 51 apart. The squares need long long: a gap of 50000 already gives
// 2500000000, too much for an int.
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
    if (form.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        // The bounds the window returns to, not those of the moment.
        const QMargins m = FrameMargins(form);
        return form.normalGeometry().marginsAdded(m);
    }
    return form.frameGeometry();
}

void setFrameBounds(QWidget& form, const QRect& frame, bool withPosition)
{
    // An earlier fit still waiting would later put its old frame over the new one.
    delete PendingFit(form);
    // Without margins the client first gets the full frame size, which the FrameFit made below
    // then reduces.
    const QMargins m = form.isVisible() ? FrameMargins(form) : QMargins();
    if (withPosition) form.move(frame.topLeft());
    form.resize(std::max(1, frame.width() - m.left() - m.right()), std::max(1, frame.height() - m.top() - m.bottom()));
    if (m.isNull()) new FrameFit(form, frame, withPosition);
}

QRect onNearestScreen(const QRect& frame, const QList<QRect>& screens)
{
    if (screens.isEmpty()) return frame;
    const QRect* nearest = &screens.front();
    for (const QRect& screen : screens) {
        // One shared pixel is enough to leave the frame where it is.
        if (screen.intersects(frame)) return frame;
        if (Distance(frame, screen) < Distance(frame, *nearest)) nearest = &screen;
    }
    // The size is cut first, or the upper limit of the clamps could fall below the lower one. On a
    // screen spanning 0..1919, a frame 400 wide at left 3000 moves to 1919 - 400 + 1 = 1520.
    QRect moved(frame.topLeft(), frame.size().boundedTo(nearest->size()));
    moved.moveLeft(std::clamp(moved.left(), nearest->left(), nearest->right() - moved.width() + 1));
    moved.moveTop(std::clamp(moved.top(), nearest->top(), nearest->bottom() - moved.height() + 1));
    return moved;
}

void writeFormPositionAndSize(const QString& fileName, QWidget& form)
{
    const platform::IniFile ini(fileName);
    const QRect bounds = frameBounds(form);
    ini.WriteInteger(kForm, QStringLiteral("top"), bounds.top());
    ini.WriteInteger(kForm, QStringLiteral("left"), bounds.left());
    ini.WriteInteger(kForm, QStringLiteral("width"), bounds.width());
    ini.WriteInteger(kForm, QStringLiteral("height"), bounds.height());
}

bool readFormPositionAndSize(const QString& fileName, QWidget& form)
{
    const platform::IniFile ini(fileName);
    // "top" alone decides whether bounds were stored; any other missing key keeps the window's
    // present value.
    if (!ini.ValueExists(kForm, QStringLiteral("top"))) return false;
    QRect bounds = frameBounds(form);
    const auto position = [](int value) { return std::clamp(value, -kMaxExtent - 1, kMaxExtent); };
    bounds.moveTop(position(ini.ReadInteger(kForm, QStringLiteral("top"), 0)));
    const auto read = [&](const char* key, int current) {
        return ini.ValueExists(kForm, QLatin1String(key)) ? ini.ReadInteger(kForm, QLatin1String(key), current)
                                                          : current;
    };
    bounds.moveLeft(position(read("left", bounds.left())));
    bounds.setWidth(std::clamp(read("width", bounds.width()), 1, kMaxExtent));
    bounds.setHeight(std::clamp(read("height", bounds.height()), 1, kMaxExtent));

    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
    setFrameBounds(form, onNearestScreen(bounds, screens));
    return true;
}

} // namespace zemboIni

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MenuPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace MenuPlacement {

namespace {

// The top of a rectangle of `height` starting at `top`, moved up to end within
// `bounds` but never above them.
int fitTop(int top, int height, const QRect& bounds)
{
    if (top + height > bounds.bottom() + 1) top = bounds.bottom() + 1 - height;
    return std::max(top, bounds.top());
}

constexpr char kSideProperty[] = "zemboMenuSide";

// Places each menu of one window as it opens, before its native window exists.
class Keeper : public QObject {
public:
    explicit Keeper(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched); menu && ofWindow(menu)) place(menu);
        return false;
    }

private:
    // A menu of this window: the window is among its parents (menus are windows of
    // their own, so the widget ancestry stops at them).
    bool ofWindow(const QObject* menu) const
    {
        for (const QObject* up = menu->parent(); up; up = up->parent())
            if (up == window_) return true;
        return false;
    }

    void place(QMenu* menu)
    {
        if (!window_) return;
        const QRect bounds(window_->mapToGlobal(QPoint(0, 0)), window_->size());
        auto* parent = qobject_cast<QMenu*>(menu->parentWidget());
        if (parent && parent->isVisible()) {
            const Side preferred =
                parent->property(kSideProperty).value<int>() == int(Side::left) ? Side::left : Side::right;
            const QRect item = parent->actionGeometry(menu->menuAction());
            const int itemTop = parent->mapToGlobal(item.topLeft()).y();
            const Placed placed = placeSubmenu(parent->geometry(), itemTop, menu->size(), bounds, preferred);
            menu->setProperty(kSideProperty, int(placed.side));
            menu->move(placed.geometry.topLeft());
        } else {
            menu->setProperty(kSideProperty, int(Side::right));
            menu->move(placeMenu(menu->geometry(), bounds).topLeft());
        }
    }

    QPointer<QWidget> window_;
};

} // namespace

Placed placeSubmenu(const QRect& parent, int itemTop, QSize size, const QRect& bounds, Side preferred)
{
    const int right = parent.right() + 1;
    const int left = parent.left() - size.width();
    const bool fitsRight = right + size.width() <= bounds.right() + 1;
    const bool fitsLeft = left >= bounds.left();
    Side side = preferred;
    int x = 0;
    if ((preferred == Side::right && fitsRight) || (preferred == Side::left && !fitsLeft && fitsRight)) {
        side = Side::right;
        x = right;
    } else if (fitsLeft) {
        side = Side::left;
        x = left;
    } else {
        // Room on neither side: against the edge of the wider side, over the parent.
        side = bounds.right() - parent.right() >= parent.left() - bounds.left() ? Side::right : Side::left;
        x = side == Side::right ? std::max(bounds.right() + 1 - size.width(), bounds.left()) : bounds.left();
    }
    return {QRect(QPoint(x, fitTop(itemTop, size.height(), bounds)), size), side};
}

QRect placeMenu(const QRect& requested, const QRect& bounds)
{
    QPoint at = requested.topLeft();
    if (requested.right() > bounds.right()) {
        const int before = requested.left() - requested.width();
        at.setX(before >= bounds.left() ? before : std::max(bounds.right() + 1 - requested.width(), bounds.left()));
    }
    if (requested.bottom() > bounds.bottom()) {
        const int above = requested.top() - requested.height();
        at.setY(above >= bounds.top() ? above : fitTop(requested.top(), requested.height(), bounds));
    }
    return QRect(at, requested.size());
}

void keepMenusInWindow(QWidget* window)
{
    if (!window || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    // The window makes its menus when they are first wanted: the keeper sees every
    // menu that opens and takes the window's own.
    QCoreApplication::instance()->installEventFilter(new Keeper(window));
}

} // namespace MenuPlacement

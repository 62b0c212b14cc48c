// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIdentity.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

namespace {

// Rendered from the SVG at build time (:/icons/SIDE.png): the program links no SVG renderer.
constexpr int kIconSides[] = {ZEMBO_ICON_SIDES};
constexpr std::size_t kIconCount = std::size(kIconSides);
static_assert(std::is_sorted(std::begin(kIconSides), std::end(kIconSides)), "sides from small to large");

// The sizes a window offers the window manager (the X11 icon property): title bars, task
// bars and switchers show 16 to 128. Larger ones serve scaled screens when asked for;
// desktops take the installed theme icon by the desktop entry.
constexpr int kWindowIconMaxSide = 128;

QImage decodeSide(std::size_t index)
{
    QImageReader reader(QStringLiteral(":/icons/%1.png").arg(kIconSides[index]), "png");
    // Left to detect, the reader loads every image format plug-in (the SVG one
    // among them) to ask each whether it reads PNG; the built-in reader does.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Decodes a side's PNG only when that size is first asked for: the X11 window takes
// the sizes it is offered, a Wayland window none, a dialog one.
class EmbeddedIconEngine final : public QIconEngine {
public:
    EmbeddedIconEngine() : pixmaps(std::make_shared<std::array<QPixmap, kIconCount>>()) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // A pixmap icon of the one best size scales it and draws the disabled and
        // selected looks as an icon of all the sizes would.
        return QIcon(best(size)).pixmap(size, 1.0, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QIcon(best(rect.size() * ratio)).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = kIconSides[bestIndex(size)];
        QSize actual(side, side);
        // Never larger than asked for.
        if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
        for (int side : kIconSides)
            if (side <= kWindowIconMaxSide) sizes << QSize(side, side);
        return sizes;
    }

    QIconEngine* clone() const override { return new EmbeddedIconEngine(*this); }
    QString key() const override { return QStringLiteral("EmbeddedIconEngine"); }

private:
    // The smallest side that covers the area asked for, else the largest.
    static std::size_t bestIndex(const QSize& size)
    {
        const qint64 area = qint64(size.width()) * size.height();
        for (std::size_t i = 0; i < kIconCount; ++i)
            if (qint64(kIconSides[i]) * kIconSides[i] >= area) return i;
        return kIconCount - 1;
    }

    QPixmap best(const QSize& size)
    {
        const std::size_t index = bestIndex(size);
        QPixmap& pixmap = (*pixmaps)[index];
        if (pixmap.isNull()) pixmap = QPixmap::fromImage(decodeSide(index));
        return pixmap;
    }

    // Shared with clones: each PNG is decoded once.
    std::shared_ptr<std::array<QPixmap, kIconCount>> pixmaps;
};

} // namespace

void applyDesktopIdentity()
{
    // Wayland compositors match the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEMBO_APP_ID));
}

void applyWindowIcon()
{
    if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(QIcon(new EmbeddedIconEngine));
}

EarlyBoxIcon::EarlyBoxIcon() { QCoreApplication::instance()->installEventFilter(this); }

bool EarlyBoxIcon::eventFilter(QObject* watched, QEvent* event)
{
    // By name: this library links no widgets of its own.
    if (event->type() == QEvent::Show && watched->inherits("QDialog")) {
        applyWindowIcon();
        QCoreApplication::instance()->removeEventFilter(this);
    }
    return false;
}

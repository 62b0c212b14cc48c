// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIdentity.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QWidget>

#include <optional>

#include <gtest/gtest.h>

namespace {

QIcon appliedIcon()
{
    applyDesktopIdentity();
    applyWindowIcon();
    return QGuiApplication::windowIcon();
}

// The PNG the build rendered for the theme, read as the program reads it (a reader left
// to guess would load the image plug-ins that the last test looks for).
QImage rendered(int side)
{
    QImageReader reader(QStringLiteral(ZEMBO_ICON_FOLDER "/%1.png").arg(side), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// What the X11 window's icon property is made of: the rendered sides up to 128, unchanged;
// the larger one when a size asks for it.
TEST(AppIdentity, IconOffersTheRenderedSides)
{
    const QIcon icon = appliedIcon();
    const QList<QSize> expected{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
    EXPECT_EQ(icon.availableSizes(), expected);
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(image, rendered(side)) << side;
    }
    EXPECT_EQ(QGuiApplication::desktopFileName(), "com.zemboware.zembocalc");
}

TEST(AppIdentity, OtherSizesComeFromTheNextLargerSide)
{
    const QIcon icon = appliedIcon();
    struct Case {
        QSize asked, expected;
    };
    // clang-format off
    const Case cases[] = {
        {{40, 40}, {40, 40}},   // scaled down from 48
        {{8, 8}, {8, 8}},       // below the smallest
        {{300, 300}, {256, 256}}, // never scaled up
        {{64, 32}, {32, 32}},   // the aspect kept
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(icon.actualSize(c.asked), c.expected) << c.asked.width() << "x" << c.asked.height();
        EXPECT_EQ(icon.pixmap(c.asked, 1.0).size(), c.expected) << c.asked.width() << "x" << c.asked.height();
    }
    const QImage disabled = icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(disabled.size(), QSize(32, 32));
    EXPECT_NE(disabled.convertToFormat(QImage::Format_ARGB32), rendered(32)) << "the disabled look is drawn";
}

// Reading the icon must pull in no SVG renderer: neither the library nor Qt's image
// format plug-ins (the SVG one among them), which a reader left to guess loads.
TEST(AppIdentity, ReadingTheIconLoadsNoImagePlugin)
{
    const QIcon icon = appliedIcon();
    for (const QSize& size : icon.availableSizes()) (void)icon.pixmap(size, 1.0);
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("libQt6Svg"));
    EXPECT_FALSE(mapped.contains("/imageformats/"));
}

// The main window takes the icon after its show; a box that start-up shows before it
// (an error at start) takes it at its own show, before the box is sent to the screen.
TEST(AppIdentity, ABoxShownBeforeTheMainWindowCarriesTheIcon)
{
    QGuiApplication::setWindowIcon(QIcon());
    std::optional<EarlyBoxIcon> early(std::in_place);
    QWidget plain;
    plain.show();
    EXPECT_TRUE(QGuiApplication::windowIcon().isNull()) << "a window that is not a box waits";

    QDialog box;
    QIcon iconAtShow;
    struct Watch : QObject {
        QIcon* seen;
        explicit Watch(QIcon* seen) : seen(seen) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show) *seen = QGuiApplication::windowIcon();
            return false;
        }
    } watch(&iconAtShow);
    box.installEventFilter(&watch);
    box.show();
    EXPECT_EQ(iconAtShow.availableSizes().size(), 7);
    box.hide();

    // Once the main window is up, nothing watches any more.
    early.reset();
    QGuiApplication::setWindowIcon(QIcon());
    QDialog later;
    later.show();
    EXPECT_TRUE(QGuiApplication::windowIcon().isNull());
    applyWindowIcon();
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "packaging/AppIdentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

QIcon renderedIcon()
{
    // Drawn here rather than through Qt's SVG icon plug-in: a plug-in is found only at
    // run time, so no package tool would see that the program needs it.
    QSvgRenderer svg(QStringLiteral(":/icons/zembocalc.svg"));
    QIcon icon;
    if (!svg.isValid())
        return icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

void ApplyDesktopIdentity()
{
    QGuiApplication::setWindowIcon(renderedIcon());
    // Wayland compositors match the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEMBO_APP_ID));
}

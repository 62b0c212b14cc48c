// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: renders the SVG icon into PNGs of the given sides, so that the
// program itself needs no SVG renderer. Usage: ICON.svg OUT_FOLDER SIDE... (writes SIDE.png)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.svg OUT_FOLDER SIDE...\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: not a valid SVG file\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int side = QByteArray(argv[i]).toInt();
        if (side <= 0 || side > 4096) {
            std::fprintf(stderr, "bad side '%s'\n", argv[i]);
            return 2;
        }
        // The format a window's pixmap has: the same pixels as an icon drawn at run time.
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        const QString out = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1.png").arg(side);
        if (!image.save(out, "PNG")) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}

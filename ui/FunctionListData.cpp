// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FunctionListData.h"

#include "engine/FunctionDescriptions.h"

#include <QPainter>
#include <QPen>

namespace {

QPixmap blankGlyph()
{
    QPixmap pixmap(16, 16);
    // A new QPixmap starts with undefined pixels, so without this fill whatever the glyphs leave
    // unpainted would show garbage.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

const std::vector<FunctionListItem>& functionListItems()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<FunctionListItem> items = [] {
        std::vector<FunctionListItem> list;
        for (const MathExpression::ListedFunction& f : MathExpression::listedFunctions()) {
            list.push_back({QString::fromLatin1(f.name.data(), qsizetype(f.name.size())),
                            QString::fromLatin1(f.description.data(), qsizetype(f.description.size())), f.constant});
        }
        return list;
    }();
    return items;
}

QString functionListDescription(const QString& name)
{
    // The first row whose caption matches exactly, case included, decides; an unlisted name falls
    // through to the empty text.
    for (const FunctionListItem& item : functionListItems()) {
        if (item.caption == name) return item.description;
    }
    return {};
}

bool functionListConstant(const QString& name)
{
    for (const FunctionListItem& item : functionListItems()) {
        if (item.caption == name) return item.constant;
    }
    // An unlisted name gets the same answer as a listed function.
    return false;
}

QPixmap pasteFunctionGlyph()
{
    QPixmap pixmap = blankGlyph();
    QPainter p(&pixmap);
    // A sheet with a folded corner and four lines of text.
    const QPolygon sheet({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}});
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    p.setPen(QPen(QColor(0x20, 0x40, 0xA0), 1));
    // The lines stand at y = 6, 8, 10 and 12; the last one ends at x = 9 instead of 11, like the
    // short end of a paragraph.
    for (int y = 6; y <= 12; y += 2) p.drawLine(5, y, y == 12 ? 9 : 11, y);
    return pixmap;
}

QPixmap closeFunctionListGlyph()
{
    QPixmap pixmap = blankGlyph();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xD0, 0x10, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return pixmap;
}

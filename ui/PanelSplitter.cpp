// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PanelSplitter.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

namespace {

constexpr int splitterWidth = 5;

// The box layout that holds the widget, searched through nested layouts.
QBoxLayout* boxHolding(QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (box && box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout* found = boxHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

}  // namespace

QEvent::Type TMASplitter::mouseEnterNotification()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type TMASplitter::mouseLeaveNotification()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TMASplitter::TMASplitter(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(splitterWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setCursor(Qt::SplitHCursor);
}

TMASplitter::~TMASplitter()
{
    delete line_;
}

bool TMASplitter::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && !ShowHint) {
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

void TMASplitter::notifyParent(QEvent::Type type)
{
    if (QWidget* parent = parentWidget()) {
        Notification note(type, this);
        QCoreApplication::sendEvent(parent, &note);
    }
}

void TMASplitter::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    notifyParent(mouseEnterNotification());
    emit OnMouseEnter(this);
}

void TMASplitter::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    notifyParent(mouseLeaveNotification());
    emit OnMouseLeave(this);
}

QWidget* TMASplitter::findControl() const
{
    if (fixedControl_)
        return fixedControl_;
    QWidget* parent = parentWidget();
    auto* self = const_cast<TMASplitter*>(this);
    QBoxLayout* box = parent ? boxHolding(parent->layout(), self) : nullptr;
    if (!box)
        return nullptr;
    for (int i = box->indexOf(self) - 1; i >= 0; --i) {
        if (QWidget* w = box->itemAt(i)->widget(); w && w->isVisibleTo(parent))
            return w;
    }
    return nullptr;
}

void TMASplitter::startSizing(int x)
{
    control_ = findControl();
    if (!control_)
        return;
    downX_ = x;
    // What lies right of the splitter may shrink to MinSize, no further.
    QWidget* parent = parentWidget();
    // The layout's own rectangle is void while a relayout is pending.
    QRect area = parent->contentsRect();
    if (parent->layout())
        area = area.marginsRemoved(parent->layout()->contentsMargins());
    const int rightEdge = area.right() + 1;
    const int rightSpace = rightEdge - (geometry().right() + 1);
    maxSize_ = std::max(control_->width() + rightSpace - MinSize, 0);
    calcSplitSize(x, newSize_, split_);
    drawLine();
}

void TMASplitter::calcSplitSize(int x, int& newSize, int& split) const
{
    split = x - downX_;
    const int wanted = control_->width() + split;
    newSize = wanted;
    if (wanted < MinSize)
        newSize = MinSize;
    else if (wanted > maxSize_)
        newSize = maxSize_;
    split += newSize - wanted;
}

void TMASplitter::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    clicked_ = true;
    startSizing(qRound(e->position().x()));
}

// The second press of a double click starts a drag like any press, but its
// release is no click.
void TMASplitter::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    clicked_ = false;
    emit OnDblClick(this);
    startSizing(qRound(e->position().x()));
}

void TMASplitter::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    if (!(e->buttons() & Qt::LeftButton) || !control_)
        return;
    int newSize = 0;
    int split = 0;
    calcSplitSize(qRound(e->position().x()), newSize, split);
    if (AutoSnap && newSize <= MinSize)
        newSize = 0;
    newSize_ = newSize;
    split_ = split;
    drawLine();
}

void TMASplitter::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const bool click = clicked_ && rect().contains(e->position().toPoint());
    clicked_ = false;
    if (click)
        emit OnClick(this);
    if (control_) {
        updateControlSize();
        stopSizing();
    }
}

void TMASplitter::updateControlSize()
{
    if (newSize_ == oldSize_)
        return;
    control_->setFixedWidth(newSize_);
    emit OnMoved(this);
    oldSize_ = newSize_;
}

void TMASplitter::stopSizing()
{
    if (line_)
        line_->hide();
    control_ = nullptr;
}

void TMASplitter::drawLine()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    if (!line_) {
        line_ = new QWidget(parent);
        line_->setObjectName(QStringLiteral("splitLine"));
        line_->setAttribute(Qt::WA_TransparentForMouseEvents);
        line_->setAutoFillBackground(true);
        QPalette pal = line_->palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        line_->setPalette(pal);
    }
    line_->setGeometry(x() + split_, y(), width(), height());
    line_->show();
    line_->raise();
}

bool TMASplitter::isLineVisible() const
{
    return line_ && line_->isVisible();
}

int TMASplitter::linePosition() const
{
    return line_ ? line_->x() : x();
}

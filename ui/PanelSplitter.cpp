// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PanelSplitter.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

namespace {

// Turns mouse presses, moves and releases on a thin strip into a new width for the neighbouring
// control. A press picks the control and computes its limits, moves only update the pending size
// and slide a marker line, and the release applies the width and ends the drag. control_ ties
// these steps together: while it is null, moves and releases resize nothing. Since the splitter
// stays put during a drag, mouse positions relative to it can be compared with the press position.
constexpr int splitterWidth = 5;

// The box layout that holds the widget, searched through nested layouts.
QBoxLayout* boxHolding(QLayout* layout, QWidget* widget)
{
    if (!layout) return nullptr;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (box && box->indexOf(widget) >= 0) return box;
    for (int i = 0; i < layout->count(); ++i) {
        // Items that hold a widget or spacer give a null layout, which the check at the top turns
        // into "not found".
        if (QBoxLayout* found = boxHolding(layout->itemAt(i)->layout(), widget)) return found;
    }
    return nullptr;
}

} // namespace

QEvent::Type PanelSplitter::mouseEnterNotification()
{
    // Registered once, on the first call, so senders and receivers compare against the same id.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type PanelSplitter::mouseLeaveNotification()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

PanelSplitter::PanelSplitter(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(splitterWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setCursor(Qt::SplitHCursor);
}

// The line is a child of the parent widget, not of the splitter, so it must be deleted here. If
// the parent has already destroyed it, the QPointer is null.
PanelSplitter::~PanelSplitter() { delete line_; }

bool PanelSplitter::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && !showHint) {
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

void PanelSplitter::notifyParent(QEvent::Type type)
{
    if (QWidget* parent = parentWidget()) {
        Notification note(type, this);
        // sendEvent delivers synchronously, so an event on the stack suffices and the parent has
        // handled it before the signal follows.
        QCoreApplication::sendEvent(parent, &note);
    }
}

void PanelSplitter::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    notifyParent(mouseEnterNotification());
    emit mouseEntered(this);
}

void PanelSplitter::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    notifyParent(mouseLeaveNotification());
    emit mouseLeft(this);
}

QWidget* PanelSplitter::findControl() const
{
    if (fixedControl_) return fixedControl_;
    QWidget* parent = parentWidget();
    auto* self = const_cast<PanelSplitter*>(this);
    QBoxLayout* box = parent ? boxHolding(parent->layout(), self) : nullptr;
    if (!box) return nullptr;
    // Walks back from the splitter to the nearest widget not hidden. A control snapped to width 0
    // is still found, so it can be dragged open again.
    for (int i = box->indexOf(self) - 1; i >= 0; --i) {
        if (QWidget* w = box->itemAt(i)->widget(); w && w->isVisibleTo(parent)) return w;
    }
    return nullptr;
}

void PanelSplitter::startSizing(int x)
{
    control_ = findControl();
    if (!control_) return;
    downX_ = x;
    // What lies right of the splitter may shrink to minSize, no further.
    QWidget* parent = parentWidget();
    // The layout's own rectangle is void while a relayout is pending.
    QRect area = parent->contentsRect();
    if (parent->layout()) area = area.marginsRemoved(parent->layout()->contentsMargins());
    // QRect::right() is the last pixel inside, hence the + 1.
    const int rightEdge = area.right() + 1;
    const int rightSpace = rightEdge - (geometry().right() + 1);
    // With a control 200 wide, 300 pixels to the right and minSize 30, the limit is 470.
    maxSize_ = std::max(control_->width() + rightSpace - minSize, 0);
    calcSplitSize(x, newSize_, split_);
    drawLine();
}

void PanelSplitter::calcSplitSize(int x, int& newSize, int& splitter) const
{
    splitter = x - downX_;
    const int wanted = control_->width() + splitter;
    newSize = wanted;
    if (wanted < minSize) newSize = minSize;
    else if (wanted > maxSize_) newSize = maxSize_;
    // Shifts the line by the amount the size was clamped. For a control 200 wide dragged 200 left,
    // wanted is 0, newSize 30 and splitter -170, so the line stops at the minimum.
    splitter += newSize - wanted;
}

void PanelSplitter::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton) return;
    clicked_ = true;
    startSizing(qRound(e->position().x()));
}

// The second press of a double click starts a drag like any press, but its
// release is no click.
void PanelSplitter::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    clicked_ = false;
    emit doubleClicked(this);
    startSizing(qRound(e->position().x()));
}

void PanelSplitter::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    if (!(e->buttons() & Qt::LeftButton) || !control_) return;
    int newSize = 0;
    int splitter = 0;
    calcSplitSize(qRound(e->position().x()), newSize, splitter);
    // Only the size snaps to 0; split_ keeps the line at the minimum position.
    if (autoSnap && newSize <= minSize) newSize = 0;
    newSize_ = newSize;
    split_ = splitter;
    drawLine();
}

void PanelSplitter::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const bool click = clicked_ && rect().contains(e->position().toPoint());
    clicked_ = false;
    if (click) emit clicked(this);
    // Tested after clicked is raised, because a slot may have destroyed the control, which clears
    // the QPointer.
    if (control_) {
        updateControlSize();
        stopSizing();
    }
}

void PanelSplitter::updateControlSize()
{
    // oldSize_ starts at -1, so the first release applies the width and raises moved even without
    // any movement.
    if (newSize_ == oldSize_) return;
    control_->setFixedWidth(newSize_);
    emit moved(this);
    oldSize_ = newSize_;
}

void PanelSplitter::stopSizing()
{
    if (line_) line_->hide();
    control_ = nullptr;
}

void PanelSplitter::drawLine()
{
    QWidget* parent = parentWidget();
    if (!parent) return;
    if (!line_) {
        line_ = new QWidget(parent);
        line_->setObjectName(QStringLiteral("splitLine"));
        line_->setAttribute(Qt::WA_TransparentForMouseEvents);
        line_->setAutoFillBackground(true);
        QPalette pal = line_->palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        line_->setPalette(pal);
    }
    // The line is the splitter's sibling, so both use the parent's coordinates.
    line_->setGeometry(x() + split_, y(), width(), height());
    line_->show();
    line_->raise();
}

bool PanelSplitter::isLineVisible() const { return line_ && line_->isVisible(); }

// Before the first drag there is no line and the splitter's own position is returned; afterwards
// the hidden line keeps its last one.
int PanelSplitter::linePosition() const { return line_ ? line_->x() : x(); }

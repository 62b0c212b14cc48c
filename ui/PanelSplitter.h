// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

// A 5-pixel vertical splitter that resizes the widget on its left (its
// "control"), the way a classic form splitter does: while the button is down
// only a line marks the new edge; the width is applied on release, never below
// MinSize, a drag to MinSize or less snaps the control shut (width 0) and the
// widget on the right keeps at least MinSize pixels.
//
// The width applied on release is the one worked out at the press, updated by
// the moves in between; OnMoved is raised whenever it differs from the last
// width the splitter applied itself. OnClick comes before that, on a release
// over the splitter that ends a single click.
class TMASplitter : public QWidget {
    Q_OBJECT
public:
    // Sent to the parent widget (with the splitter as source) before
    // OnMouseEnter / OnMouseLeave are raised.
    class Notification : public QEvent {
    public:
        Notification(Type type, TMASplitter* source) : QEvent(type), splitter(source) {}
        TMASplitter* splitter;
    };
    static QEvent::Type mouseEnterNotification();
    static QEvent::Type mouseLeaveNotification();

    explicit TMASplitter(QWidget* parent = nullptr);
    ~TMASplitter() override;

    // The widget this splitter resizes; by default the widget before it in the
    // parent's layout, looked up at each press.
    void setControl(QWidget* control) { fixedControl_ = control; }

    int MinSize = 30;
    bool AutoSnap = true;
    bool ShowHint = false;
    QString Hint() const { return toolTip(); }
    void setHint(const QString& hint) { setToolTip(hint); }

    // The drag line, for callers that need to know whether a drag is under way.
    bool isLineVisible() const;
    int linePosition() const;

signals:
    void OnClick(QObject* sender);
    void OnDblClick(QObject* sender);
    void OnMoved(QObject* sender);
    void OnMouseEnter(QObject* sender);
    void OnMouseLeave(QObject* sender);

protected:
    bool event(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QWidget* findControl() const;
    void startSizing(int x);
    void calcSplitSize(int x, int& newSize, int& split) const;
    void updateControlSize();
    void stopSizing();
    void drawLine();
    void notifyParent(QEvent::Type type);

    QPointer<QWidget> fixedControl_;
    QPointer<QWidget> control_;   // set only while the button is down
    QPointer<QWidget> line_;
    bool clicked_ = false;
    int downX_ = 0;
    int maxSize_ = 0;
    int newSize_ = 0;
    int split_ = 0;
    int oldSize_ = -1;
};

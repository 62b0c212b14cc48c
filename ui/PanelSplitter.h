// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

// A 5-pixel vertical splitter that resizes the widget on its left (its
// "control"), the way a classic form splitter does: while the button is down
// only a line marks the new edge; the width is applied on release, never below
// minSize, a drag to minSize or less snaps the control shut (width 0) and the
// widget on the right keeps at least minSize pixels.
//
// The width applied on release is the one worked out at the press, updated by
// the moves in between; moved is raised whenever it differs from the last
// width the splitter applied itself. clicked comes before that, on a release
// over the splitter that ends a single click.
class PanelSplitter : public QWidget {
    Q_OBJECT
public:
    // Sent to the parent widget (with the splitter as source) before
    // mouseEntered / mouseLeft are raised.
    class Notification : public QEvent {
    public:
        Notification(Type type, PanelSplitter* source) : QEvent(type), splitter(source) {}
        PanelSplitter* splitter;
    };
    static QEvent::Type mouseEnterNotification();
    static QEvent::Type mouseLeaveNotification();

    explicit PanelSplitter(QWidget* parent = nullptr);
    ~PanelSplitter() override;

    // The widget this splitter resizes; by default the widget before it in the
    // parent's layout, looked up at each press.
    void setControl(QWidget* control) { fixedControl_ = control; }

    int minSize = 30;
    bool autoSnap = true;
    bool showHint = false;
    QString hint() const { return toolTip(); }
    void setHint(const QString& hint) { setToolTip(hint); }

    // The drag line, for callers that need to know whether a drag is under way.
    bool isLineVisible() const;
    int linePosition() const;

signals:
    void clicked(QObject* sender);
    void doubleClicked(QObject* sender);
    void moved(QObject* sender);
    void mouseEntered(QObject* sender);
    void mouseLeft(QObject* sender);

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
    void calcSplitSize(int x, int& newSize, int& splitter) const;
    void updateControlSize();
    void stopSizing();
    void drawLine();
    void notifyParent(QEvent::Type type);

    QPointer<QWidget> fixedControl_;
    QPointer<QWidget> control_; // set only while the button is down
    QPointer<QWidget> line_;
    bool clicked_ = false;
    int downX_ = 0;
    int maxSize_ = 0;
    int newSize_ = 0;
    int split_ = 0;
    int oldSize_ = -1;
};

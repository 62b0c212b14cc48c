// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PanelSplitter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure output for the event logs.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A 400-pixel window as the main window lays it out: a row of a panel of 100
// pixels, the splitter and a pad taking the rest, above a bar.
struct Row : QWidget {
    QWidget* panel;
    PanelSplitter* splitter;
    QWidget* pad;
    QStringList log;

    Row()
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* layout = new QHBoxLayout;
        column->addLayout(layout, 1);
        auto* bar = new QWidget;
        bar->setFixedHeight(19);
        column->addWidget(bar);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        panel = new QWidget;
        panel->setFixedWidth(100);
        splitter = new PanelSplitter;
        pad = new QWidget;
        // The panel and the splitter have set widths, so the pad takes what is left: 400 - 100 - 5
        // = 295 pixels at the start.
        pad->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(panel);
        layout->addWidget(splitter);
        layout->addWidget(pad);
        resize(400, 200);
        show();
        // The layout has to settle before the signals are connected, so the log starts empty and
        // positions can be relied on.
        QApplication::processEvents();
        QObject::connect(splitter, &PanelSplitter::clicked, this, [this] { log << "click"; });
        QObject::connect(splitter, &PanelSplitter::doubleClicked, this, [this] { log << "dblclick"; });
        QObject::connect(splitter, &PanelSplitter::moved, this,
                         [this] { log << QStringLiteral("moved %1").arg(panel->width()); });
        QObject::connect(splitter, &PanelSplitter::mouseEntered, this, [this] { log << "enter"; });
        QObject::connect(splitter, &PanelSplitter::mouseLeft, this, [this] { log << "leave"; });
    }

    bool event(QEvent* e) override
    {
        // The splitter announces the mouse to its parent through event types of its own. They
        // share one log with the signals, which makes their order testable.
        if (e->type() == PanelSplitter::mouseEnterNotification()) log << "parent told: enter";
        else if (e->type() == PanelSplitter::mouseLeaveNotification()) log << "parent told: leave";
        return QWidget::event(e);
    }

    void send(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // Sent straight to the splitter without a hit test, so x may lie far outside its 5 pixels,
        // as it does for a widget that holds the mouse during a drag.
        const QPointF local(x, 10);
        QMouseEvent e(type, local, splitter->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(splitter, &e);
    }
    void press(int x) { send(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton); }
    void doublePress(int x) { send(QEvent::MouseButtonDblClick, x, Qt::LeftButton, Qt::LeftButton); }
    // A move names no button of its own; the held buttons alone tell that a drag is under way.
    void moveHeld(int x) { send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton); }
    void release(int x) { send(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton); }
    void click(int x = 2)
    {
        press(x);
        release(x);
    }
    // x in splitter coordinates; the press is 2 pixels into the splitter.
    void drag(int dx)
    {
        press(2);
        // Two moves, so the line is carried along before it reaches its end. For dx = 50 the
        // positions are 2, 27 and 52, and the panel goes from 100 to 150.
        moveHeld(2 + dx / 2);
        moveHeld(2 + dx);
        release(2 + dx);
        // Lets the layout move the splitter and the pad, so that the next drag starts from the new
        // position.
        QApplication::processEvents();
    }
};

} // namespace

TEST(PanelSplitter, IsFivePixelsWide)
{
    Row row;
    EXPECT_EQ(row.splitter->width(), 5);
    EXPECT_EQ(row.splitter->x(), 100);
}

TEST(PanelSplitter, DragDrawsALineAndAppliesTheWidthOnRelease)
{
    Row row;
    row.press(2);
    EXPECT_TRUE(row.splitter->isLineVisible());
    row.moveHeld(52);
    EXPECT_EQ(row.panel->width(), 100) << "only the line moves while the button is down";
    // The panel's 100 pixels plus the 50 the mouse has moved since the press.
    EXPECT_EQ(row.splitter->linePosition(), 150);
    row.release(52);
    EXPECT_FALSE(row.splitter->isLineVisible());
    EXPECT_EQ(row.panel->width(), 150);
    EXPECT_EQ(row.log, QStringList({"moved 150"}));
}

TEST(PanelSplitter, DragLimits)
{
    struct Case {
        int dx;
        int width;
    };
    // A width of 30 or less closes the panel, so 100 - 70 gives 0 and 100 - 69 stays at 31. At the
    // other end the splitter's 5 and the pad's 30 leave 400 - 35 = 365.
    const Case cases[] = {
        {50, 150}, {-80, 0},    // to 20: snapped shut
        {-70, 0},               // to exactly 30
        {-69, 31}, {1000, 365}, // the pad keeps 30 of the 400 pixels
    };
    for (const Case& c : cases) {
        // A new window per case, since each distance counts from a panel of 100 pixels.
        Row row;
        row.drag(c.dx);
        EXPECT_EQ(row.panel->width(), c.width) << c.dx;
        EXPECT_LE(row.panel->width() + 5 + 30, 400);
    }
}

TEST(PanelSplitter, ThePadKeepsThirtyPixels)
{
    Row row;
    row.drag(1000);
    EXPECT_EQ(row.pad->width(), 30);
}

TEST(PanelSplitter, SnappedControlCanBeDraggedOpenAgain)
{
    Row row;
    row.drag(-80);
    ASSERT_EQ(row.panel->width(), 0);
    // Closed, the panel leaves the splitter at the window's left edge, still there to be grabbed;
    // the next drag counts from 0.
    ASSERT_EQ(row.splitter->x(), 0);
    row.drag(120);
    EXPECT_EQ(row.panel->width(), 120);
}

TEST(PanelSplitter, ClickComesBeforeTheMoveReport)
{
    Row row;
    row.click();
    // A fresh splitter has applied no width yet, so the press width counts as a move.
    EXPECT_EQ(row.log, QStringList({"click", "moved 100"}));
    // The first click has made 100 the last applied width, which is what the second one is
    // compared with.
    row.log.clear();
    row.click();
    EXPECT_EQ(row.log, QStringList({"click"})) << "same width as last applied: no move report";
}

TEST(PanelSplitter, ReleaseAppliesTheWidthWorkedOutAtThePress)
{
    Row row;
    row.drag(50);
    // A click handler that collapses the panel: the release then applies the
    // press width (150), which equals the last applied width, so no move.
    QObject::connect(row.splitter, &PanelSplitter::clicked, &row, [&row] { row.panel->setFixedWidth(1); });
    row.log.clear();
    row.click();
    QApplication::processEvents();
    // The handler's width survives because a release that finds nothing changed leaves the panel
    // alone.
    EXPECT_EQ(row.panel->width(), 1);
    EXPECT_EQ(row.log, QStringList({"click"}));
    // Pressed at width 1 the splitter works out its minimum, 30, and applies it.
    row.log.clear();
    row.click();
    EXPECT_EQ(row.log, QStringList({"click", "moved 30"}));
}

TEST(PanelSplitter, DragEndingOutsideIsNoClick)
{
    Row row;
    // The release comes at x = 52, well past the splitter's right edge, so press and release do
    // not add up to a click.
    row.drag(50);
    EXPECT_FALSE(row.log.contains("click"));
}

TEST(PanelSplitter, DoubleClickIsNoClick)
{
    Row row;
    // A double click follows a complete first click, as in Qt's event order. That click also makes
    // 100 the last applied width, so the later release has no move to report.
    row.click();
    row.log.clear();
    row.doublePress(2);
    row.release(2);
    EXPECT_EQ(row.log, QStringList({"dblclick"}));
}

TEST(PanelSplitter, OtherButtonsDoNothing)
{
    Row row;
    row.send(QEvent::MouseButtonPress, 2, Qt::RightButton, Qt::RightButton);
    // 58 pixels would be enough to change the width if the right button could start a drag.
    row.send(QEvent::MouseMove, 60, Qt::NoButton, Qt::RightButton);
    row.send(QEvent::MouseButtonRelease, 60, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(row.panel->width(), 100);
    EXPECT_TRUE(row.log.isEmpty());
}

TEST(PanelSplitter, ParentIsToldBeforeEnterAndLeave)
{
    Row row;
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), row.splitter->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(row.splitter, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row.splitter, &leave);
    // No event loop runs between the sends, so the parent's entries can only come first if it is
    // told directly and before the signal goes out.
    EXPECT_EQ(row.log, QStringList({"parent told: enter", "enter", "parent told: leave", "leave"}));
}

TEST(PanelSplitter, HintShownOnlyWhenSwitchedOn)
{
    Row row;
    row.splitter->setHint(QStringLiteral("click to collapse / expand"));
    EXPECT_EQ(row.splitter->toolTip(), QStringLiteral("click to collapse / expand"));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), row.splitter->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(row.splitter, &help);
    // Setting the text does not switch the hint on. Qt events start out accepted, so the cleared
    // flag shows that the request was turned down.
    EXPECT_FALSE(help.isAccepted());
}

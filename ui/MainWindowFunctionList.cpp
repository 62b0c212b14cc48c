// SPDX-License-Identifier: GPL-3.0-or-later
// The function list panel: the list, its two buttons, the collapse toggle and
// the paste into the pad.
#include "ui/MainWindow.h"

#include "platform/HandlerGuard.h"
#include "ui/FunctionListData.h"
#include "ui/FunctionListView.h"
#include "ui/PanelSplitter.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// createFunctionList stores each item's description under this role, and onFunctionListMouseMove
// reads it back for the status bar; both must use the same role.
constexpr int descriptionRole = Qt::UserRole;
// Stands in for a remembered open width below 10, which would reopen the panel as a sliver.
constexpr int defaultPanelWidth = 100;
constexpr int functionListPointSize = 8;
// Lower bound of the room kept for the pad; the pad's own minimumSizeHint replaces it when that is
// wider.
constexpr int padMinimumWidth = 30;

// The captions name what the next toggle will do, so an open panel goes with hideCaption.
constexpr QLatin1StringView showCaption("show function list");
constexpr QLatin1StringView hideCaption("hide function list");

// Watches one object's events; returning true swallows the event.
class EventHook : public QObject {
public:
    // The watched object becomes the parent and deletes the hook with itself, which is why callers
    // can drop the pointer that new returns. The callback runs before the watched object handles
    // the event.
    EventHook(QObject* watched, std::function<bool(QEvent*)> onEvent) : QObject(watched), onEvent_(std::move(onEvent))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return onEvent_(event); }

private:
    std::function<bool(QEvent*)> onEvent_;
};

QToolButton* speedButton(QWidget* parent, const QString& name, const QString& hint, const QPixmap& glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(20, 20);
    button->setIconSize(QSize(16, 16));
    button->setIcon(QIcon(glyph));
    button->setToolTip(hint);
    // A click leaves the focus in the pad or the list, as a speed button does; Tab
    // reaches it, and Space presses it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// Needs functionPanel with its layout, the splitter and the pad's colors in place beforehand. The
// list must be built before the actions, hooks and font that refer to it.
void MainWindow::createFunctionList()
{
    widgets.functionPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    widgets.functionPanel->setLineWidth(1);
    // The cast is unchecked: the panel must already carry a QVBoxLayout.
    auto* panelLayout = static_cast<QVBoxLayout*>(widgets.functionPanel->layout());
    panelLayout->setContentsMargins(1, 1, 1, 1);

    widgets.functionListArea = new QWidget(widgets.functionPanel);
    widgets.functionListArea->setObjectName(QStringLiteral("functionListArea"));
    auto* listLayout = new QVBoxLayout(widgets.functionListArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    widgets.functionList = new FunctionListView(widgets.functionListArea);
    widgets.functionList->setObjectName(QStringLiteral("functionList"));
    widgets.functionList->setFrameShape(QFrame::NoFrame);
    widgets.functionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt reports moves only while a button is held, and the description would
    // not follow the pointer.
    widgets.functionList->setMouseTracking(true);
    listLayout->addWidget(widgets.functionList);
    for (const FunctionListItem& entry : functionListItems()) {
        // Constructing the item with the list as parent appends it there and hands over ownership.
        auto* item = new QTreeWidgetItem(widgets.functionList, {entry.caption});
        item->setData(0, descriptionRole, entry.description);
    }

    widgets.functionButtonBar = new QWidget(widgets.functionPanel);
    widgets.functionButtonBar->setObjectName(QStringLiteral("functionButtonBar"));
    widgets.functionButtonBar->setFixedHeight(20);
    widgets.pasteFunctionButton = speedButton(widgets.functionButtonBar, QStringLiteral("pasteFunctionButton"),
                                              QStringLiteral("paste function"), pasteFunctionGlyph());
    widgets.hideFunctionListButton = speedButton(widgets.functionButtonBar, QStringLiteral("hideFunctionListButton"),
                                                 QStringLiteral("close function list"), closeFunctionListGlyph());
    // Both buttons keep to the right edge, 3 pixels apart.
    auto* buttons = new QHBoxLayout(widgets.functionButtonBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(3);
    buttons->addStretch(1);
    buttons->addWidget(widgets.pasteFunctionButton);
    buttons->addWidget(widgets.hideFunctionListButton);

    // The stretch of 1 gives the list the height that the fixed bar below leaves over.
    panelLayout->addWidget(widgets.functionListArea, 1);
    panelLayout->addWidget(widgets.functionButtonBar);

    commands.pasteFunction = new QAction(QStringLiteral("Paste"), widgets.functionList);
    commands.pasteFunction->setObjectName(QStringLiteral("pasteFunctionAction"));
    widgets.functionList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widgets.functionList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu pointer is used on the next line, so this call has to come first.
        makeMenus();
        // A scroll area reports the menu position in viewport coordinates; mapping from the list
        // itself would be off by its frame or header.
        menus.functionList->popup(widgets.functionList->viewport()->mapToGlobal(at));
    });

    widgets.splitter->setHint(QStringLiteral("click to collapse / expand"));
    widgets.splitter->showHint = true;
    widgets.splitter->setControl(widgets.functionPanel);

    // Adapts a handler that takes a QObject* to a signal and runs it under the guard. The window
    // itself is passed as the sender, so a handler can't learn from its argument which control was
    // used.
    auto guarded = [this](auto handler) {
        return [this, handler] { platform::runGuarded(this, [&] { (this->*handler)(this); }); };
    };
    connect(commands.pasteFunction, &QAction::triggered, this, guarded(&MainWindow::onPasteFunctionAction));
    connect(widgets.pasteFunctionButton, &QToolButton::clicked, this, guarded(&MainWindow::onPasteFunctionButton));
    connect(widgets.hideFunctionListButton, &QToolButton::clicked, this, guarded(&MainWindow::onHideFunctionList));
    connect(widgets.splitter, &PanelSplitter::clicked, this, guarded(&MainWindow::onSplitterClick));
    connect(widgets.splitter, &PanelSplitter::moved, this, guarded(&MainWindow::onSplitterMoved));

    // Mouse events of a scroll area arrive at its viewport, so the hook sits there, and its
    // coordinates are the ones itemAt expects. Returning false lets the list go on to select and
    // scroll.
    new EventHook(widgets.functionList->viewport(), [this](QEvent* event) {
        if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            const QPoint at = move->position().toPoint();
            platform::runGuarded(
                this, [&] { onFunctionListMouseMove(widgets.functionList, move->modifiers(), at.x(), at.y()); });
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // The first press of the double click has selected the item under the pointer.
            platform::runGuarded(this, [&] { pasteSelectedFunction(widgets.functionList); });
        }
        return false;
    });
    // A collapsed panel's list and buttons take no keyboard focus.
    new EventHook(widgets.functionPanel, [this](QEvent* event) {
        if (event->type() == QEvent::Resize) {
            // Collapsed means a width of 1, not 0, hence the test against 1, here as in the toggle
            // and the caption update. Watching Resize covers drags as well as toggles.
            const bool open = widgets.functionPanel->width() > 1;
            widgets.functionListArea->setVisible(open);
            widgets.functionButtonBar->setVisible(open);
        }
        return false;
    });
    // Enter pastes the selected function as a double click does.
    new EventHook(widgets.functionList, [this](QEvent* event) {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        platform::runGuarded(this, [&] { pasteSelectedFunction(widgets.functionList); });
        // Swallowed so that the list does not act on the same Enter too; other keys, such as the
        // arrows, pass through above.
        return true;
    });

    windowState.functionPanelOpenWidth = widgets.functionPanel->width();
    applyFunctionListFont(padDesignFont);
}

// Run after createFunctionList, which makes both the list and the action. The action is the one
// connected there, so choosing it ends in pasteSelectedFunction.
void MainWindow::createFunctionPopupMenu()
{
    menus.functionList = new QMenu(widgets.functionList);
    menus.functionList->setObjectName(QStringLiteral("functionListMenu"));
    menus.functionList->addAction(commands.pasteFunction);
}

void MainWindow::setFunctionPanelWidth(int width)
{
    // A stored or remembered width beyond the window would push the pad out and
    // force the window wider than any screen: the pad keeps its room, as in a drag.
    const int padWidth = std::max(padMinimumWidth, widgets.pad->minimumSizeHint().width());
    // With a window of 400, a splitter of 5 and a pad needing 60, the room is 335, and a request
    // for 500 gives 335. In a window of 50 the difference is -15, and the floor of 1 keeps the
    // upper limit of the clamp from falling below its lower one.
    const int room = std::max(this->width() - widgets.splitter->width() - padWidth, 1);
    widgets.functionPanel->setFixedWidth(std::clamp(width, 0, room));
}

// Takes the state from the panel's actual width, so it belongs after a width change that did not
// go through the toggle.
void MainWindow::updateFunctionListCaption()
{
    windowState.functionPanelOpen = widgets.functionPanel->width() > 1;
    commands.toggleFunctionList->setText(windowState.functionPanelOpen ? hideCaption : showCaption);
}

// Takes all but the size from the given font and refreshes the list's colors as well. That is why
// applyPadColors can hand the list its own font back just to recolor it.
void MainWindow::applyFunctionListFont(const QFont& font)
{
    QFont listFont = font;
    listFont.setPointSize(functionListPointSize);
    widgets.functionList->setFont(listFont);
    QPalette palette = widgets.functionList->palette();
    palette.setColor(QPalette::Text, windowState.colors.text);
    palette.setColor(QPalette::Base, windowState.colors.pad);
    widgets.functionList->setPalette(palette);
}

void MainWindow::applyPadColors()
{
    QPalette palette = widgets.pad->palette();
    palette.setColor(QPalette::Base, windowState.colors.pad);
    palette.setColor(QPalette::Text, windowState.colors.text);
    widgets.pad->setPalette(palette);
    widgets.pad->setInsertionAttributes(windowState.colors.text, true);
    widgets.pad->setTypedAttributes(windowState.colors.text, true);
    applyFunctionListFont(widgets.functionList->font());
}

// The actual width decides the direction, and the argument is ignored. A panel at 140 is
// remembered as 140 and shrinks to 1; the next call brings back 140, or less if the window has
// become too narrow.
void MainWindow::onToggleFunctionList(QObject*)
{
    if (widgets.functionPanel->width() > 1) {
        // Must be saved before the panel shrinks, or 1 would be remembered as the open width.
        windowState.functionPanelOpenWidth = widgets.functionPanel->width();
        setFunctionPanelWidth(1);
        windowState.functionPanelOpen = false;
        commands.toggleFunctionList->setText(showCaption);
    } else {
        if (windowState.functionPanelOpenWidth < 10) windowState.functionPanelOpenWidth = defaultPanelWidth;
        setFunctionPanelWidth(windowState.functionPanelOpenWidth);
        windowState.functionPanelOpen = true;
        commands.toggleFunctionList->setText(hideCaption);
    }
}

// The button is hidden while the panel is collapsed, so a click on it finds the panel open and the
// toggle closes it.
void MainWindow::onHideFunctionList(QObject*) { onToggleFunctionList(widgets.hideFunctionListButton); }

void MainWindow::onSplitterClick(QObject*)
{
    onToggleFunctionList(widgets.splitter);
    // Marks the toggle as just done, for onSplitterMoved to check.
    splitterClickPending = 1;
    // The splitter reports the move of this click, if any, before the event loop
    // runs again; a mark left beyond that would undo the user's next drag.
    QTimer::singleShot(0, this, [this] { splitterClickPending = 0; });
}

void MainWindow::onSplitterMoved(QObject*)
{
    // The release of a click applies the width from before the toggle: put the
    // toggled state back. An ordinary drag keeps what the user gave the panel.
    if (splitterClickPending != 1) return;
    // Say a click collapsed a panel of 140 and the release then set it to 140 again:
    // functionPanelOpen is already false, so the width goes back to 1. The flag is used because
    // the width can no longer be relied on here.
    if (!windowState.functionPanelOpen) {
        setFunctionPanelWidth(1);
    } else {
        if (windowState.functionPanelOpenWidth < 10) windowState.functionPanelOpenWidth = defaultPanelWidth;
        setFunctionPanelWidth(windowState.functionPanelOpenWidth);
    }
    // Used up by one move, so that a further one counts as a drag.
    splitterClickPending = 0;
}

// The button, the menu action, the double click and Enter all end here. With nothing selected,
// nothing is pasted.
void MainWindow::pasteSelectedFunction(QObject*)
{
    const QList<QTreeWidgetItem*> selected = widgets.functionList->selectedItems();
    if (!selected.isEmpty()) pasteFunction(selected.first()->text(0));
}

void MainWindow::onPasteFunctionButton(QObject*) { pasteSelectedFunction(widgets.pasteFunctionButton); }

void MainWindow::onPasteFunctionAction(QObject*) { pasteSelectedFunction(commands.pasteFunction); }

void MainWindow::onFunctionListMouseMove(QObject*, Qt::KeyboardModifiers, int x, int y)
{
    // Over empty space itemAt gives null, and the status bar keeps the last description.
    if (const QTreeWidgetItem* item = widgets.functionList->itemAt(x, y))
        widgets.statusBar->setPanelText(item->data(0, descriptionRole).toString());
}

// Pasting sin inserts a colored sin and then () in the text color, leaving the caret after the
// parentheses, whereas insertCompletion puts it between them. Pasting pi inserts the name alone.
// Selected text in the pad is replaced.
void MainWindow::pasteFunction(const QString& name)
{
    QTextCursor cursor = widgets.pad->textCursor();
    QTextCharFormat format = widgets.pad->currentCharFormat();
    format.setFontWeight(QFont::Bold);
    // One edit, so a single undo takes the whole paste back.
    cursor.beginEditBlock();
    format.setForeground(windowState.colors.functionName);
    cursor.insertText(name, format);
    format.setForeground(windowState.colors.text);
    // pi and ans stand for numbers: nothing to apply them to.
    if (!functionListConstant(name)) cursor.insertText(QStringLiteral("()"), format);
    cursor.endEditBlock();
    // textCursor returned a copy, so the pad's caret moves only when the copy is set back.
    widgets.pad->setTextCursor(cursor);
    // Set after the caret, whose move can change the current format. Text typed next then takes
    // the text color instead of the function name's, though it stays bold.
    widgets.pad->setCurrentCharFormat(format);
    widgets.pad->scrollCaret();
}

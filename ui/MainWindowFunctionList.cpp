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

constexpr int descriptionRole = Qt::UserRole;
constexpr int defaultPanelWidth = 100;
constexpr int functionListPointSize = 8;
constexpr int padMinimumWidth = 30;

constexpr QLatin1StringView showCaption("show function list");
constexpr QLatin1StringView hideCaption("hide function list");

// Watches one object's events; returning true swallows the event.
class EventHook : public QObject {
public:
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

void MainWindow::createFunctionList()
{
    functionPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    functionPanel->setLineWidth(1);
    auto* panelLayout = static_cast<QVBoxLayout*>(functionPanel->layout());
    panelLayout->setContentsMargins(1, 1, 1, 1);

    functionListArea = new QWidget(functionPanel);
    functionListArea->setObjectName(QStringLiteral("functionListArea"));
    auto* listLayout = new QVBoxLayout(functionListArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    functionList = new FunctionListView(functionListArea);
    functionList->setObjectName(QStringLiteral("functionList"));
    functionList->setFrameShape(QFrame::NoFrame);
    functionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    functionList->setMouseTracking(true);
    listLayout->addWidget(functionList);
    for (const FunctionListItem& entry : functionListItems()) {
        auto* item = new QTreeWidgetItem(functionList, {entry.caption});
        item->setData(0, descriptionRole, entry.description);
    }

    functionButtonBar = new QWidget(functionPanel);
    functionButtonBar->setObjectName(QStringLiteral("functionButtonBar"));
    functionButtonBar->setFixedHeight(20);
    pasteFunctionButton = speedButton(functionButtonBar, QStringLiteral("pasteFunctionButton"),
                                      QStringLiteral("paste function"), pasteFunctionGlyph());
    hideFunctionListButton = speedButton(functionButtonBar, QStringLiteral("hideFunctionListButton"),
                                         QStringLiteral("close function list"), closeFunctionListGlyph());
    // Both buttons keep to the right edge, 3 pixels apart.
    auto* buttons = new QHBoxLayout(functionButtonBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(3);
    buttons->addStretch(1);
    buttons->addWidget(pasteFunctionButton);
    buttons->addWidget(hideFunctionListButton);

    panelLayout->addWidget(functionListArea, 1);
    panelLayout->addWidget(functionButtonBar);

    pasteFunctionAction = new QAction(QStringLiteral("Paste"), functionList);
    pasteFunctionAction->setObjectName(QStringLiteral("pasteFunctionAction"));
    functionList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(functionList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        makeMenus();
        functionListMenu->popup(functionList->viewport()->mapToGlobal(at));
    });

    splitter->setHint(QStringLiteral("click to collapse / expand"));
    splitter->showHint = true;
    splitter->setControl(functionPanel);

    auto guarded = [this](auto handler) {
        return [this, handler] { platform::RunGuarded(this, [&] { (this->*handler)(this); }); };
    };
    connect(pasteFunctionAction, &QAction::triggered, this, guarded(&MainWindow::onPasteFunctionAction));
    connect(pasteFunctionButton, &QToolButton::clicked, this, guarded(&MainWindow::onPasteFunctionButton));
    connect(hideFunctionListButton, &QToolButton::clicked, this, guarded(&MainWindow::onHideFunctionList));
    connect(splitter, &PanelSplitter::clicked, this, guarded(&MainWindow::onSplitterClick));
    connect(splitter, &PanelSplitter::moved, this, guarded(&MainWindow::onSplitterMoved));

    new EventHook(functionList->viewport(), [this](QEvent* event) {
        if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            const QPoint at = move->position().toPoint();
            platform::RunGuarded(this,
                                 [&] { onFunctionListMouseMove(functionList, move->modifiers(), at.x(), at.y()); });
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // The first press of the double click has selected the item under the pointer.
            platform::RunGuarded(this, [&] { pasteSelectedFunction(functionList); });
        }
        return false;
    });
    // A collapsed panel's list and buttons take no keyboard focus.
    new EventHook(functionPanel, [this](QEvent* event) {
        if (event->type() == QEvent::Resize) {
            const bool open = functionPanel->width() > 1;
            functionListArea->setVisible(open);
            functionButtonBar->setVisible(open);
        }
        return false;
    });
    // Enter pastes the selected function as a double click does.
    new EventHook(functionList, [this](QEvent* event) {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        platform::RunGuarded(this, [&] { pasteSelectedFunction(functionList); });
        return true;
    });

    functionPanelOpenWidth = functionPanel->width();
    applyFunctionListFont(padDesignFont);
}

void MainWindow::createFunctionPopupMenu()
{
    functionListMenu = new QMenu(functionList);
    functionListMenu->setObjectName(QStringLiteral("functionListMenu"));
    functionListMenu->addAction(pasteFunctionAction);
}

void MainWindow::setFunctionPanelWidth(int width)
{
    // A stored or remembered width beyond the window would push the pad out and
    // force the window wider than any screen: the pad keeps its room, as in a drag.
    const int padWidth = std::max(padMinimumWidth, pad->minimumSizeHint().width());
    const int room = std::max(this->width() - splitter->width() - padWidth, 1);
    functionPanel->setFixedWidth(std::clamp(width, 0, room));
}

void MainWindow::updateFunctionListCaption()
{
    toggleFunctionListAction->setText(functionPanel->width() > 1 ? hideCaption : showCaption);
}

void MainWindow::applyFunctionListFont(const QFont& font)
{
    QFont listFont = font;
    listFont.setPointSize(functionListPointSize);
    functionList->setFont(listFont);
    QPalette palette = functionList->palette();
    palette.setColor(QPalette::Text, platform::ToQColor(textColor));
    palette.setColor(QPalette::Base, platform::ToQColor(padColor));
    functionList->setPalette(palette);
}

void MainWindow::applyPadColors()
{
    QPalette palette = pad->palette();
    palette.setColor(QPalette::Base, platform::ToQColor(padColor));
    palette.setColor(QPalette::Text, platform::ToQColor(textColor));
    pad->setPalette(palette);
    pad->SetInsertionAttributes(textColor, true);
    pad->SetTypedAttributes(textColor, true);
    applyFunctionListFont(functionList->font());
}

void MainWindow::onToggleFunctionList(QObject*)
{
    if (functionPanel->width() > 1) {
        functionPanelOpenWidth = functionPanel->width();
        setFunctionPanelWidth(1);
        toggleFunctionListAction->setText(showCaption);
    } else {
        if (functionPanelOpenWidth < 10) functionPanelOpenWidth = defaultPanelWidth;
        setFunctionPanelWidth(functionPanelOpenWidth);
        toggleFunctionListAction->setText(hideCaption);
    }
}

void MainWindow::onHideFunctionList(QObject*) { onToggleFunctionList(hideFunctionListButton); }

void MainWindow::onSplitterClick(QObject*)
{
    onToggleFunctionList(splitter);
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
    if (toggleFunctionListAction->text() == showCaption) {
        setFunctionPanelWidth(1);
    } else {
        if (functionPanelOpenWidth < 10) functionPanelOpenWidth = defaultPanelWidth;
        setFunctionPanelWidth(functionPanelOpenWidth);
    }
    splitterClickPending = 0;
}

void MainWindow::pasteSelectedFunction(QObject*)
{
    const QList<QTreeWidgetItem*> selected = functionList->selectedItems();
    if (!selected.isEmpty()) pasteFunction(selected.first()->text(0));
}

void MainWindow::onPasteFunctionButton(QObject*) { pasteSelectedFunction(pasteFunctionButton); }

void MainWindow::onPasteFunctionAction(QObject*) { pasteSelectedFunction(pasteFunctionAction); }

void MainWindow::onFunctionListMouseMove(QObject*, Qt::KeyboardModifiers, int x, int y)
{
    if (const QTreeWidgetItem* item = functionList->itemAt(x, y))
        statusBar->setPanelText(item->data(0, descriptionRole).toString());
}

void MainWindow::pasteFunction(const QString& name)
{
    QTextCursor cursor = pad->textCursor();
    QTextCharFormat format = pad->currentCharFormat();
    format.setFontWeight(QFont::Bold);
    // One edit, so a single undo takes the whole paste back.
    cursor.beginEditBlock();
    format.setForeground(platform::ToQColor(functionNameColor));
    cursor.insertText(name, format);
    format.setForeground(platform::ToQColor(textColor));
    // pi and ans stand for numbers: nothing to apply them to.
    if (!functionListConstant(name)) cursor.insertText(QStringLiteral("()"), format);
    cursor.endEditBlock();
    pad->setTextCursor(cursor);
    pad->setCurrentCharFormat(format);
    pad->ScrollCaret();
}

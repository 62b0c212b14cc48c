// SPDX-License-Identifier: GPL-3.0-or-later
// The function list panel: the list, its two buttons, the collapse toggle and
// the paste into the pad.
#include "ui/MainWindow.h"

#include "platform/HandlerGuard.h"
#include "ui/FunctionListData.h"
#include "ui/PanelSplitter.h"
#include "ui/FunctionListView.h"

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

const QString showCaption = QStringLiteral("show function list");
const QString hideCaption = QStringLiteral("hide function list");

// Watches one object's events; returning true swallows the event.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent*)> onEvent)
        : QObject(watched), onEvent_(std::move(onEvent))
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

void TForm1::createFunctionList()
{
    functionPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    functionPanel->setLineWidth(1);
    auto* panelLayout = static_cast<QVBoxLayout*>(functionPanel->layout());
    panelLayout->setContentsMargins(1, 1, 1, 1);

    Panel1 = new QWidget(functionPanel);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* listLayout = new QVBoxLayout(Panel1);
    listLayout->setContentsMargins(0, 0, 0, 0);
    functions = new TSmartListView(Panel1);
    functions->setObjectName(QStringLiteral("functions"));
    functions->setFrameShape(QFrame::NoFrame);
    functions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    functions->setMouseTracking(true);
    listLayout->addWidget(functions);
    for (const FunctionListItem& entry : functionListItems()) {
        auto* item = new QTreeWidgetItem(functions, {entry.caption});
        item->setData(0, descriptionRole, entry.description);
    }

    Panel2 = new QWidget(functionPanel);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(20);
    pasteFunctionFromList =
        speedButton(Panel2, QStringLiteral("pasteFunctionFromList"), QStringLiteral("paste function"),
                    pasteFunctionGlyph());
    hideFunctionlist = speedButton(Panel2, QStringLiteral("hideFunctionlist"),
                                   QStringLiteral("close function list"), closeFunctionListGlyph());
    // Both buttons keep to the right edge, 3 pixels apart.
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(3);
    buttons->addStretch(1);
    buttons->addWidget(pasteFunctionFromList);
    buttons->addWidget(hideFunctionlist);

    panelLayout->addWidget(Panel1, 1);
    panelLayout->addWidget(Panel2);

    functionPopupMenu = new QMenu(functions);
    functionPopupMenu->setObjectName(QStringLiteral("functionPopupMenu"));
    Paste1 = functionPopupMenu->addAction(QStringLiteral("Paste"));
    Paste1->setObjectName(QStringLiteral("Paste1"));
    functions->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(functions, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        functionPopupMenu->popup(functions->viewport()->mapToGlobal(at));
    });

    split->setHint(QStringLiteral("click to collapse / expand"));
    split->ShowHint = true;
    split->setControl(functionPanel);

    auto guarded = [this](auto handler) {
        return [this, handler] { platform::RunGuarded(this, [&] { (this->*handler)(this); }); };
    };
    connect(Paste1, &QAction::triggered, this, guarded(&TForm1::Paste1Click));
    connect(pasteFunctionFromList, &QToolButton::clicked, this, guarded(&TForm1::pasteFunctionFromListClick));
    connect(hideFunctionlist, &QToolButton::clicked, this, guarded(&TForm1::hideFunctionlistClick));
    connect(split, &TMASplitter::OnClick, this, guarded(&TForm1::splitClick));
    connect(split, &TMASplitter::OnMoved, this, guarded(&TForm1::splitMoved));

    new EventHook(functions->viewport(), [this](QEvent* event) {
        if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            const QPoint at = move->position().toPoint();
            platform::RunGuarded(this, [&] { functionsMouseMove(functions, move->modifiers(), at.x(), at.y()); });
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // The first press of the double click has selected the item under the pointer.
            platform::RunGuarded(this, [&] { functionsDblClick(functions); });
        }
        return false;
    });
    // A collapsed panel's list and buttons take no keyboard focus.
    new EventHook(functionPanel, [this](QEvent* event) {
        if (event->type() == QEvent::Resize) {
            const bool open = functionPanel->width() > 1;
            Panel1->setVisible(open);
            Panel2->setVisible(open);
        }
        return false;
    });
    // Enter pastes the selected function as a double click does.
    new EventHook(functions, [this](QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        platform::RunGuarded(this, [&] { functionsDblClick(functions); });
        return true;
    });

    functionPanelTag = functionPanel->width();
    applyFunctionListFont(ScratchPad->font());
}

void TForm1::setFunctionPanelWidth(int width)
{
    // A stored or remembered width beyond the window would push the pad out and
    // force the window wider than any screen: the pad keeps its room, as in a drag.
    const int padWidth = std::max(padMinimumWidth, ScratchPad->minimumSizeHint().width());
    const int room = std::max(this->width() - split->width() - padWidth, 1);
    functionPanel->setFixedWidth(std::clamp(width, 0, room));
}

void TForm1::updateFunctionListCaption()
{
    functionlist1->setText(functionPanel->width() > 1 ? hideCaption : showCaption);
}

void TForm1::applyFunctionListFont(const QFont& font)
{
    QFont listFont = font;
    listFont.setPointSize(functionListPointSize);
    functions->setFont(listFont);
    QPalette palette = functions->palette();
    palette.setColor(QPalette::Text, platform::ToQColor(textColor));
    palette.setColor(QPalette::Base, platform::ToQColor(padColor));
    functions->setPalette(palette);
}

void TForm1::applyPadColors()
{
    QPalette palette = ScratchPad->palette();
    palette.setColor(QPalette::Base, platform::ToQColor(padColor));
    palette.setColor(QPalette::Text, platform::ToQColor(textColor));
    ScratchPad->setPalette(palette);
    ScratchPad->SetInsertionAttributes(textColor, true);
    applyFunctionListFont(functions->font());
}

void TForm1::functionlist1Click(QObject*)
{
    if (functionPanel->width() > 1) {
        functionPanelTag = functionPanel->width();
        setFunctionPanelWidth(1);
        functionlist1->setText(showCaption);
    } else {
        if (functionPanelTag < 10)
            functionPanelTag = defaultPanelWidth;
        setFunctionPanelWidth(functionPanelTag);
        functionlist1->setText(hideCaption);
    }
}

void TForm1::hideFunctionlistClick(QObject*)
{
    functionlist1Click(hideFunctionlist);
}

void TForm1::splitClick(QObject*)
{
    functionlist1Click(split);
    splitTag = 1;
    // The splitter reports the move of this click, if any, before the event loop
    // runs again; a mark left beyond that would undo the user's next drag.
    QTimer::singleShot(0, this, [this] { splitTag = 0; });
}

void TForm1::splitMoved(QObject*)
{
    // The release of a click applies the width from before the toggle: put the
    // toggled state back. An ordinary drag keeps what the user gave the panel.
    if (splitTag != 1)
        return;
    if (functionlist1->text() == showCaption) {
        setFunctionPanelWidth(1);
    } else {
        if (functionPanelTag < 10)
            functionPanelTag = defaultPanelWidth;
        setFunctionPanelWidth(functionPanelTag);
    }
    splitTag = 0;
}

void TForm1::functionsDblClick(QObject*)
{
    const QList<QTreeWidgetItem*> selected = functions->selectedItems();
    if (!selected.isEmpty())
        pasteFunction(selected.first()->text(0));
}

void TForm1::pasteFunctionFromListClick(QObject*)
{
    functionsDblClick(pasteFunctionFromList);
}

void TForm1::Paste1Click(QObject*)
{
    functionsDblClick(Paste1);
}

void TForm1::functionsMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    if (const QTreeWidgetItem* item = functions->itemAt(X, Y))
        Status->setPanelText(item->data(0, descriptionRole).toString());
}

void TForm1::pasteFunction(const QString& name)
{
    QTextCursor cursor = ScratchPad->textCursor();
    QTextCharFormat format = ScratchPad->currentCharFormat();
    format.setFontWeight(QFont::Bold);
    // One edit, so a single undo takes the whole paste back.
    cursor.beginEditBlock();
    format.setForeground(platform::ToQColor(functionNameColor));
    cursor.insertText(name, format);
    format.setForeground(platform::ToQColor(textColor));
    cursor.insertText(QStringLiteral("()"), format);
    cursor.endEditBlock();
    ScratchPad->setTextCursor(cursor);
    ScratchPad->setCurrentCharFormat(format);
    ScratchPad->ScrollCaret();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PadCompleter.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace {

constexpr int visibleRows = 8;
constexpr int widestPopup = 440;
constexpr int cellPadding = 12; // the room a cell keeps beside its text

bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isWordCharacter(QChar c) { return isLetter(c) || (c >= u'0' && c <= u'9'); }

bool typesWordCharacter(const QKeyEvent& key)
{
    const QString text = key.text();
    return text.size() == 1 && isWordCharacter(text.front())
           && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

PadCompleter::PadCompleter(QPlainTextEdit* pad, std::vector<CompletionEntry> entries)
    : QObject(pad), pad_(pad), popup_(new QTreeWidget(pad)), entries_(std::move(entries))
{
    popup_->setObjectName(QStringLiteral("completionPopup"));
    // A tool tip's window: shown beside the caret without taking the focus or the
    // keyboard from the pad, and without a window manager's frame.
    popup_->setWindowFlags(Qt::ToolTip);
    // A window takes no font from its parent: until it shows in the pad's, the
    // window's (an installed family, not an alias that costs a fallback search).
    popup_->setFont(pad_->window()->font());
    popup_->setAttribute(Qt::WA_ShowWithoutActivating);
    popup_->setFocusPolicy(Qt::NoFocus);
    popup_->setColumnCount(2);
    popup_->setHeaderHidden(true);
    popup_->header()->setStretchLastSection(true);
    popup_->setRootIsDecorated(false);
    popup_->setUniformRowHeights(true);
    popup_->setSelectionMode(QAbstractItemView::SingleSelection);
    popup_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    popup_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popup_->setTextElideMode(Qt::ElideRight);
    popup_->setAccessibleName(QStringLiteral("completion"));
    popup_->setAccessibleDescription(
        QStringLiteral("The functions that begin with the word before the caret: Tab or Return inserts one"));
    items_.reserve(entries_.size());
    for (const CompletionEntry& entry : entries_) {
        auto* item = new QTreeWidgetItem(popup_, {entry.name, entry.description});
        item->setToolTip(1, entry.description);
        items_.push_back(item);
    }
    connect(popup_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { choose(item); });
    connect(pad_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (isShown()) place();
    });

    pad_->installEventFilter(this);
    pad_->viewport()->installEventFilter(this);
    pad_->window()->installEventFilter(this);
}

PadCompleter::~PadCompleter() = default;

bool PadCompleter::isShown() const { return popup_->isVisible(); }

QStringList PadCompleter::shownNames() const
{
    QStringList names;
    if (!isShown()) return names;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!items_[i]->isHidden()) names << entries_[i].name;
    return names;
}

QString PadCompleter::currentName() const
{
    const QTreeWidgetItem* item = popup_->currentItem();
    return isShown() && item && !item->isHidden() ? item->text(0) : QString();
}

void PadCompleter::hide() { popup_->hide(); }

PadCompleter::Word PadCompleter::wordAtCaret() const
{
    const QTextCursor cursor = pad_->textCursor();
    if (cursor.hasSelection()) return {};
    const QString text = cursor.block().text();
    const int column = cursor.positionInBlock();
    int start = column;
    while (start > 0 && isWordCharacter(text[start - 1])) --start;
    // A name starts with a letter: the digits of a number before it are not part of it.
    while (start < column && !isLetter(text[start])) ++start;
    return {cursor.block().position() + start, text.mid(start, column - start)};
}

bool PadCompleter::filter(const QString& word)
{
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name.startsWith(word, Qt::CaseInsensitive)) matches.push_back(i);
    if (matches.empty()) return false;
    // A constant typed out whole leaves nothing to complete.
    if (matches.size() == 1 && entries_[matches.front()].constant
        && entries_[matches.front()].name.compare(word, Qt::CaseInsensitive) == 0)
        return false;
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i]->setHidden(!std::binary_search(matches.begin(), matches.end(), i));
    // Each opening starts at the first name; filtering keeps the chosen one while it matches.
    QTreeWidgetItem* current = popup_->currentItem();
    if (!isShown() || !current || current->isHidden()) popup_->setCurrentItem(items_[matches.front()]);
    return true;
}

void PadCompleter::afterPadKey(bool typedWordCharacter)
{
    const Word word = wordAtCaret();
    const QTextCursor cursor = pad_->textCursor();
    const QString line = cursor.block().text();
    const int column = cursor.positionInBlock();
    // Never in the middle of a word: the name would go in front of the rest of it.
    const bool completable =
        word.text.size() >= shortestWord && !(column < line.size() && isWordCharacter(line[column]));
    if (!isShown()) {
        // Only typing opens it.
        if (!typedWordCharacter || !completable) return;
        if (!filter(word.text)) return;
        wordStart_ = word.start;
        place();
        popup_->show();
        popup_->scrollToItem(popup_->currentItem());
        return;
    }
    if (!completable || !filter(word.text)) {
        hide();
        return;
    }
    wordStart_ = word.start;
    place();
    popup_->scrollToItem(popup_->currentItem());
}

bool PadCompleter::usesKey(const QKeyEvent& key) const
{
    if (key.modifiers() & ~Qt::KeypadModifier) return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: return false;
    }
}

void PadCompleter::takeKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Up: moveCurrent(-1); break;
    case Qt::Key_Down: moveCurrent(1); break;
    case Qt::Key_PageUp: moveCurrent(-(visibleRows - 1)); break;
    case Qt::Key_PageDown: moveCurrent(visibleRows - 1); break;
    case Qt::Key_Escape: hide(); break;
    default: choose(popup_->currentItem()); break;
    }
}

void PadCompleter::moveCurrent(int rows)
{
    std::vector<QTreeWidgetItem*> shown;
    for (QTreeWidgetItem* item : items_)
        if (!item->isHidden()) shown.push_back(item);
    if (shown.empty()) return;
    const auto at = std::find(shown.begin(), shown.end(), popup_->currentItem());
    const int from = at == shown.end() ? 0 : int(at - shown.begin());
    QTreeWidgetItem* next = shown[std::size_t(std::clamp(from + rows, 0, int(shown.size()) - 1))];
    popup_->setCurrentItem(next);
    popup_->scrollToItem(next);
}

void PadCompleter::choose(QTreeWidgetItem* item)
{
    const auto at = std::find(items_.begin(), items_.end(), item);
    hide();
    if (at == items_.end() || item->isHidden()) return;
    const Word word = wordAtCaret();
    if (onChosen) onChosen(word.start, entries_[std::size_t(at - items_.begin())]);
}

void PadCompleter::place()
{
    // The pad's look, so that the popup follows the colour theme.
    QFont font = pad_->font();
    font.setBold(false);
    QFont nameFont = font;
    nameFont.setBold(true);
    popup_->setFont(font);
    popup_->setPalette(pad_->palette());

    int nameWidth = 0;
    int descriptionWidth = 0;
    int shown = 0;
    int firstRow = -1;
    const QFontMetrics names(nameFont);
    const QFontMetrics descriptions(font);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->isHidden()) continue;
        if (shown++ == 0) firstRow = int(i);
        items_[i]->setFont(0, nameFont);
        nameWidth = std::max(nameWidth, names.horizontalAdvance(entries_[i].name));
        descriptionWidth = std::max(descriptionWidth, descriptions.horizontalAdvance(entries_[i].description));
    }
    const int rows = std::min(shown, visibleRows);
    // Every row is as high as the first (uniform rows); the style decides how high.
    const int rowHeight = firstRow >= 0 ? popup_->sizeHintForRow(firstRow) : 0;
    const int frame = 2 * popup_->frameWidth();
    const int scrollBar = shown > rows ? popup_->verticalScrollBar()->sizeHint().width() : 0;
    popup_->setColumnWidth(0, nameWidth + cellPadding);

    QTextCursor wordCursor(pad_->document());
    wordCursor.setPosition(std::min(wordStart_, pad_->document()->characterCount() - 1));
    const QRect word = pad_->cursorRect(wordCursor);
    const QPoint below = pad_->viewport()->mapToGlobal(word.bottomLeft());
    const QScreen* screen = pad_->screen() ? pad_->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);

    QSize size(nameWidth + descriptionWidth + 2 * cellPadding + frame + scrollBar, rows * rowHeight + frame);
    size.setWidth(std::min({size.width(), widestPopup, room.width()}));
    QPoint at = below;
    // Above the word where there is no room under it.
    if (at.y() + size.height() > room.bottom()) at.setY(at.y() - word.height() - size.height());
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
    popup_->setGeometry(QRect(at, size));
}

bool PadCompleter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pad_) return onPadEvent(event);
    if (!isShown()) return false;
    if (watched == pad_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) hide();
    } else if (watched == pad_->window()) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) place();
        else if (event->type() == QEvent::Hide || event->type() == QEvent::WindowDeactivate) hide();
    }
    return false;
}

bool PadCompleter::onPadEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A key the popup takes fires no shortcut of the pad (Esc would clear it).
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool taken =
            key->isAutoRepeat() && std::find(takenKeys_.begin(), takenKeys_.end(), key->key()) != takenKeys_.end();
        if (!taken && !(isShown() && usesKey(*key))) return false;
        event->accept();
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto held = std::find(takenKeys_.begin(), takenKeys_.end(), key->key());
        const bool taken = held != takenKeys_.end() && key->isAutoRepeat();
        // A new press of a key whose release never came (it went elsewhere) starts afresh.
        if (held != takenKeys_.end() && !taken) takenKeys_.erase(held);
        if (taken || (isShown() && usesKey(*key))) {
            if (!taken) takenKeys_.push_back(key->key());
            // A held arrow goes on moving; a held Return or Esc does nothing more.
            if (isShown() && usesKey(*key)) takeKey(*key);
            return true;
        }
        // The pad acts on the key here and now, so the popup follows the word
        // before the next key arrives (typing ahead must not outrun it).
        const bool typed = typesWordCharacter(*key);
        const bool wasShown = isShown();
        static_cast<QObject*>(pad_)->event(event);
        if (typed || wasShown) afterPadKey(typed);
        return true;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto taken = std::find(takenKeys_.begin(), takenKeys_.end(), key->key());
        if (taken == takenKeys_.end()) return false;
        if (!key->isAutoRepeat()) takenKeys_.erase(taken);
        return true;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
        hide();
        takenKeys_.clear();
        return false;
    default: return false;
    }
}

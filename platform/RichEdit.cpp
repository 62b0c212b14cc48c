// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RichEdit.h"

#include "base/NumberText.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace platform {

RichEdit::RichEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(document(), &QTextDocument::contentsChange, this, &RichEdit::onContentsChange);
}

int RichEdit::lineFromChar(int position) const
{
    if (position < 0) position = textCursor().selectionStart();
    QTextBlock block = document()->findBlock(position);
    return block.isValid() ? block.blockNumber() : document()->blockCount() - 1;
}

int RichEdit::lineIndex(int line) const
{
    if (line < 0) line = lineFromChar(-1);
    QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.position() : -1;
}

QString RichEdit::lineText(int line) const
{
    QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.text() : QString();
}

int RichEdit::lineLength(int line) const
{
    QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.length() - 1 : 0;
}

int RichEdit::lineCount() const { return document()->blockCount(); }

int RichEdit::textLength() const { return document()->characterCount() - 1; }

int RichEdit::selStart() const { return textCursor().selectionStart(); }

int RichEdit::selEnd() const { return textCursor().selectionEnd(); }

void RichEdit::setSel(int start, int end)
{
    const int last = textLength();
    auto clamp = [last](int p) { return (p < 0 || p > last) ? last : p; };
    QTextCursor cursor = textCursor();
    cursor.setPosition(clamp(start));
    cursor.setPosition(clamp(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void RichEdit::replaceSel(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text, currentCharFormat());
    setTextCursor(cursor);
}

void RichEdit::setInsertionAttributes(const QColor& color, bool bold)
{
    // Only the insertion point: a selected answer must not be recoloured by a key.
    if (textCursor().hasSelection()) return;
    QTextCharFormat format = currentCharFormat();
    format.setForeground(color);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    setCurrentCharFormat(format);
}

QColor RichEdit::insertionColor() const { return colorOf(currentCharFormat()); }

QColor RichEdit::colorOf(const QTextCharFormat& format) const
{
    // Red, green and blue only, as the files keep colours.
    const QColor color = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                          : palette().color(QPalette::Text);
    return QColor::fromRgb(color.rgb() | 0xFF000000u);
}

QColor RichEdit::charColor(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(position + 1);
    return colorOf(cursor.charFormat());
}

bool RichEdit::charBold(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(position + 1);
    QTextCharFormat format = cursor.charFormat();
    if (format.hasProperty(QTextFormat::FontWeight)) return format.fontWeight() >= QFont::Bold;
    return font().bold();
}

void RichEdit::scrollCaret() { ensureCursorVisible(); }

void RichEdit::sendEndKey()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    event(&press);
}

void RichEdit::eraseText()
{
    const QTextCharFormat format = currentCharFormat();
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setCharFormat(format);
    setTextCursor(cursor);
}

void RichEdit::setTypedAttributes(const QColor& color, bool bold)
{
    typed_ = QTextCharFormat();
    typed_.setForeground(color);
    typed_.setFontWeight(bold ? QFont::Bold : QFont::Normal);
}

namespace {

// Counts the events a control is handling while they run.
struct Depth {
    explicit Depth(int& depth) : depth_(depth) { ++depth_; }
    ~Depth() { --depth_; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
    int& depth_;
};

bool isEnter(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

// The numeric pad's decimal key, whichever separator the layout gives it.
bool isKeypadDecimal(const QKeyEvent& event)
{
    return (event.modifiers() & Qt::KeypadModifier) && (event.key() == Qt::Key_Period || event.key() == Qt::Key_Comma);
}

// A key press that the control turns into text or a line break.
bool insertsText(const QKeyEvent& event)
{
    // A key held with Ctrl, Alt or Super is a shortcut; Ctrl and Alt together are AltGr.
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held && held != (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (isEnter(event)) return !held;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// The same physical key: by its scan code where the platform gives one (a shifted
// key reports another Qt key on release once Shift is up), else by its Qt key.
bool sameKey(quint32 scanCode, int key, const QKeyEvent& event)
{
    if (scanCode != 0 && event.nativeScanCode() != 0) return scanCode == event.nativeScanCode();
    return key == event.key();
}

} // namespace

void RichEdit::keyPressEvent(QKeyEvent* event)
{
    // An Enter held down breaks one line, not one per repeat of the keyboard.
    if (event->isAutoRepeat() && isEnter(*event)) {
        event->accept();
        return;
    }
    // Only the keyboard's presses: the End key this control sends itself has no release.
    if (event->spontaneous() && !event->isAutoRepeat()) {
        std::erase_if(held_, [event](const HeldKey& k) { return sameKey(k.scanCode, k.key, *event); });
        held_.push_back({event->nativeScanCode(), event->key(), event->modifiers()});
    }
    event->ignore();
    emit keyPressed(event);
    if (event->isAccepted()) return;
    event->accept();
    // Tab moves the focus (the widget tried that before the key got here); where
    // there is nowhere to go it does nothing: a tab is no part of an expression.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    // Ctrl+Y redoes, as on the other desktops, besides Ctrl+Shift+Z.
    if (event->key() == Qt::Key_Y && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        redo();
        event->accept();
        return;
    }
    if (!typed_.isEmpty() && insertsText(*event)) {
        if (!textCursor().hasSelection()) {
            // Keys typed one after another stay one undo step, as the control makes them.
            prepareTyping();
            pressInControl(event);
            return;
        }
        // One edit with what the key replaces, so a single undo takes both back.
        QTextCursor edit(document());
        edit.beginEditBlock();
        prepareTyping();
        pressInControl(event);
        edit.endEditBlock();
        return;
    }
    pressInControl(event);
}

void RichEdit::pressInControl(QKeyEvent* event)
{
    // Every line stays one paragraph: a shifted Enter breaks the paragraph too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier)) {
        pressAs(*event, Qt::NoModifier, event->text());
        return;
    }
    // The keypad's decimal key types the separator numbers are written with, as in
    // a spreadsheet: the keyboard's layout and the user's locale need not agree.
    const QString separator{QLatin1Char(zembo::DecimalSeparator)};
    if (isKeypadDecimal(*event) && !event->text().isEmpty() && event->text() != separator) {
        pressAs(*event, event->modifiers(), separator);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void RichEdit::pressAs(QKeyEvent& event, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent changed(QEvent::KeyPress, event.key(), modifiers, text, event.isAutoRepeat(), event.count());
    QPlainTextEdit::keyPressEvent(&changed);
    event.setAccepted(changed.isAccepted());
}

void RichEdit::keyReleaseEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    // A held key repeats its press only, as the desktop reports it.
    if (event->isAutoRepeat()) return;
    auto pressed = std::find_if(held_.begin(), held_.end(),
                                [event](const HeldKey& k) { return sameKey(k.scanCode, k.key, *event); });
    if (pressed == held_.end()) return;
    const Qt::KeyboardModifiers modifiers = pressed->modifiers;
    // Forgotten before the handler runs: a box it opens takes the next presses.
    held_.erase(pressed);
    emit keyReleased(event->key(), modifiers);
}

void RichEdit::focusOutEvent(QFocusEvent* event)
{
    // Keys still held are let go where the focus went.
    held_.clear();
    QPlainTextEdit::focusOutEvent(event);
}

bool RichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source && (source->hasText() || source->hasHtml());
}

void RichEdit::insertFromMimeData(const QMimeData* source)
{
    // Pasted text joins as plain paragraphs in the typed look; a clipboard that
    // offers only a page gives its text.
    if (!source) return;
    QString text;
    if (source->hasText()) text = source->text();
    else if (source->hasHtml()) text = QTextDocumentFragment::fromHtml(source->html()).toPlainText();
    else return;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::Nbsp, QChar(' '));
    if (typed_.isEmpty()) replaceSel(text);
    else insertTyped(text);
}

void RichEdit::insertTyped(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text, typed_);
    setTextCursor(cursor);
    setCurrentCharFormat(typed_);
    ensureCursorVisible();
}

void RichEdit::prepareTyping()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.removeSelectedText();
        setTextCursor(cursor);
    }
    if (currentCharFormat() != typed_) setCurrentCharFormat(typed_);
}

void RichEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // What an input method commits (a composed character, a word) is typed text.
    if (typed_.isEmpty() || event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QTextCursor edit(document());
    edit.beginEditBlock();
    prepareTyping();
    QPlainTextEdit::inputMethodEvent(event);
    edit.endEditBlock();
}

bool RichEdit::event(QEvent* event)
{
    const Depth handling(ownEvents_);
    return QPlainTextEdit::event(event);
}

bool RichEdit::viewportEvent(QEvent* event)
{
    const Depth handling(ownEvents_);
    return QPlainTextEdit::viewportEvent(event);
}

void RichEdit::onContentsChange(int position, int removed, int added)
{
    // Only what assistive technology inserts: an insertion from outside this control's
    // own events; neither the replacements nor the loads (they come without undo) that
    // the window makes from its commands.
    if (typed_.isEmpty() || restyling_ || ownEvents_ > 0 || removed != 0 || added == 0
        || !document()->isUndoRedoEnabled())
        return;
    const int end = position + added;
    // The look an inserting cursor takes at a position: that of the character in front
    // of it, or at the start of a line that holds text, of the one behind it.
    QTextCursor probe(document());
    probe.setPosition(position);
    const QTextBlock first = probe.block();
    // An empty line has the typed look already.
    QTextCharFormat neighbour;
    if (position > first.position()) {
        neighbour = probe.charFormat();
    } else if (end < first.position() + first.length() - 1) {
        probe.setPosition(end + 1);
        neighbour = probe.charFormat();
    } else {
        return;
    }
    // Text with a look of its own (an answer, a function name) was put there on purpose.
    for (QTextBlock block = first; block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= position || fragment.position() >= end) continue;
            if (fragment.charFormat() != neighbour) return;
        }
    }
    if (neighbour == typed_) return;
    restyling_ = true;
    QTextCursor cursor(document());
    // Joined to the insertion's undo step where the document allows it.
    cursor.joinPreviousEditBlock();
    cursor.setPosition(position);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.setCharFormat(typed_);
    cursor.endEditBlock();
    restyling_ = false;
}

} // namespace platform

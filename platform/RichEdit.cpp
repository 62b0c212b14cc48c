// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RichEdit.h"

#include "engine/NumberText.h"
#include "platform/HandlerGuard.h"
#include "platform/VirtualKeys.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace platform {

RichEdit::RichEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int RichEdit::LineFromChar(int position) const
{
    if (position < 0) position = textCursor().selectionStart();
    QTextBlock block = document()->findBlock(position);
    return block.isValid() ? block.blockNumber() : document()->blockCount() - 1;
}

int RichEdit::LineIndex(int line) const
{
    if (line < 0) line = LineFromChar(-1);
    QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.position() : -1;
}

QString RichEdit::LineText(int line) const
{
    QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.text() : QString();
}

int RichEdit::LineLength(int line) const
{
    QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.length() - 1 : 0;
}

int RichEdit::LineCount() const { return document()->blockCount(); }

int RichEdit::TextLength() const { return document()->characterCount() - 1; }

int RichEdit::SelStart() const { return textCursor().selectionStart(); }

int RichEdit::SelEnd() const { return textCursor().selectionEnd(); }

void RichEdit::SetSel(int start, int end)
{
    const int last = TextLength();
    auto clamp = [last](int p) { return (p < 0 || p > last) ? last : p; };
    QTextCursor cursor = textCursor();
    cursor.setPosition(clamp(start));
    cursor.setPosition(clamp(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void RichEdit::ReplaceSel(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text, currentCharFormat());
    setTextCursor(cursor);
}

void RichEdit::SetInsertionAttributes(ColorRef color, bool bold)
{
    // Only the insertion point: a selected answer must not be recoloured by a key.
    if (textCursor().hasSelection()) return;
    QTextCharFormat format = currentCharFormat();
    format.setForeground(ToQColor(color));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    setCurrentCharFormat(format);
}

ColorRef RichEdit::InsertionColor() const { return colorOf(currentCharFormat()); }

bool RichEdit::InsertionBold() const { return currentCharFormat().fontWeight() >= QFont::Bold; }

void RichEdit::SetSelectionAttributes(ColorRef color, bool bold)
{
    QTextCharFormat format;
    format.setForeground(ToQColor(color));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeCurrentCharFormat(format);
}

ColorRef RichEdit::colorOf(const QTextCharFormat& format) const
{
    if (format.hasProperty(QTextFormat::ForegroundBrush)) return FromQColor(format.foreground().color());
    return FromQColor(palette().color(QPalette::Text));
}

ColorRef RichEdit::CharColor(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(position + 1);
    return colorOf(cursor.charFormat());
}

bool RichEdit::CharBold(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(position + 1);
    QTextCharFormat format = cursor.charFormat();
    if (format.hasProperty(QTextFormat::FontWeight)) return format.fontWeight() >= QFont::Bold;
    return font().bold();
}

void RichEdit::ScrollCaret() { ensureCursorVisible(); }

void RichEdit::SendEndKey()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    event(&press);
}

void RichEdit::EraseText()
{
    const QTextCharFormat format = currentCharFormat();
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setCharFormat(format);
    setTextCursor(cursor);
}

namespace {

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
    // Only the keyboard's presses: the End key this control sends itself has no release.
    if (event->spontaneous() && !event->isAutoRepeat()) {
        std::erase_if(held_, [event](const HeldKey& k) { return sameKey(k.scanCode, k.key, *event); });
        held_.push_back({event->nativeScanCode(), event->key(), event->modifiers()});
    }
    int key = VirtualKeyFromEvent(*event);
    const int pressed = key;
    const bool ran = RunGuarded(this, [&] {
        if (OnKeyDown) OnKeyDown(key, event->modifiers());
    });
    if (!ran || (pressed != 0 && key == 0)) {
        event->accept();
        return;
    }
    // Every line stays one paragraph: a shifted Enter breaks the paragraph too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier)) {
        pressAs(*event, Qt::NoModifier, event->text());
        return;
    }
    // The keypad's decimal key types the separator numbers are written with, as in
    // a spreadsheet: the keyboard's layout and the user's locale need not agree.
    const QString separator{QLatin1Char(zembo::DecimalSeparator)};
    if (pressed == VK_DECIMAL && !event->text().isEmpty() && event->text() != separator) {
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
    int key = VirtualKeyFromEvent(*event);
    RunGuarded(this, [&] {
        if (OnKeyUp) OnKeyUp(key, modifiers);
    });
}

void RichEdit::focusOutEvent(QFocusEvent* event)
{
    // Keys still held are let go where the focus went.
    held_.clear();
    QPlainTextEdit::focusOutEvent(event);
}

void RichEdit::insertFromMimeData(const QMimeData* source)
{
    // Pasted text joins as plain paragraphs in the insertion attributes.
    if (!source || !source->hasText()) return;
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    ReplaceSel(text);
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RichEdit.h"

#include "platform/HandlerGuard.h"
#include "platform/VirtualKeys.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

int RichEdit::LineCount() const
{
    return document()->blockCount();
}

int RichEdit::TextLength() const
{
    return document()->characterCount() - 1;
}

int RichEdit::SelStart() const
{
    return textCursor().selectionStart();
}

int RichEdit::SelEnd() const
{
    return textCursor().selectionEnd();
}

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

ColorRef RichEdit::InsertionColor() const
{
    return colorOf(currentCharFormat());
}

bool RichEdit::InsertionBold() const
{
    return currentCharFormat().fontWeight() >= QFont::Bold;
}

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

void RichEdit::ScrollCaret()
{
    ensureCursorVisible();
}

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

void RichEdit::keyPressEvent(QKeyEvent* event)
{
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
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier)) {
        QKeyEvent plain(QEvent::KeyPress, event->key(), Qt::NoModifier, event->text(),
                        event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void RichEdit::keyReleaseEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    // A held key repeats its press only, as the desktop reports it.
    if (event->isAutoRepeat()) return;
    int key = VirtualKeyFromEvent(*event);
    RunGuarded(this, [&] {
        if (OnKeyUp) OnKeyUp(key, event->modifiers());
    });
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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pad control: paragraphs without wrapping, each character with its own colour
// and weight, and the rich-edit operations the window's handlers are written
// against. Lines are paragraphs, numbered from 0; positions count characters from 0
// over the whole text, one per line break. Every operation works on one block: none
// walks or copies the document. The plain-text layout keeps an edit in a long pad
// as cheap as in a short one (the rich-text layout walks every paragraph per edit);
// it still draws each character's own format.
#include "platform/ColorRef.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>

#include <vector>

namespace platform {

class RichEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RichEdit(QWidget* parent = nullptr);

    // The line holding a position; -1 means the caret (the selection start).
    int lineFromChar(int position) const;
    // The first position of a line, -1 when the line does not exist; line -1 is the caret's.
    int lineIndex(int line) const;
    // A line's text without its break; empty for a line that does not exist.
    QString lineText(int line) const;
    int lineLength(int line) const;
    int lineCount() const;
    // The position behind the last character.
    int textLength() const;

    int selStart() const;
    int selEnd() const;
    // A negative position, or one past the end, means the end of the text.
    void setSel(int start, int end);
    // Inserts at the selection, replacing it; the text takes the insertion attributes.
    void replaceSel(const QString& text);

    // Insertion attributes: what typed or inserted text takes next.
    void setInsertionAttributes(const QColor& color, bool bold);
    void setInsertionAttributes(ColorRef, bool) = delete;
    QColor insertionColor() const;
    // The colour (red, green and blue) and boldness of the character at a position.
    QColor charColor(int position) const;
    bool charBold(int position) const;

    void scrollCaret();
    // An End key press through the control's own key handling (keyPressed is emitted for it).
    void sendEndKey();
    // Erases the text as an edit, so undo and the insertion attributes survive.
    void eraseText();

    // The look of text that arrives through the keyboard, a paste, a drop, an input
    // method or assistive technology, wherever the caret stands: typing does not
    // continue the look of the character in front of it.
    void setTypedAttributes(const QColor& color, bool bold);
    void setTypedAttributes(ColorRef, bool) = delete;
    QTextCharFormat typedFormat() const { return typed_; }

signals:
    // A key press before the control acts on it. The event arrives ignored: a receiver
    // that accepts it takes the key from the control. Receivers run their own handler
    // guard (no exception crosses the emission).
    void keyPressed(QKeyEvent* event);
    // The release of a key whose press this control received, with the modifiers it
    // was pressed with: the release of a key that chose a menu item or closed a
    // dialog is not a key stroke of the pad.
    void keyReleased(int qtKey, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QColor colorOf(const QTextCharFormat& format) const;
    // The control's own handling of a key press, with other modifiers or text.
    void pressAs(QKeyEvent& event, Qt::KeyboardModifiers modifiers, const QString& text);
    // The key as the control handles it.
    void pressInControl(QKeyEvent* event);

    // Keys held down whose press reached this control.
    struct HeldKey {
        quint32 scanCode; // 0 where the platform reports none
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    std::vector<HeldKey> held_;

    // Text typed or pasted replaces the selection in the typed look, in one edit.
    void insertTyped(const QString& text);
    // The typed look goes on at the caret before a key or an input method inserts.
    void prepareTyping();
    // Text that another program put in (assistive technology's editable text) took the
    // look of its neighbour: it takes the typed look.
    void onContentsChange(int position, int removed, int added);
    QTextCharFormat typed_;
    int ownEvents_ = 0; // depth of the events this control is handling
    bool restyling_ = false;
};

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "base/Exceptions.h"
#include "engine/AnswerText.h"
#include "engine/InputText.h"
#include "engine/MathExpression.h"
#include "text/TextHelpers.h"

#include <QTextBlock>
#include <QTextCursor>

#include <string>
#include <string_view>

namespace {

// Shift, Ctrl, Alt, AltGr, Meta and the Super keys: keys that only modify others.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return true;
    default: return false;
    }
}

} // namespace

void MainWindow::onPadKeyDown(int, Qt::KeyboardModifiers)
{
    // Typing behind an answer continues in the text colour, not the answer's.
    if (sameColor(widgets.pad->insertionColor(), windowState.colors.answer))
        widgets.pad->setInsertionAttributes(windowState.colors.text, true);
}

void MainWindow::onPadKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // A key pressed with Ctrl, Alt or Super held is a shortcut (undo, select all,
    // copy...), and a modifier alone is no key stroke: a fix on their release would
    // undo the undo and drop the selection.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || isModifierKey(key)) return;
    const int line = widgets.pad->lineFromChar(-1);
    if (fixDecimalWithoutLeadingZero(line)) return;
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;

    // The engine works on 8-bit text: a character it cannot take is an error box
    // that names it, never a "?" that gives a made-up answer.
    std::string expr = line > 0 ? widgets.pad->lineText(line - 1).toStdString() : std::string();
    zembo::toEngineText(expr);
    if (expr.empty()) return;

    std::string answer;
    MathExpression::CalcError code = MathExpression::CalcError::NoError;
    bool fault = false;
    try {
        code = MathExpression::calcExpression(expr, answer);
    } catch (const zembo::EMathError& e) {
        widgets.statusBar->setPanelText(QStringLiteral("<!> ") + QString::fromLatin1(e.what()).toLower());
        fault = true;
    }
    const bool same = zembo::isOwnAnswer(expr, answer);
    answer = zembo::formatAnswer(answer, windowState.decimalPlaces);

    if (code != MathExpression::CalcError::NoError || same || fault) {
        if (same) widgets.statusBar->setPanelText(QStringLiteral("<ok>"));
        else if (!fault) widgets.statusBar->setPanelText(QString::fromLatin1(MathExpression::calcErrorToStr(code)));
    } else {
        widgets.pad->setSel(widgets.pad->lineIndex(line), widgets.pad->lineIndex(line));
        widgets.pad->setInsertionAttributes(windowState.colors.answer, true);
        widgets.pad->replaceSel(QStringLiteral(" ") + QString::fromLatin1(answer));
        widgets.pad->setInsertionAttributes(windowState.colors.text, true);
        widgets.statusBar->setPanelText(QStringLiteral("ok"));
        int target = -1;
        switch (windowState.caretReset) {
        case CaretReset::ExpressionEnd: target = line - 1; break;
        case CaretReset::AnswerEnd: target = line; break;
        case CaretReset::LineAfterAnswer: target = line + 1; break;
        default: break;
        }
        if (target >= 0) {
            const int start = widgets.pad->lineIndex(target);
            widgets.pad->setSel(start, start);
            widgets.pad->sendEndKey();
        }
    }
    updateVariablesBar();
}

bool MainWindow::fixDecimalWithoutLeadingZero(int line)
{
    const QString text = widgets.pad->lineText(line);
    // Offsets in the line where a "0" goes in front of a bare point, one kind per release.
    const std::vector<std::size_t> zeros = zembo::barePointZeros(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
    if (zeros.empty()) return false;

    const int start = widgets.pad->lineIndex(line);
    const int column = widgets.pad->selStart() - start;
    // Each zero is inserted in the look of the point it stands before, so the line
    // keeps its colours; from the right, so the offsets stay valid.
    QTextCursor cursor(widgets.pad->document());
    cursor.beginEditBlock();
    for (auto it = zeros.rbegin(); it != zeros.rend(); ++it) {
        const int at = start + int(*it);
        cursor.setPosition(at + 1);
        const QTextCharFormat format = cursor.charFormat();
        cursor.setPosition(at);
        cursor.insertText(QStringLiteral("0"), format);
    }
    cursor.endEditBlock();
    setCaretAtPos(widgets.pad, column + 1, line);
    return true;
}

void setCaretAtPos(platform::RichEdit* edit, int column, int line)
{
    const int start = edit->lineIndex(line);
    const int next = edit->lineIndex(line + 1);
    // On the last line there is no next line: the position turns negative, which
    // puts the caret at the end of the text.
    if (column > next - start) column = next - start - 1;
    edit->setSel(start + column, start + column);
    edit->scrollCaret();
}

void MainWindow::giveEmptyLinesTheTypedLook()
{
    const QTextCharFormat typed = widgets.pad->typedFormat();
    QTextCursor cursor(widgets.pad->document());
    bool editing = false;
    for (QTextBlock block = widgets.pad->document()->begin(); block.isValid(); block = block.next()) {
        if (block.length() > 1 || block.charFormat() == typed) continue;
        if (!editing) cursor.beginEditBlock();
        editing = true;
        cursor.setPosition(block.position());
        cursor.setBlockCharFormat(typed);
    }
    if (editing) cursor.endEditBlock();
    // The caret on such a line takes the look at once.
    if (!widgets.pad->textCursor().hasSelection() && widgets.pad->textCursor().block().length() <= 1)
        widgets.pad->setCurrentCharFormat(typed);
}

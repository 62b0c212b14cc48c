// SPDX-License-Identifier: GPL-3.0-or-later
// Completion of function names in the pad: the names come from the function list's
// table; the popup and its keys are PadCompleter's.
#include "ui/MainWindow.h"

#include "engine/FunctionDescriptions.h"
#include "platform/HandlerGuard.h"
#include "ui/PadCompleter.h"

#include <QTextCursor>

#include <string_view>
#include <vector>

namespace {

QString latin1(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

} // namespace

void MainWindow::createCompletion()
{
    std::vector<CompletionEntry> entries;
    for (const MathExpression::ListedFunction& f : MathExpression::listedFunctions()) {
        // The list shows a few names twice; the popup once.
        if (!entries.empty() && entries.back().name == latin1(f.name)) continue;
        entries.push_back({latin1(f.name), latin1(f.description), f.constant});
    }
    widgets.completer = new PadCompleter(widgets.pad, std::move(entries));
    widgets.completer->setObjectName(QStringLiteral("completer"));
    widgets.completer->onChosen = [this](int wordStart, const CompletionEntry& entry) {
        platform::runGuarded(this, [&] { insertCompletion(wordStart, entry.name, entry.constant); });
    };
}

void MainWindow::insertCompletion(int wordStart, const QString& name, bool constant)
{
    // The name looks as one pasted from the list does; one edit, one undo.
    QTextCursor cursor = widgets.pad->textCursor();
    QTextCharFormat format = widgets.pad->currentCharFormat();
    format.setFontWeight(QFont::Bold);
    cursor.beginEditBlock();
    cursor.setPosition(wordStart, QTextCursor::KeepAnchor);
    format.setForeground(windowState.colors.functionName);
    cursor.insertText(name, format);
    format.setForeground(windowState.colors.text);
    if (!constant) {
        cursor.insertText(QStringLiteral("()"), format);
        cursor.movePosition(QTextCursor::PreviousCharacter);
    }
    cursor.endEditBlock();
    widgets.pad->setTextCursor(cursor);
    widgets.pad->setCurrentCharFormat(format);
    widgets.pad->scrollCaret();
}

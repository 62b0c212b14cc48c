// SPDX-License-Identifier: GPL-3.0-or-later
// Recalculation: every expression line of the pad evaluated again from the top, its
// answer written into the answer line below it.
#include "ui/MainWindow.h"

#include "base/Exceptions.h"
#include "engine/AnswerText.h"
#include "engine/InputText.h"
#include "engine/MathExpression.h"
#include "platform/HandlerGuard.h"

#include <QAction>
#include <QTextBlock>
#include <QTextCursor>

#include <array>
#include <string>
#include <vector>

namespace {

struct PadLine {
    QString text;
    int position = 0;  // of its first character
    int answerEnd = 0; // behind the answer run (the blank included); 0 when the line holds no answer
};

QColor colorOf(const QTextCharFormat& format, const QColor& plain)
{
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : plain;
}

// The answer run: a blank at the start of the line and what follows it in the
// answer colour, at least one character.
int answerEndOf(const QTextBlock& block, const QColor& answerColor, const QColor& plain)
{
    if (!block.text().startsWith(QLatin1Char(' '))) return 0;
    int end = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!sameColor(colorOf(fragment.charFormat(), plain), answerColor)) break;
        end += fragment.length();
    }
    return end > 1 ? end : 0;
}

// A line that is an answer and nothing more was written by the pad, not typed.
bool isAnswerOnly(const PadLine& line)
{
    return line.answerEnd > 0 && line.text.mid(line.answerEnd).trimmed().isEmpty();
}

// The letter a line assigns («a=5», blanks and case aside), or -1.
int assignedVariable(const std::string& expr)
{
    std::array<char, 2> first{};
    std::size_t got = 0;
    for (const char c : expr) {
        if (c == ' ' || c == '\t') continue;
        first[got++] = c;
        if (got == first.size()) break;
    }
    if (got < 2 || first[1] != '=') return -1;
    const char letter = char(first[0] | 0x20);
    return letter >= 'a' && letter <= 'z' ? letter - 'a' : -1;
}

enum class Outcome { answer, none, failed };

// What Enter would do with the line: an answer to write, nothing to write (an
// assignment, a line that is its own answer), or a failure.
Outcome evaluate(const QString& line, int decimalPlaces, std::string& answer)
{
    try {
        std::string expr = line.toStdString();
        zembo::toEngineText(expr);
        const MathExpression::CalcError code = MathExpression::calcExpression(expr, answer);
        if (zembo::isOwnAnswer(expr, answer) || code == MathExpression::CalcError::AssignedVariable)
            return Outcome::none;
        if (code != MathExpression::CalcError::NoError) return Outcome::failed;
        answer = zembo::formatAnswer(answer, decimalPlaces);
        return Outcome::answer;
    } catch (const zembo::Exception&) {
        // Faults and texts the engine cannot take: Enter shows them; here they count.
        return Outcome::failed;
    }
}

} // namespace

void MainWindow::createRecalculateCommand()
{
    commands.recalculate = new QAction(QStringLiteral("recalculate"), this);
    commands.recalculate->setObjectName(QStringLiteral("recalculateAction"));
    commands.recalculate->setShortcut(QKeySequence(Qt::Key_F5));
    // Like the other shortcuts, it acts while the pad has the focus.
    commands.recalculate->setShortcutContext(Qt::WidgetShortcut);
    widgets.pad->addAction(commands.recalculate);
    connect(commands.recalculate, &QAction::triggered, this,
            [this] { platform::runGuarded(this, [this] { onRecalculate(commands.recalculate); }); });
}

void MainWindow::onRecalculate(QObject*)
{
    const Recalculation done = recalculatePad();
    updateVariablesBar();
    const QString changed =
        done.changed == 1 ? QStringLiteral("1 answer changed") : QStringLiteral("%1 answers changed").arg(done.changed);
    if (done.failed == 0) widgets.statusBar->setPanelText(QStringLiteral("<ok> ") + changed);
    else
        widgets.statusBar->setPanelText(QStringLiteral("<!> %1, %2 failed")
                                            .arg(changed, done.failed == 1
                                                              ? QStringLiteral("1 line")
                                                              : QStringLiteral("%1 lines").arg(done.failed)));
}

MainWindow::Recalculation MainWindow::recalculatePad()
{
    QTextDocument* document = widgets.pad->document();
    const QColor plain = widgets.pad->palette().color(QPalette::Text);
    const QColor& answerColor = windowState.colors.answer;
    std::vector<PadLine> lines;
    lines.reserve(std::size_t(document->blockCount()));
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.push_back({block.text(), block.position(), answerEndOf(block, answerColor, plain)});

    // A variable that a line of the pad assigns is 0 until its first assignment, so
    // every line sees what the lines above it assign, and a second recalculation
    // changes nothing; a variable no line assigns keeps its value.
    std::array<bool, MathExpression::VariableCount> assigned{};
    for (const PadLine& line : lines) {
        if (isAnswerOnly(line)) continue;
        if (const int letter = assignedVariable(line.text.toStdString()); letter >= 0)
            assigned[std::size_t(letter)] = true;
    }
    for (std::size_t i = 0; i < assigned.size(); ++i)
        if (assigned[i]) MathExpression::variableValues[i] = 0;
    // «ans» likewise: 0 before the first answer, then each line's answer for the next.
    MathExpression::setLastAnswer({});

    struct Edit {
        int position, length;
        QString answer;
    };
    std::vector<Edit> edits;
    Recalculation done;
    std::string answer;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PadLine& line = lines[i];
        if (line.text.trimmed().isEmpty() || isAnswerOnly(line)) continue;
        const Outcome outcome = evaluate(line.text, windowState.decimalPlaces, answer);
        if (outcome == Outcome::failed) ++done.failed;
        if (outcome != Outcome::answer || i + 1 == lines.size() || lines[i + 1].answerEnd == 0) continue;
        PadLine& below = lines[i + 1];
        const QString written = QString::fromLatin1(answer.data(), qsizetype(answer.size()));
        if (below.text.mid(1, below.answerEnd - 1) == written) continue;
        edits.push_back({below.position + 1, below.answerEnd - 1, written});
        // The line below is evaluated next as it now reads.
        below.text = QLatin1Char(' ') + written + below.text.mid(below.answerEnd);
        below.answerEnd = 1 + int(written.size());
        ++done.changed;
    }
    if (edits.empty()) return done;

    const bool keepInsertion = !widgets.pad->textCursor().hasSelection();
    const QTextCharFormat insertion = widgets.pad->currentCharFormat();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // From the bottom up, so that the positions read before stay valid.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        format.setForeground(windowState.colors.answer);
        format.setFontWeight(QFont::Bold);
        cursor.insertText(it->answer, format);
    }
    cursor.endEditBlock();
    if (keepInsertion) widgets.pad->setCurrentCharFormat(insertion);
    return done;
}

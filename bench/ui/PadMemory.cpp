// SPDX-License-Identifier: GPL-3.0-or-later
// Memory of a long session: the same Enter evaluations typed into the calculator's
// window and into a bare QPlainTextEdit (which gets the typed keys and the answer text,
// nothing else), so that what the pad adds of its own shows beside the editor's own cost.
// Usage: bench_pad_memory window|bare [ENTERS]   (prints KiB of growth, resident and in use)
#include "engine/AnswerText.h"
#include "engine/MathExpression.h"
#include "platform/AppPaths.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

long InUseKiB() { return long(mallinfo2().uordblks / 1024); }

// The i-th expression: short sums as a user types them, each with its own answer.
QString Expression(int i) { return QStringLiteral("%1*3+%2").arg(i % 997).arg(i % 13); }

QString Answer(const QString& expression)
{
    std::string answer;
    MathExpression::calcExpression(expression.toStdString(), answer);
    return QStringLiteral(" ") + QString::fromLatin1(zembo::formatAnswer(answer, 10));
}

void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// One Enter in the bare editor: the typed line and the answer put in at the start of the next.
void BareEnter(QPlainTextEdit& edit, int i)
{
    const QString expression = Expression(i);
    QTest::keyClicks(&edit, expression);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTextCursor cursor = edit.textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.insertText(Answer(expression));
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit.setTextCursor(cursor);
}

void WindowEnter(MainWindow& form, int i)
{
    platform::RichEdit* const pad = form.findChild<platform::RichEdit*>(QStringLiteral("pad"));
    QTest::keyClicks(pad, Expression(i));
    QTest::keyClick(pad, Qt::Key_Return);
}

template <typename Enter>
void Measure(const char* what, int enters, Enter enter)
{
    // A first few hundred Enters fill the caches and the glyphs both editors keep.
    for (int i = 0; i < 200; ++i) enter(i);
    Settle();
    malloc_trim(0);
    const long rss = ResidentKiB(), used = InUseKiB();
    for (int i = 200; i < 200 + enters; ++i) {
        enter(i);
        QCoreApplication::processEvents();
    }
    Settle();
    malloc_trim(0);
    const long rssGrowth = ResidentKiB() - rss, usedGrowth = InUseKiB() - used;
    std::printf("%s: %d Enters, resident +%ld KiB (%.3f KiB/Enter), in use +%ld KiB (%.3f KiB/Enter)\n", what, enters,
                rssGrowth, double(rssGrowth) / enters, usedGrowth, double(usedGrowth) / enters);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    const int enters = argc > 2 ? std::atoi(argv[2]) : 20000;
    QTemporaryDir dir;
    platform::setExecutablePathForTesting(dir.filePath("zembocalc"));
    if (bare) {
        auto& window = *new QMainWindow;
        auto* edit = new QPlainTextEdit;
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        window.setCentralWidget(edit);
        window.statusBar()->showMessage(QStringLiteral("ready"));
        window.resize(300, 300);
        window.show();
        edit->setFocus();
        Settle();
        Measure("bare editor", enters, [&](int i) { BareEnter(*edit, i); });
    } else {
        auto* form = new MainWindow;
        form->show();
        Settle();
        Measure("window", enters, [&](int i) { WindowEnter(*form, i); });
    }
    // Ends without tearing down or saving: the figures are taken, and what is still
    // held stays visible to a heap profiler.
    std::fflush(stdout);
    std::exit(0);
}

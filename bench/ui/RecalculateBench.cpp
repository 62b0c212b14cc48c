// SPDX-License-Identifier: GPL-3.0-or-later
// F5 on a pad of 10,000 lines: an assignment on the first line and 4,999 expressions
// that read it, each with its answer line, and a last empty line. "every answer
// changes" edits the assignment before each F5, so all 4,999 answer lines are
// rewritten; "nothing changes" evaluates every line and writes nothing. The figure
// should stay well under a second.
#include "engine/MathExpression.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_ui_recalculate";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

QTextCharFormat bold(platform::ColorRef color)
{
    QTextCharFormat format;
    format.setForeground(platform::toQColor(color));
    format.setFontWeight(QFont::Bold);
    return format;
}

std::unique_ptr<MainWindow> padOfTenThousandLines()
{
    app();
    auto form = std::make_unique<MainWindow>();
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    form->show();
    QCoreApplication::processEvents();
    QTextCursor cursor(pad->document());
    cursor.insertText(QStringLiteral("a=1"), bold(platform::fromQColor(form->state().colors.text)));
    for (int i = 1; i < 5000; ++i) {
        cursor.insertText(QStringLiteral("\n%1*a+0.5\n").arg(i), bold(platform::fromQColor(form->state().colors.text)));
        cursor.insertText(QStringLiteral(" %1.5").arg(i), bold(platform::fromQColor(form->state().colors.answer)));
    }
    cursor.insertText(QStringLiteral("\n"), bold(platform::fromQColor(form->state().colors.text)));
    pad->setSel(-1, -1);
    pad->setFocus();
    QCoreApplication::processEvents();
    return form;
}

void setAssignment(MainWindow& form, int value)
{
    platform::RichEdit* const pad = form.findChild<platform::RichEdit*>(QStringLiteral("pad"));
    QTextCursor cursor(pad->document());
    cursor.setPosition(2);
    cursor.setPosition(pad->lineLength(0), QTextCursor::KeepAnchor);
    cursor.insertText(QString::number(value));
}

void BM_RecalculateTenThousandLines(benchmark::State& state)
{
    const bool everyAnswerChanges = state.range(0) != 0;
    auto form = padOfTenThousandLines();
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    int value = 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (everyAnswerChanges) setAssignment(*form, ++value);
        state.ResumeTiming();
        QTest::keyClick(pad, Qt::Key_F5);
    }
    state.counters["lines"] = double(pad->lineCount());
    state.SetLabel(form->findChild<StatusBar*>(QStringLiteral("statusBar"))->panelText().toStdString());
}

// The undo of a recalculation that rewrote every answer.
void BM_UndoRecalculation(benchmark::State& state)
{
    auto form = padOfTenThousandLines();
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    int value = 1;
    for (auto _ : state) {
        state.PauseTiming();
        setAssignment(*form, ++value);
        QTest::keyClick(pad, Qt::Key_F5);
        state.ResumeTiming();
        QTest::keyClick(pad, Qt::Key_Z, Qt::ControlModifier);
    }
}

} // namespace

BENCHMARK(BM_RecalculateTenThousandLines)
    ->ArgName("every_answer_changes")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRecalculation)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

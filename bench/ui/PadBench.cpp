// SPDX-License-Identifier: GPL-3.0-or-later
// One Enter evaluation (key release to answer inserted) on pads of different length,
// with the caret near the end. The figure for 100,000 lines should stay close to the
// one for 10 lines: no handler may walk or copy the whole document per key.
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
    static char name[] = "bench_ui_pad";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

std::unique_ptr<MainWindow> padOf(int lines)
{
    app();
    auto form = std::make_unique<MainWindow>();
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    form->show();
    QCoreApplication::processEvents();
    QString text;
    text.reserve(lines * 12);
    for (int i = 0; i < lines; ++i) text += QStringLiteral("%1*3+1\n").arg(i);
    pad->setPlainText(text);
    pad->setSel(-1, -1);
    pad->ensureCursorVisible();
    QCoreApplication::processEvents();
    return form;
}

// Takes the pad back to its first length, so every iteration sees the same pad.
void trimTo(MainWindow& form, int length)
{
    platform::RichEdit* const pad = form.findChild<platform::RichEdit*>(QStringLiteral("pad"));
    QTextCursor cursor(pad->document());
    cursor.setPosition(length);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    pad->setSel(-1, -1);
    QCoreApplication::processEvents();
}

// The release alone: evaluation, answer insertion, caret reset and variables bar.
void BM_EnterRelease(benchmark::State& state)
{
    auto form = padOf(int(state.range(0)));
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    const int length = pad->textLength();
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClicks(pad, QStringLiteral("12*34"));
        QTest::keyPress(pad, Qt::Key_Return);
        state.ResumeTiming();
        QTest::keyRelease(pad, Qt::Key_Return);
        state.PauseTiming();
        trimTo(*form, length);
        state.ResumeTiming();
    }
    state.counters["lines"] = double(pad->lineCount());
}

// A whole Enter as the user presses it: the press breaks the line, the release evaluates.
void BM_EnterPressAndRelease(benchmark::State& state)
{
    auto form = padOf(int(state.range(0)));
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    const int length = pad->textLength();
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClicks(pad, QStringLiteral("12*34"));
        state.ResumeTiming();
        QTest::keyClick(pad, Qt::Key_Return);
        state.PauseTiming();
        trimTo(*form, length);
        state.ResumeTiming();
    }
}

// One typed character: the key-down colour check and the bare-point check run for it.
void BM_TypeCharacter(benchmark::State& state)
{
    auto form = padOf(int(state.range(0)));
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    const int length = pad->textLength();
    for (auto _ : state) {
        QTest::keyClick(pad, Qt::Key_1);
        state.PauseTiming();
        trimTo(*form, length);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_EnterRelease)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnterPressAndRelease)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeCharacter)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

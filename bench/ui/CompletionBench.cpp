// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of completion on a pad of 100,000 lines, caret at the end: the second
// letter of «co» that opens the popup, a letter that filters it while it is open,
// and a digit that neither opens nor filters (what every other key pays for it).
#include "ui/MainWindow.h"
#include "ui/PadCompleter.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication& app()
{
    // QApplication keeps references to argc and argv for its whole life, so they are static rather
    // than locals.
    static int argc = 1;
    static char name[] = "bench_ui_completion";
    static char* argv[] = {name, nullptr};
    // Must run before the QApplication is built, since the platform plugin is chosen there; a
    // platform already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created on the first call and never deleted, so no widget or benchmark has to be torn down
    // before it.
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Each of the 100,000 lines ends in a newline ("0*3+1" up to "99999*3+1"), so an empty block
// follows the last one and the typed keys start a fresh line there.
std::unique_ptr<MainWindow> longPad()
{
    app();
    auto form = std::make_unique<MainWindow>();
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    form->show();
    QCoreApplication::processEvents();
    QString text;
    for (int i = 0; i < 100000; ++i) text += QStringLiteral("%1*3+1\n").arg(i);
    pad->setPlainText(text);
    pad->setSel(-1, -1);
    pad->setFocus();
    QCoreApplication::processEvents();
    return form;
}

// Undoes one iteration's typing: everything from position length to the end goes, so length has to
// be taken before the first key. Without this the last line would grow with each iteration, and
// later keys would meet a different word.
void eraseBackTo(MainWindow& form, int length)
{
    platform::RichEdit* const pad = form.findChild<platform::RichEdit*>(QStringLiteral("pad"));
    PadCompleter* const completer = form.findChild<PadCompleter*>(QStringLiteral("completer"));
    completer->hide();
    QTextCursor cursor(pad->document());
    cursor.setPosition(length);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    pad->setSel(-1, -1);
}

void BM_KeyThatOpensThePopup(benchmark::State& state)
{
    auto form = longPad();
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    PadCompleter* const completer = form->findChild<PadCompleter*>(QStringLiteral("completer"));
    const int length = pad->textLength();
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClick(pad, Qt::Key_C);
        state.ResumeTiming();
        QTest::keyClick(pad, Qt::Key_O);
        state.PauseTiming();
        // Asked before eraseBackTo, which hides the completer itself.
        if (!completer->isShown()) state.SkipWithError("no popup");
        eraseBackTo(*form, length);
        state.ResumeTiming();
    }
}

void BM_KeyThatFiltersThePopup(benchmark::State& state)
{
    auto form = longPad();
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    const int length = pad->textLength();
    for (auto _ : state) {
        // "co" is typed with the clock stopped; only the S that makes it "cos" is timed.
        state.PauseTiming();
        QTest::keyClicks(pad, QStringLiteral("co"));
        state.ResumeTiming();
        QTest::keyClick(pad, Qt::Key_S);
        state.PauseTiming();
        eraseBackTo(*form, length);
        state.ResumeTiming();
    }
}

void BM_KeyWithoutCompletion(benchmark::State& state)
{
    auto form = longPad();
    platform::RichEdit* const pad = form->findChild<platform::RichEdit*>(QStringLiteral("pad"));
    const int length = pad->textLength();
    for (auto _ : state) {
        // Needs no untimed typing first: the digit lands on the empty last line, and only the
        // erasing is kept off the clock.
        QTest::keyClick(pad, Qt::Key_1);
        state.PauseTiming();
        eraseBackTo(*form, length);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_KeyThatOpensThePopup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyThatFiltersThePopup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyWithoutCompletion)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

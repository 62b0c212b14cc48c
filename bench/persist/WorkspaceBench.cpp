// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the workspace file:
//  - BM_BuildWithCursor: Qt builds a pad-like document of N lines (typed lines and
//    answer lines alternating) with QTextCursor inserts, the reference;
//  - BM_SaveWorkspace / BM_LoadWorkspace: the same document written to and read from
//    the workspace file through the RTF stream;
//  - BM_StartToFirstPaint: a MainWindow created, shown and painted for the first time,
//    with a workspace of N lines (0: no workspace); BM_BareWindowFilledFirst: a bare
//    QTextEdit filled with the same document before it is shown, for comparison;
//  - BM_Process*: the same two from the start of a process to its first paint, the
//    start-up figure (the in-process ones leave Qt's own start out).
#include "engine/MathExpression.h"
#include "platform/AppPaths.h"
#include "platform/RtfStream.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <QProcess>

#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_persist_workspace";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

QTemporaryDir& folder()
{
    static QTemporaryDir folder;
    return folder;
}

void fill(QTextDocument& doc, int lines)
{
    QTextCharFormat typed, answer;
    typed.setForeground(QColor(Qt::white));
    typed.setFontWeight(QFont::Bold);
    answer.setForeground(QColor(Qt::yellow));
    answer.setFontWeight(QFont::Bold);
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (int i = 0; i < lines; ++i) {
        if (i > 0) cursor.insertBlock();
        if (i % 2 == 0) cursor.insertText(QStringLiteral("%1*3+1").arg(i / 2), typed);
        else cursor.insertText(QStringLiteral(" %1").arg((i / 2) * 3 + 1), answer);
    }
    cursor.endEditBlock();
}

void BM_BuildWithCursor(benchmark::State& state)
{
    App();
    for (auto _ : state) {
        QTextDocument doc;
        fill(doc, int(state.range(0)));
        benchmark::DoNotOptimize(doc.blockCount());
    }
}

void BM_SaveWorkspace(benchmark::State& state)
{
    App();
    QTextDocument doc;
    fill(doc, int(state.range(0)));
    const QString path = folder().filePath("save.wrk");
    for (auto _ : state)
        if (!platform::saveRtfFile(path, doc)) state.SkipWithError("save failed");
    state.counters["bytes"] = double(QFile(path).size());
}

void BM_LoadWorkspace(benchmark::State& state)
{
    App();
    QTextDocument source;
    fill(source, int(state.range(0)));
    const QString path = folder().filePath("load.wrk");
    platform::saveRtfFile(path, source);
    for (auto _ : state) {
        QTextDocument doc;
        if (!platform::loadRichOrPlainFile(path, doc, {false, {}})) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.blockCount());
    }
}

// Waits for the first paint of a widget's viewport.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

void WaitForPaint(QWidget* viewport, FirstPaint& probe)
{
    while (!probe.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    viewport->removeEventFilter(&probe);
}

void BM_StartToFirstPaint(benchmark::State& state)
{
    App();
    const int lines = int(state.range(0));
    QTemporaryDir dir;
    platform::setExecutablePathForTesting(dir.filePath("zembocalc"));
    if (lines > 0) {
        QTextDocument doc;
        fill(doc, lines);
        platform::saveRtfFile(dir.filePath("zembocalc.wrk"), doc);
    }
    for (auto _ : state) {
        MathExpression::resetVars();
        auto form = std::make_unique<MainWindow>();
        FirstPaint probe;
        form->findChild<platform::RichEdit*>(QStringLiteral("pad"))->viewport()->installEventFilter(&probe);
        form->show();
        WaitForPaint(form->findChild<platform::RichEdit*>(QStringLiteral("pad"))->viewport(), probe);
        state.PauseTiming();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    platform::setExecutablePathForTesting(QString());
}

void BM_BareWindowFilledFirst(benchmark::State& state)
{
    App();
    const int lines = int(state.range(0));
    for (auto _ : state) {
        auto edit = std::make_unique<QTextEdit>();
        edit->document()->setDocumentLayout(new QPlainTextDocumentLayout(edit->document()));
        if (lines > 0) fill(*edit->document(), lines);
        FirstPaint probe;
        edit->viewport()->installEventFilter(&probe);
        edit->show();
        WaitForPaint(edit->viewport(), probe);
        state.PauseTiming();
        edit.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The whole start of a process of this program in child mode, to its first paint:
// "window N" starts MainWindow over a folder with an N-line workspace (none for 0),
// "bare N" a bare QTextEdit filled with N lines before it is shown.
void ProcessToFirstPaint(benchmark::State& state, const char* mode)
{
    const int lines = int(state.range(0));
    QTemporaryDir dir;
    if (lines > 0) {
        App();
        QTextDocument doc;
        fill(doc, lines);
        platform::saveRtfFile(dir.filePath("zembocalc.wrk"), doc);
    }
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        QProcess child;
        child.start(self, {QStringLiteral("--child"), QLatin1String(mode), QString::number(lines), dir.path()});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) state.SkipWithError("child failed");
    }
}

void BM_ProcessStartToFirstPaint(benchmark::State& state) { ProcessToFirstPaint(state, "window"); }

void BM_ProcessBareWindowFilledFirst(benchmark::State& state) { ProcessToFirstPaint(state, "bare"); }

int Child(int argc, char** argv)
{
    if (argc < 5) return 2;
    const bool bare = std::strcmp(argv[2], "bare") == 0;
    const int lines = std::atoi(argv[3]);
    App();
    FirstPaint probe;
    std::unique_ptr<QWidget> window;
    QWidget* viewport = nullptr;
    if (bare) {
        auto edit = std::make_unique<QTextEdit>();
        if (lines > 0) fill(*edit->document(), lines);
        viewport = edit->viewport();
        window = std::move(edit);
    } else {
        platform::setExecutablePathForTesting(QString::fromLocal8Bit(argv[4]) + QStringLiteral("/zembocalc"));
        auto form = std::make_unique<MainWindow>();
        viewport = form->findChild<platform::RichEdit*>(QStringLiteral("pad"))->viewport();
        window = std::move(form);
    }
    viewport->installEventFilter(&probe);
    window->show();
    WaitForPaint(viewport, probe);
    // Nothing after the first paint belongs to the figure.
    ::_exit(0);
}

} // namespace

BENCHMARK(BM_ProcessStartToFirstPaint)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessBareWindowFilledFirst)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildWithCursor)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWorkspace)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorkspace)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstPaint)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindowFilledFirst)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return Child(argc, argv);
    App();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

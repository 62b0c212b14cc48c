// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HandOver.h"
#include "platform/SharedBlock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <sys/stat.h>

namespace {

// Times the steps by which a second start of the program finds a running one: opening the shared
// block alone, joining a held block, sending a hand-over message, and, when ZEMBO_CALC_PROGRAM is
// defined, a complete second process. Each benchmark works in a runtime folder of its own, open to
// its owner only, inside a temporary directory that is removed when the benchmark returns. The
// message benchmark receives through Qt's event loop, so main creates the application object
// before running anything.
QString PrivateFolder(const QTemporaryDir& base)
{
    const QString folder = base.filePath("run");
    mkdir(folder.toLocal8Bit().constData(), 0700);
    return folder;
}

// A start that finds itself alone: open, zero, map, close.
void BM_BlockFirstHolder(benchmark::State& state)
{
    QTemporaryDir base;
    const QString folder = PrivateFolder(base);
    for (auto _ : state) {
        // Declared inside the loop so that it is destroyed before the next pass, which then finds
        // itself alone again.
        platform::SharedBlock block;
        block.open(folder);
        block.map();
        benchmark::DoNotOptimize(block.instanceId());
    }
}
BENCHMARK(BM_BlockFirstHolder);

// A start that joins a live block.
void BM_BlockJoin(benchmark::State& state)
{
    QTemporaryDir base;
    const QString folder = PrivateFolder(base);
    // Stays open for the whole loop, so each block opened below joins it. It is declared after the
    // temporary directory and therefore closes before that is removed.
    platform::SharedBlock holder;
    holder.open(folder);
    for (auto _ : state) {
        platform::SharedBlock block;
        block.open(folder);
        block.map();
        benchmark::DoNotOptimize(block.instanceId());
    }
}
BENCHMARK(BM_BlockJoin);

// One hand-over from connect to its start's signal in the receiver's event loop.
void BM_HandOverMessage(benchmark::State& state)
{
    QTemporaryDir base;
    const QString folder = PrivateFolder(base);
    platform::HandOverEndpoint endpoint;
    int received = 0;
    QObject::connect(&endpoint, &platform::HandOverEndpoint::secondaryStarted, [&received] { ++received; });
    endpoint.create();
    endpoint.startListening(folder, 1);
    for (auto _ : state) {
        // Taken before sending, so that a signal arriving at any point afterwards ends the wait.
        const int before = received;
        platform::sendHandOver(folder, 1);
        while (received == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}
BENCHMARK(BM_HandOverMessage);

#ifdef ZEMBO_CALC_PROGRAM
// A whole second start of the calculator (offscreen): process start, guard,
// hand-over, exit.
void BM_SecondStart(benchmark::State& state)
{
    QTemporaryDir base;
    const QString folder = PrivateFolder(base);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", folder);
    env.insert("XDG_CACHE_HOME", base.filePath("cache"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Puts a copy of the program into a folder of its own and returns its path. It also changes
    // env, captured by reference: processes given env after the call use that folder's
    // configuration.
    auto copy = [&](const QString& name) {
        QDir().mkpath(base.filePath(name));
        const QString path = base.filePath(name + "/zembocalc");
        QFile::copy(ZEMBO_CALC_PROGRAM, path);
        env.insert("XDG_CONFIG_HOME", base.filePath(name + "/config"));
        return path;
    };
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(copy("first"), {});
    // Registered once offset 0 of the block names it.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // The offscreen session's block in the runtime folder.
        QFile block(folder + "/zembocalc/offscreen/zemboCalc");
        // A missing file, a short read or another number all mean not registered yet, and the file
        // is opened afresh on the next try.
        std::uint32_t id = 0;
        if (block.open(QIODevice::ReadOnly) && block.read(reinterpret_cast<char*>(&id), 4) == 4
            && id == static_cast<std::uint32_t>(first.processId()))
            break;
        // Gives up after 20 seconds. Returning destroys the QProcess, which kills the first
        // instance.
        if (timer.elapsed() > 20000) {
            state.SkipWithError("the first instance did not register");
            return;
        }
        QThread::msleep(10);
    }
    // Copied before the loop, so the timed part starts with launching the process.
    const QString second = copy("second");
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(second, {});
        process.waitForFinished(20000);
        // Exit code 0 counts as a completed hand-over.
        if (process.exitCode() != 0) state.SkipWithError("the second start did not hand over");
    }
    // The first instance keeps running through all timed starts, so it is ended here and waited
    // for before its folder is removed.
    first.kill();
    first.waitForFinished();
}
// A fixed count of 20, as every pass launches a whole process.
BENCHMARK(BM_SecondStart)->Unit(benchmark::kMillisecond)->Iterations(20);
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace justone_test {

// Programs run here as real processes in a sandbox folder, with their own environment, and are
// judged from outside. Sandbox lays out folders and variables, Prepare puts a copy of the program
// and its settings into a named folder, and Start or StartMany launches it. The waiting helpers
// then poll the block file, the sockets beside it, process states and standard error. RunAs has to
// come before the starts it is meant for, because Prepare and Start look at the user id when they
// are called.
std::vector<std::string> Programs()
{
    std::vector<std::string> programs = {ZEMBO_JUSTONE_DRIVER};
#ifdef ZEMBO_CALC_PROGRAM
    programs.push_back(ZEMBO_CALC_PROGRAM);
#endif
    return programs;
}

std::string ProgramName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).baseName().toStdString();
}

// Starting with the effective user id means no change of user until RunAs. The runtime and home
// folders are created here, while the block and cache folders are only named.
Sandbox::Sandbox(QString program) : program_(std::move(program)), uid_(geteuid())
{
    runtimeFolder = base_.filePath(QStringLiteral("run"));
    mkdir(runtimeFolder.toLocal8Bit().constData(), 0700);
    blockFolder = runtimeFolder + QStringLiteral("/zembocalc/offscreen");
    cacheFolder = base_.filePath(QStringLiteral("cache"));
    home = base_.filePath(QStringLiteral("home"));
    mkdir(home.toLocal8Bit().constData(), 0700);
    environment = QProcessEnvironment::systemEnvironment();
    // Nothing of the session that runs the tests leaks into the programs'.
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID", "WAYLAND_DISPLAY", "DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zembo.*.info=true"));
}

// SIGKILL ends even a process that a test has stopped, and the wait reaps it before its QProcess
// is destroyed.
Sandbox::~Sandbox()
{
    for (auto& process : processes_) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

void Sandbox::RunAs(uid_t uid)
{
    uid_ = uid;
    // The copies are reached through the sandbox's own folder.
    chmod(base_.path().toLocal8Bit().constData(), 0755);
    // Mode 0755 lets the new user pass through the sandbox's folder but not create anything in it,
    // so the cache folder must be made beforehand.
    mkdir(cacheFolder.toLocal8Bit().constData(), 0700);
    // The negation counts as a use of the result, which a bare cast to void does not for GCC's
    // unused-result warning.
    for (const QString& folder : {runtimeFolder, cacheFolder, home})
        (void)!chown(folder.toLocal8Bit().constData(), uid, uid);
}

void Sandbox::MakeBlockFolder() const
{
    // mkdir makes one level at a time, so the parent comes first; existing folders are left as
    // they are.
    mkdir(QFileInfo(blockFolder).absolutePath().toLocal8Bit().constData(), 0700);
    mkdir(blockFolder.toLocal8Bit().constData(), 0700);
}

QString Sandbox::CacheBlockFolder() const
{
    char host[256] = {};
    // The last byte of the zeroed buffer is held back, so even a truncated name stays terminated.
    gethostname(host, sizeof host - 1);
    return cacheFolder + QStringLiteral("/zembocalc/") + QString::fromLocal8Bit(host) + QStringLiteral("_offscreen");
}

QString Sandbox::ProgramPath(const QString& name) const
{
    return base_.filePath(name) + QLatin1Char('/') + QFileInfo(program_).fileName();
}

QString Sandbox::Prepare(const QString& name, bool oneInstance)
{
    const QString path = ProgramPath(name);
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    // A later start under the same name reuses the copy, while the settings below are rewritten
    // each time.
    if (!info.exists()) QFile::copy(program_, path);
    QFile settings(info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ini"));
    settings.open(QIODevice::WriteOnly | QIODevice::Truncate);
    settings.write(oneInstance ? "[form]\noneinstance=1\n" : "[form]\noneinstance=0\n");
    settings.close();
    if (uid_ != geteuid()) {
        (void)!chown(info.absolutePath().toLocal8Bit().constData(), uid_, uid_);
        (void)!chown(settings.fileName().toLocal8Bit().constData(), uid_, uid_);
    }
    return path;
}

QProcess* Sandbox::Start(const QString& name, bool oneInstance, const QStringList& arguments)
{
    const QString path = Prepare(name, oneInstance);
    const QFileInfo info(path);
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = environment;
    // Each name gets its own configuration folder, so differently named starts share none.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), info.absolutePath() + QStringLiteral("/config"));
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(info.absolutePath());
    // Makes waitForReadyRead in WaitForError wait for standard error instead of standard output.
    process->setReadChannel(QProcess::StandardError);
    if (uid_ != geteuid()) {
        const uid_t uid = uid_;
        // Runs in the child before the program is loaded. Groups and group id must change first,
        // since after setuid the child lacks the right to change them.
        process->setChildProcessModifier([uid] {
            if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(126);
        });
    }
    process->start(path, arguments);
    process->waitForStarted(10000);
    processes_.push_back(std::move(process));
    // The sandbox keeps ownership. The pointer stays valid as the vector grows, because only the
    // unique_ptr moves.
    return processes_.back().get();
}

// Prepares the folder once and launches all processes before waiting for any, so that their starts
// overlap.
std::vector<QProcess*> Sandbox::StartMany(const QString& name, bool oneInstance, int count)
{
    const QString path = Prepare(name, oneInstance);
    const QString folder = QFileInfo(path).absolutePath();
    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    std::vector<QProcess*> started;
    for (int i = 0; i < count; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(folder);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        const QString log = folder + QStringLiteral("/stderr-%1.txt").arg(i);
        // A file of its own for each process never fills up as an unread pipe would; WaitForFlood
        // finds it through the property set below.
        process->setStandardErrorFile(log);
        process->setProperty("stderrFile", log);
        process->start(path, {});
        started.push_back(process.get());
        processes_.push_back(std::move(process));
    }
    for (QProcess* process : started) process->waitForStarted(10000);
    return started;
}

QByteArray Sandbox::BlockBytes() const
{
    QFile file(blockFolder + QStringLiteral("/zemboCalc"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The id is the first four bytes in the machine's byte order; a missing or shorter block gives 0.
std::uint32_t Sandbox::BlockId() const
{
    const QByteArray bytes = BlockBytes();
    std::uint32_t id = 0;
    if (bytes.size() >= 4) std::memcpy(&id, bytes.constData(), 4);
    return id;
}

bool Sandbox::WaitForId(std::uint32_t id, int ms) const
{
    QElapsedTimer timer;
    timer.start();
    while (BlockId() != id) {
        // Checked only after a mismatch, so the block is read at least once even with a limit of
        // 0.
        if (timer.elapsed() > ms) return false;
        QThread::msleep(10);
    }
    return true;
}

// Counts afresh in each round until no start is unsettled or the time is up. With 200 starts, 199
// ended with code 0 and one running with its socket present give 199 handed over, one window and
// none unsettled.
FloodOutcome WaitForFlood(const Sandbox& sandbox, const std::vector<QProcess*>& starts, int ms)
{
    QElapsedTimer timer;
    timer.start();
    std::map<QProcess*, qint64> endedAt; // ms after the waiting began, as first seen
    for (;;) {
        FloodOutcome outcome;
        QProcess* pending = nullptr;
        for (QProcess* process : starts) {
            if (process->state() == QProcess::NotRunning) {
                // emplace leaves an existing entry alone, so later rounds keep the time at which
                // the end was first seen.
                endedAt.emplace(process, timer.elapsed());
                if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0) {
                    ++outcome.handedOver;
                    outcome.handOverMs.push_back(endedAt[process]);
                } else {
                    ++outcome.gaveUp;
                    QFile log(process->property("stderrFile").toString());
                    if (outcome.gaveUpMessage.isEmpty() && log.open(QIODevice::ReadOnly))
                        outcome.gaveUpMessage = log.readAll();
                }
                continue;
            }
            const QString endpoint = sandbox.blockFolder + QStringLiteral("/zemboCalc-%1").arg(process->processId());
            struct stat st {};
            // A running process counts as a window once a socket carrying its process id exists;
            // lstat does not follow a symbolic link in its place.
            if (lstat(QFile::encodeName(endpoint).constData(), &st) == 0 && S_ISSOCK(st.st_mode)) {
                ++outcome.windows;
            } else {
                ++outcome.unsettled;
                if (!pending) pending = process;
            }
        }
        if (outcome.unsettled == 0 || timer.elapsed() > ms) {
            std::sort(outcome.handOverMs.begin(), outcome.handOverMs.end());
            return outcome;
        }
        // pending is set here, since some start is unsettled. No event loop runs during this wait,
        // so this call lets Qt notice that the process has ended, and it paces the polling.
        pending->waitForFinished(20);
    }
}

// Reading empties the process's buffer, so the text so far is kept in a property and each call
// returns everything since the start.
QByteArray StandardError(QProcess* process)
{
    const QByteArray all = process->property("stderr").toByteArray() + process->readAllStandardError();
    process->setProperty("stderr", all);
    return all;
}

bool WaitForError(QProcess* process, const QByteArray& text, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!StandardError(process).contains(text)) {
        // After the end or the timeout one last read picks up text that arrived since the check
        // above.
        if (timer.elapsed() > ms || process->state() == QProcess::NotRunning)
            return StandardError(process).contains(text);
        process->waitForReadyRead(50);
    }
    return true;
}

} // namespace justone_test

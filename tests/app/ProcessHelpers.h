// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real processes of a program that runs the guard, each a copy in its own folder
// with its own settings file, all sharing one private runtime folder, cache
// folder and home.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace justone_test {

// The paths of the programs to test: the driver, and the calculator when it is built.
std::vector<std::string> Programs();
// A program's name for a test's name: its file name without suffixes.
std::string ProgramName(const std::string& path);

class Sandbox {
public:
    explicit Sandbox(QString program);
    ~Sandbox();

    // Starts a copy of the program named `name` whose settings file says
    // "form"/"oneinstance" = `oneInstance`. The sandbox ends it at the latest.
    QProcess* Start(const QString& name, bool oneInstance, const QStringList& arguments = {});
    // Starts `count` runs of the copy `name` at once, each writing its standard error
    // to a file of its own (no pipes: a flood would need hundreds).
    std::vector<QProcess*> StartMany(const QString& name, bool oneInstance, int count);
    // The path the copy `name` runs from.
    QString ProgramPath(const QString& name) const;

    // Starts the copies as user `uid` (from root): the sandbox's folders become theirs.
    void RunAs(uid_t uid);

    QString runtimeFolder;
    QString cacheFolder; // XDG_CACHE_HOME, not made
    QString home;
    // Where the block is looked for: in the runtime folder, for the offscreen session.
    QString blockFolder;
    QProcessEnvironment environment;

    // Makes blockFolder as the program does (private) before it starts.
    void MakeBlockFolder() const;
    // The block's folder in the cache, for the offscreen session.
    QString CacheBlockFolder() const;
    QByteArray BlockBytes() const;
    std::uint32_t BlockId() const;
    // Waits until offset 0 of the block holds `id`.
    bool WaitForId(std::uint32_t id, int ms = 20000) const;

private:
    // Copies the program as `name` with its settings file; returns the copy's path.
    QString Prepare(const QString& name, bool oneInstance);

    QString program_;
    QTemporaryDir base_;
    uid_t uid_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// How a flood of starts ended: a start opened a window (it runs and listens for
// hand-overs), handed over (ended with 0), or ended otherwise (gave up).
struct FloodOutcome {
    int windows = 0;
    int handedOver = 0;
    int gaveUp = 0;
    int unsettled = 0; // neither, when the waiting ended
    QByteArray gaveUpMessage;
    std::vector<qint64> handOverMs; // when each hand-over had ended, ascending (a figure, never asserted)
};
// Waits until every start has ended or opened its window.
FloodOutcome WaitForFlood(const Sandbox& sandbox, const std::vector<QProcess*>& starts, int ms = 180000);

// All that `process` has written to its standard error so far.
QByteArray StandardError(QProcess* process);
// Waits for `process` to write `text` to its standard error.
bool WaitForError(QProcess* process, const QByteArray& text, int ms = 20000);

} // namespace justone_test

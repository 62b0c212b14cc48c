// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator killed (kill -9) in the middle of its saves, again and again: the
// next save removes what the killed ones left, and a clean close leaves nothing
// but the settings and the workspace.
#include "ProcessHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>

using justone_test::Sandbox;

namespace {

// What saving may leave beside the files: the lock and temporary files.
QStringList LeftOver(const QString& folder)
{
    return QDir(folder).entryList({"*.lock", "*.tmp-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// Whether a name in the folder other than `known` contains `part`; read directly,
// as fast as it goes.
bool Appeared(const QString& folder, const char* part, const QStringList& known)
{
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir))
        if (std::strstr(entry->d_name, part) && !known.contains(QFile::decodeName(entry->d_name))) found = true;
    closedir(dir);
    return found;
}

// A pad of a few MiB: its save takes long enough to be killed in the middle.
void PutLongWorkspace(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int line = 0; line < 40000; ++line) file.write(QByteArray::number(line) + "*12345679+0.5\n 1234.5\n");
}

TEST(SaveUnderKill, KilledSavesLeaveNothingBehindTheNextSave)
{
    Sandbox sandbox(QStringLiteral(ZEMBO_CALC_PROGRAM));
    const QString folder = QFileInfo(sandbox.ProgramPath("pad")).absolutePath();
    QDir().mkpath(folder);
    PutLongWorkspace(folder + "/zembocalc.wrk");

    constexpr int kRuns = 40;
    int leftLock = 0;
    int leftTemporary = 0;
    for (int run = 0; run < kRuns; ++run) {
        QProcess* pad = sandbox.Start("pad", true);
        ASSERT_TRUE(sandbox.WaitForId(std::uint32_t(pad->processId()))) << justone_test::StandardError(pad).data();
        QThread::msleep(1500); // the workspace loaded and shown
        // A close (which saves), killed as soon as its save shows: by turns while
        // the settings are locked and while a temporary file is being written.
        const char* moment = run % 2 ? ".lock" : ".tmp-";
        const QStringList before = LeftOver(folder);
        const pid_t pid = pid_t(pad->processId());
        ASSERT_GT(pid, 0);
        kill(pid, SIGTERM);
        bool ended = false;
        while (!Appeared(folder, moment, before) && !(ended = pad->waitForFinished(0))) {}
        if (!ended) kill(pid, SIGKILL);
        pad->waitForFinished(10000);
        QStringList left = LeftOver(folder);
        for (const QString& name : before) left.removeAll(name);
        leftLock += !left.filter(".lock").isEmpty();
        leftTemporary += !left.filter(".tmp-").isEmpty();
    }
    std::printf("after kill -9 during a save: a new lock file left in %d, a new temporary file in %d of %d runs; "
                "before the clean close: %s\n",
                leftLock, leftTemporary, kRuns, qPrintable(LeftOver(folder).join(' ')));

    // A clean close: its save removes what the others left, and leaves nothing itself.
    QProcess* pad = sandbox.Start("pad", true);
    ASSERT_TRUE(sandbox.WaitForId(std::uint32_t(pad->processId())));
    QThread::msleep(1500);
    ASSERT_GT(pad->processId(), 0);
    kill(pid_t(pad->processId()), SIGTERM);
    ASSERT_TRUE(pad->waitForFinished(30000));
    EXPECT_EQ(pad->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(LeftOver(folder), QStringList()) << justone_test::StandardError(pad).data();
    QFile workspace(folder + "/zembocalc.wrk");
    ASSERT_TRUE(workspace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(workspace.readAll().startsWith("{\\rtf1"));
}

// Temporary files of another program, or of another file, are not ours to remove.
TEST(SaveUnderKill, OthersFilesStay)
{
    Sandbox sandbox(QStringLiteral(ZEMBO_CALC_PROGRAM));
    const QString folder = QFileInfo(sandbox.ProgramPath("pad")).absolutePath();
    QDir().mkpath(folder);
    const QStringList others = {"zembocalc.ini.tmp-ABCDEF", "zembocalc.ini.tmp-abcdefg", "other.ini.tmp-abcdef",
                                "zembocalc.ini.tmp.abcdef", "zembocalc.wrk.lock.tmp-abcdef"};
    for (const QString& name : others) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile stale(folder + "/zembocalc.ini.tmp-abc123");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    QProcess* pad = sandbox.Start("pad", true);
    ASSERT_TRUE(sandbox.WaitForId(std::uint32_t(pad->processId())));
    QThread::msleep(500);
    ASSERT_GT(pad->processId(), 0);
    kill(pid_t(pad->processId()), SIGTERM);
    ASSERT_TRUE(pad->waitForFinished(30000));
    for (const QString& name : others) EXPECT_TRUE(QFile::exists(folder + "/" + name)) << name.toStdString();
    EXPECT_FALSE(stale.exists()) << "a temporary file of the settings that nobody holds";
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The guard between real processes of the program, under the offscreen platform.
#include "ProcessHelpers.h"
#include "platform/SharedBlock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using justone_test::Sandbox;
using justone_test::StandardError;
using justone_test::WaitForError;

namespace {

// Runs copies of the program as real processes and checks how a start either hands over to a
// running instance and ends with 0, or goes on to its own window. A test sees this from outside:
// the process id at offset 0 of the block, exit codes, texts on standard error, and the files in
// the block's folder. Starts are put in order by waiting until the block holds the id of the one
// before; without that wait two starts would race to register. Several tests first spoil the
// folders, or play the running instance themselves through SharedBlock and a socket, and then
// start the program against that state.
constexpr char kFront[] = "coming to the front";
constexpr char kIgnored[] = "ignored, one instance was off at start";

// Read the id while the process runs: QProcess gives 0 once it has ended, so a name or comparison
// built from it after a kill would be wrong.
std::uint32_t Pid(QProcess* process) { return static_cast<std::uint32_t>(process->processId()); }

// A process that handed over ends by itself and quickly; one that opened a window
// would run until closed.
bool EndsAlone(QProcess* process, int* exitCode)
{
    // The 30 seconds leave room for a start that itself waits 10 seconds before it gives up. On a
    // timeout exitCode stays as the caller set it, and a crash gives -1, so neither can pass for a
    // hand-over's 0.
    if (!process->waitForFinished(30000)) return false;
    *exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    return true;
}

// Still running a while after it registered: it went on to its window.
bool KeepsRunning(QProcess* process) { return !process->waitForFinished(1500); }

class GuardProcessTest : public ::testing::TestWithParam<std::string> {
protected:
    QString program() const { return QString::fromStdString(GetParam()); }
    // Made anew for each test, so no block or process carries over from one test to the next. The
    // tests that loop over cases declare a local sandbox that hides this one, for the same reason.
    Sandbox sandbox{program()};
};

TEST_P(GuardProcessTest, FirstStartRegistersSecondHandsOverAndEnds)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(first))) << StandardError(first).constData();
    struct stat st {};
    // The block of this session, in a private folder of the runtime folder.
    EXPECT_EQ(sandbox.blockFolder, sandbox.runtimeFolder + "/zembocalc/offscreen");
    for (const QString& path : {sandbox.runtimeFolder + "/zembocalc", sandbox.blockFolder}) {
        // lstat looks at the entry itself and does not follow a link. The mask 07777 drops the
        // file type but keeps the special bits, so the mode must be exactly 0700.
        ASSERT_EQ(lstat(path.toLocal8Bit().constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0700u) << path.toStdString();
    }
    // Two files are expected: the block, whose name is fixed, and the one that carries the first
    // instance's process id.
    for (const QString& path :
         {sandbox.blockFolder + "/zemboCalc", sandbox.blockFolder + QString("/zemboCalc-%1").arg(Pid(first))}) {
        ASSERT_EQ(lstat(path.toLocal8Bit().constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0600u) << path.toStdString();
    }

    QElapsedTimer timer;
    timer.start();
    QProcess* second = sandbox.Start("second", true);
    int exitCode = -1;
    ASSERT_TRUE(EndsAlone(second, &exitCode));
    // The time is recorded for the report and has no limit of its own, so a slow machine does not
    // fail the test here.
    RecordProperty("handOverMs", int(timer.elapsed()));
    EXPECT_EQ(exitCode, 0) << StandardError(second).constData();
    EXPECT_TRUE(WaitForError(first, kFront));
    // A start that hands over must not register itself, or the next start would look for a process
    // that has ended.
    EXPECT_EQ(sandbox.BlockId(), Pid(first));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_P(GuardProcessTest, StartWithSettingOffRunsBesideAndTakesTheHandOvers)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(first)));
    QProcess* beside = sandbox.Start("beside", false);
    // Registering replaces the id at offset 0 although the first still runs, which is what sends
    // the third start to this one.
    ASSERT_TRUE(sandbox.WaitForId(Pid(beside)));
    EXPECT_TRUE(KeepsRunning(beside));

    QProcess* third = sandbox.Start("third", true);
    int exitCode = -1;
    ASSERT_TRUE(EndsAlone(third, &exitCode));
    EXPECT_EQ(exitCode, 0);
    // Delivered to the one that registered last, which had the setting off.
    EXPECT_TRUE(WaitForError(beside, kIgnored));
    // A missing text can be checked only after giving it time to arrive; the pause lets a stray
    // message to the front show up before the two checks.
    QThread::msleep(200);
    EXPECT_FALSE(StandardError(first).contains(kFront));
    EXPECT_FALSE(StandardError(beside).contains(kFront));
}

TEST_P(GuardProcessTest, HandOverToAnEndedInstanceGoesToTheLiveOne)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(first)));
    QProcess* beside = sandbox.Start("beside", false);
    ASSERT_TRUE(sandbox.WaitForId(Pid(beside)));
    // The instance named at offset 0 ends; the first still holds the block.
    beside->kill();
    // The next start must find this process really gone; without the wait it could still meet an
    // instance that is about to die.
    ASSERT_TRUE(beside->waitForFinished(5000));

    QProcess* next = sandbox.Start("next", true);
    int exitCode = -1;
    ASSERT_TRUE(EndsAlone(next, &exitCode));
    EXPECT_EQ(exitCode, 0) << StandardError(next).constData();
    EXPECT_TRUE(WaitForError(first, kFront));
    // The block names the live instance again.
    EXPECT_EQ(sandbox.BlockId(), Pid(first));
}

TEST_P(GuardProcessTest, LiveInstanceThatNeverTakesTheHandOverEndsTheStartWithAMessage)
{
    // A live instance whose queue stays full: its id's lock held, its endpoint
    // listening with room for one connection, which is taken.
    sandbox.MakeBlockFolder();
    platform::SharedBlock holder;
    ASSERT_EQ(holder.open(sandbox.blockFolder), 0);
    ASSERT_EQ(holder.map(), 0);
    // Far above any process id Linux gives out, so it cannot meet a real process, yet it still
    // fits the block's unsigned 32 bits.
    constexpr std::uint32_t id = 4000000001u;
    // The lock is held by the test's own process for as long as holder lives, so holder must
    // outlast the start below.
    ASSERT_EQ(holder.holdInstanceLock(id, true), 0);
    holder.setInstanceId(id);
    const QByteArray path = QFile::encodeName(sandbox.blockFolder + QString("/zemboCalc-%1").arg(id));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address supplies the ending null byte, which the copy leaves out.
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // Nobody calls accept on this socket, so a queued connection is never taken. Close-on-exec
    // keeps the started program from inheriting it.
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    std::vector<int> queued;
    // Connects until one is refused, so the queue is full whatever number the system really allows
    // for a backlog of 0. Non-blocking matters: a blocking connect to the full queue would hang
    // the test here.
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            break;
        }
        queued.push_back(fd);
    }

    QProcess* start = sandbox.Start("start", true);
    int exitCode = -1;
    ASSERT_TRUE(EndsAlone(start, &exitCode));
    // Giving up ends with 1, which sets it apart from a hand-over's 0.
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(StandardError(start).contains(
        QString("the running instance (process %1) did not take the hand-over within 10 seconds; "
                "no second window is opened")
            .arg(id)
            .toUtf8()))
        << StandardError(start).constData();
    for (int fd : queued) close(fd);
    close(listener);
}

TEST_P(GuardProcessTest, BlockWithoutRegisteredInstanceStartsANormalInstance)
{
    // A holder that has not registered yet leaves offset 0 at 0.
    sandbox.MakeBlockFolder();
    // Opened but with no id set. It stays open until the test ends, so the block has a holder
    // during the whole start.
    platform::SharedBlock holder;
    ASSERT_EQ(holder.open(sandbox.blockFolder), 0);
    QProcess* next = sandbox.Start("next", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(next))) << StandardError(next).constData();
    EXPECT_TRUE(KeepsRunning(next));
}

TEST_P(GuardProcessTest, CrashedInstanceDoesNotLookAlive)
{
    QProcess* crashed = sandbox.Start("crashed", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(crashed)));
    // Built before the kill, while the process id can still be read.
    const QString leftOver = sandbox.blockFolder + QString("/zemboCalc-%1").arg(Pid(crashed));
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(5000));

    // Shows that the kill really left the file; otherwise the last check of this test would pass
    // without proving a removal.
    ASSERT_TRUE(QFileInfo::exists(leftOver));

    QProcess* next = sandbox.Start("next", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(next)));
    EXPECT_TRUE(KeepsRunning(next));
    EXPECT_FALSE(StandardError(next).contains("no running instance took"))
        << "the block should have been created afresh";
    // The new start has cleared away the file of the dead instance, whose id differs from its own.
    EXPECT_FALSE(QFileInfo::exists(leftOver));
}

TEST_P(GuardProcessTest, LongCommandLineIsStoredCut)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(first)));
    const QString argument(2000, 'x');
    QProcess* second = sandbox.Start("second", true, {"one", argument});
    int exitCode = -1;
    ASSERT_TRUE(EndsAlone(second, &exitCode));
    EXPECT_EQ(exitCode, 0);

    // The cut is made in bytes after the conversion, not in characters. The argument alone has
    // 2000 bytes, so the line is always longer than the 1022 that are kept.
    const QByteArray expected = (sandbox.ProgramPath("second") + " one " + argument).toLocal8Bit().left(1022);
    const QByteArray block = sandbox.BlockBytes();
    ASSERT_EQ(block.size(), 1028);
    // The id takes bytes 0 to 3 and the text bytes 4 to 1025, so the byte at 1026 is the first
    // after the text and must end it.
    EXPECT_EQ(block.mid(4, 1022), expected);
    EXPECT_EQ(block.at(1026), '\0');
}

// Hands over from a second start to the first, both started in `sandbox`.
void ExpectHandOver(Sandbox& sandbox)
{
    // A failed ASSERT returns from this helper alone; the caller still runs its own checks
    // afterwards.
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(first))) << StandardError(first).constData();
    QProcess* second = sandbox.Start("second", true);
    int exitCode = -1;
    ASSERT_TRUE(EndsAlone(second, &exitCode));
    EXPECT_EQ(exitCode, 0) << StandardError(second).constData();
    EXPECT_TRUE(WaitForError(first, kFront)) << StandardError(first).constData();
}

// Puts an empty file where a folder is expected. rmdir removes just an empty folder, so call this
// before a program has started; it fails harmlessly where no folder was made, as with the cache
// folder.
void MakeFile(const QString& path)
{
    rmdir(path.toLocal8Bit().constData());
    QFile(path).open(QIODevice::WriteOnly);
}

TEST_P(GuardProcessTest, UnusableRuntimeFolderFallsBackToThePrivateCacheFolder)
{
    // spoil runs on a fresh sandbox before its first start, since the environment and folders must
    // be changed by the time the program reads them.
    struct Case {
        const char* name;
        std::function<void(Sandbox&)> spoil;
    };
    const std::vector<Case> cases = {
        {"runtime folder unset", [](Sandbox& s) { s.environment.remove("XDG_RUNTIME_DIR"); }},
        {"runtime folder is a file", [](Sandbox& s) { MakeFile(s.runtimeFolder); }},
        {"runtime folder open to others", [](Sandbox& s) { chmod(s.runtimeFolder.toLocal8Bit().constData(), 0755); }},
        {"runtime folder not writable",
         [](Sandbox& s) {
             if (geteuid() == 0) // root writes anyway: give the folder away instead
                 (void)!chown(s.runtimeFolder.toLocal8Bit().constData(), 65534, 65534);
             else chmod(s.runtimeFolder.toLocal8Bit().constData(), 0500);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox(program());
        c.spoil(sandbox);
        // The sandbox looks for the block here; left at the runtime folder, the wait for the first
        // id would run out although the guard works.
        sandbox.blockFolder = sandbox.CacheBlockFolder();
        ExpectHandOver(sandbox);
        struct stat st {};
        ASSERT_EQ(lstat(sandbox.blockFolder.toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
}

TEST_P(GuardProcessTest, GuardThatCannotBeSetUpStartsUnguardedWithItsMessage)
{
    struct Case {
        const char* name;
        std::function<void(Sandbox&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no private folder anywhere",
         [](Sandbox& s) {
             // Both places are taken away, because with the cache folder usable the program would
             // fall back to it and be guarded.
             MakeFile(s.runtimeFolder);
             MakeFile(s.cacheFolder);
         },
         "OneInstance failed to create file mapping, Error #20"},
        {"block is a symbolic link",
         [](Sandbox& s) {
             s.MakeBlockFolder();
             EXPECT_EQ(symlink("/dev/null", (s.blockFolder + "/zemboCalc").toLocal8Bit().constData()), 0);
         },
         "OneInstance failed to create file mapping, Error #40"},
        {"endpoint name too long",
         [](Sandbox& s) {
             // The added part is 101 bytes and "/zembocalc/offscreen/zemboCalc-" another 31, so
             // the endpoint's path passes the 108 bytes Linux allows for a socket address even
             // before the id. Ordinary files may have longer paths, so the block itself can still
             // be made and the failure comes at the later step.
             s.runtimeFolder += "/" + QString(100, 'n');
             // Made private, since a runtime folder open to others would be passed over for the
             // cache folder, whose shorter path would not fail.
             mkdir(s.runtimeFolder.toLocal8Bit().constData(), 0700);
             s.environment.insert("XDG_RUNTIME_DIR", s.runtimeFolder);
         },
         "OneInstance failed to create window, Error #36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox(program());
        c.spoil(sandbox);
        // Each start runs on to its window, with the reason on standard error.
        for (const char* name : {"first", "second"}) {
            // The second start must show the same message and keep running too: with no guard set
            // up it has nobody to hand over to.
            QProcess* process = sandbox.Start(name, true);
            EXPECT_TRUE(WaitForError(process, c.message)) << StandardError(process).constData();
            EXPECT_TRUE(KeepsRunning(process)) << name;
        }
    }
}

TEST_P(GuardProcessTest, FilesPlantedByAnotherUserDoNotStopTheGuard)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as one user and plant files as another";
    constexpr uid_t user = 65534;
    constexpr uid_t other = 65533;
    // Where a start without a runtime folder used to look, taken by the other user.
    const QByteArray old = QByteArray("/tmp/zembocalc-") + QByteArray::number(user);
    // Planted is true only if this call made the folder. One that was there before is neither
    // given away nor removed at the end.
    const bool planted = mkdir(old.constData(), 0777) == 0;
    if (planted) {
        ASSERT_EQ(chown(old.constData(), other, other), 0);
    }

    struct Case {
        const char* name;
        std::function<void(Sandbox&)> spoil;
    };
    const std::vector<Case> cases = {
        {"no runtime folder", [](Sandbox& s) { s.environment.remove("XDG_RUNTIME_DIR"); }},
        {"the runtime folder named is the other user's",
         [](Sandbox& s) { (void)!chown(s.runtimeFolder.toLocal8Bit().constData(), other, other); }},
        {"no cache folder named, the home's is used",
         [](Sandbox& s) {
             s.environment.remove("XDG_RUNTIME_DIR");
             s.environment.remove("XDG_CACHE_HOME");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox(program());
        // Must come before spoil: it gives the sandbox's folders to the user, which would undo a
        // case that gives the runtime folder to the other one.
        sandbox.RunAs(user);
        c.spoil(sandbox);
        // With no cache folder named, the same path is expected under .cache in the home, so the
        // cache folder's part of it is swapped for that.
        sandbox.blockFolder =
            sandbox.environment.contains("XDG_CACHE_HOME")
                ? sandbox.CacheBlockFolder()
                : QString(sandbox.CacheBlockFolder()).replace(sandbox.cacheFolder, sandbox.home + "/.cache");
        ExpectHandOver(sandbox);
        struct stat st {};
        ASSERT_EQ(lstat((sandbox.blockFolder + "/zemboCalc").toLocal8Bit().constData(), &st), 0);
        // The owner shows that the block was made by the started program and is not a file of the
        // other user or of root.
        EXPECT_EQ(st.st_uid, user);
    }
    if (planted) rmdir(old.constData());
}

// Runs all the tests above once for each program path, with the program's name in the test's name
// so that a failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(Programs, GuardProcessTest, ::testing::ValuesIn(justone_test::Programs()),
                         [](const auto& info) { return justone_test::ProgramName(info.param); });

} // namespace

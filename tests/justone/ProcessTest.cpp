// SPDX-License-Identifier: GPL-3.0-or-later
// The guard between real processes of the program, under the offscreen platform.
#include "ProcessHelpers.h"
#include "platform/SharedBlock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using justone_test::Sandbox;
using justone_test::StandardError;
using justone_test::WaitForError;

namespace {

// Starts copies of the program in a Sandbox and judges them from outside: by whether a process
// ends or keeps running, by the id in the shared block, and by its error output. The second
// argument of Start says whether the one-instance setting is on. An instance that stays registers
// its process id in the block, and a later start hands over to the id it finds there. Tests
// therefore wait for one id to appear before they start the next process, or the target would be a
// matter of chance.
constexpr char kFront[] = "coming to the front";
// Written by an instance that was started with the setting off when a hand-over reaches it.
constexpr char kIgnored[] = "ignored, one instance was off at start";

std::uint32_t Pid(QProcess* process) { return static_cast<std::uint32_t>(process->processId()); }

// A process that handed over ends by itself and quickly; one that opened a window
// would run until closed.
bool EndsAlone(QProcess* process, int* exitCode)
{
    // On a timeout the process is still running and `exitCode` keeps the caller's value. A crash
    // is stored as -1, so it cannot pass for a normal end with code 0.
    if (!process->waitForFinished(15000))
        return false;
    *exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    return true;
}

// Still running a while after it registered: it went on to its window.
bool KeepsRunning(QProcess* process) { return !process->waitForFinished(1500); }

class GuardProcessTest : public ::testing::TestWithParam<std::string> {
protected:
    QString program() const { return QString::fromStdString(GetParam()); }
    // The initializer may call GetParam() because gtest sets the parameter before it constructs
    // the fixture.
    Sandbox sandbox {program()};
};

TEST_P(GuardProcessTest, FirstStartRegistersSecondHandsOverAndEnds)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(first))) << StandardError(first).constData();
    struct stat st {};
    // The first path is the shared block, the second the socket on which this instance takes
    // hand-overs. Both must be closed to other users.
    for (const QString& path : {sandbox.runtimeFolder + "/zemboCalc",
                                sandbox.runtimeFolder + QString("/zemboCalc-%1").arg(Pid(first))}) {
        ASSERT_EQ(lstat(path.toLocal8Bit().constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0600u) << path.toStdString();
    }

    QElapsedTimer timer;
    timer.start();
    QProcess* second = sandbox.Start("second", true);
    int exitCode = -1;
    ASSERT_TRUE(EndsAlone(second, &exitCode));
    // The time is only recorded in the test report; no limit is checked.
    RecordProperty("handOverMs", int(timer.elapsed()));
    EXPECT_EQ(exitCode, 0) << StandardError(second).constData();
    EXPECT_TRUE(WaitForError(first, kFront));
    // The second process must not have written its own id, or later starts would look for an
    // instance that has ended.
    EXPECT_EQ(sandbox.BlockId(), Pid(first));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_P(GuardProcessTest, StartWithSettingOffRunsBesideAndTakesTheHandOvers)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(first)));
    QProcess* beside = sandbox.Start("beside", false);
    // Registering replaces the first instance's id, so from here on the hand-overs go to `beside`.
    ASSERT_TRUE(sandbox.WaitForId(Pid(beside)));
    EXPECT_TRUE(KeepsRunning(beside));

    QProcess* third = sandbox.Start("third", true);
    int exitCode = -1;
    ASSERT_TRUE(EndsAlone(third, &exitCode));
    EXPECT_EQ(exitCode, 0);
    // Delivered to the one that registered last, which had the setting off.
    EXPECT_TRUE(WaitForError(beside, kIgnored));
    // Leaves time for a wrong activation to be reported before its absence is checked.
    QThread::msleep(200);
    EXPECT_FALSE(StandardError(first).contains(kFront));
    EXPECT_FALSE(StandardError(beside).contains(kFront));
}

TEST_P(GuardProcessTest, HandOverNobodyTakesStartsANormalInstance)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(first)));
    QProcess* beside = sandbox.Start("beside", false);
    ASSERT_TRUE(sandbox.WaitForId(Pid(beside)));
    // The instance named at offset 0 ends; the first still holds the block.
    beside->kill();
    ASSERT_TRUE(beside->waitForFinished(5000));

    // It finds the block with the id of the dead process, cannot deliver its message, and so has
    // to carry on as an instance of its own and register.
    QProcess* next = sandbox.Start("next", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(next))) << StandardError(next).constData();
    EXPECT_TRUE(KeepsRunning(next));

    // And the new instance is the target of the following start.
    QProcess* after = sandbox.Start("after", true);
    int exitCode = -1;
    ASSERT_TRUE(EndsAlone(after, &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(WaitForError(next, kFront));
}

TEST_P(GuardProcessTest, BlockWithoutRegisteredInstanceStartsANormalInstance)
{
    // A holder that has not registered yet leaves offset 0 at 0.
    platform::SharedBlock holder;
    // The test process holds the block open itself, so the program finds an existing block whose
    // id is 0, with nobody to hand over to.
    ASSERT_EQ(holder.Open(sandbox.runtimeFolder), 0);
    QProcess* next = sandbox.Start("next", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(next))) << StandardError(next).constData();
    EXPECT_TRUE(KeepsRunning(next));
}

TEST_P(GuardProcessTest, CrashedInstanceDoesNotLookAlive)
{
    QProcess* crashed = sandbox.Start("crashed", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(crashed)));
    // Built before the kill, because processId() returns 0 once the process has ended.
    const QString leftOver = sandbox.runtimeFolder + QString("/zemboCalc-%1").arg(Pid(crashed));
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(5000));

    // A killed process has no chance to remove its socket, so the file must still be there for the
    // rest of the test to mean anything.
    ASSERT_TRUE(QFileInfo::exists(leftOver));

    QProcess* next = sandbox.Start("next", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(next)));
    EXPECT_TRUE(KeepsRunning(next));
    // No other process holds the block this time, so the new start should not even try to hand
    // over.
    EXPECT_FALSE(StandardError(next).contains("no running instance took"))
        << "the block should have been created afresh";
    // The new instance clears away the dead one's socket, although its own socket is named after
    // its own id.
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

    // The block holds the id in bytes 0 to 3 and the command line from byte 4. At most 1022 bytes
    // of text are stored, up to byte 1025, and byte 1026 ends it. The cut is made in bytes, after
    // the conversion to the local encoding.
    const QByteArray expected = (sandbox.ProgramPath("second") + " one " + argument).toLocal8Bit().left(1022);
    const QByteArray block = sandbox.BlockBytes();
    ASSERT_EQ(block.size(), 1028);
    EXPECT_EQ(block.mid(4, 1022), expected);
    EXPECT_EQ(block.at(1026), '\0');
}

TEST_P(GuardProcessTest, FailingStepEndsWithItsMessageAndExitCode1)
{
    // `spoil` damages a sandbox before the program starts in it, and `message` is the text that
    // must then appear in the error output.
    struct Case {
        const char* name;
        std::function<void(Sandbox&)> spoil;
        const char* message;
    };
    // The numbers in the messages are Linux errno values: 20 is ENOTDIR, 13 EACCES, 40 ELOOP and
    // 36 ENAMETOOLONG.
    const std::vector<Case> cases = {
        {"runtime folder is a file",
         [](Sandbox& s) {
             // rmdir removes only an empty folder, so this must happen before anything has been
             // started there. The file then takes over the name.
             rmdir(s.runtimeFolder.toLocal8Bit().constData());
             QFile(s.runtimeFolder).open(QIODevice::WriteOnly);
         },
         "OneInstance failed to create file mapping, Error #20"},
        {"runtime folder open to others",
         [](Sandbox& s) { chmod(s.runtimeFolder.toLocal8Bit().constData(), 0755); },
         "OneInstance failed to create file mapping, Error #13"},
        {"block is a symbolic link",
         [](Sandbox& s) { EXPECT_EQ(symlink("/dev/null", (s.runtimeFolder + "/zemboCalc").toLocal8Bit().constData()), 0); },
         "OneInstance failed to create file mapping, Error #40"},
        {"runtime folder not writable",
         [](Sandbox& s) {
             if (geteuid() == 0) // root writes anyway: give the folder away instead
                 (void)!chown(s.runtimeFolder.toLocal8Bit().constData(), 65534, 65534);
             else
                 chmod(s.runtimeFolder.toLocal8Bit().constData(), 0500);
         },
         "OneInstance failed to create file mapping, Error #13"},
        {"endpoint name too long",
         [](Sandbox& s) {
             // 110 letters are a valid folder name, so the block can still be created there, but
             // the socket path inside exceeds its 108 bytes. The start therefore fails one step
             // later, at the window.
             s.runtimeFolder += "/" + QString(110, 'n');
             mkdir(s.runtimeFolder.toLocal8Bit().constData(), 0700);
             // The program learns its folder from the environment, so changing the member alone
             // would have no effect.
             s.environment.insert("XDG_RUNTIME_DIR", s.runtimeFolder);
         },
         "OneInstance failed to create window, Error #36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's sandbox: each case needs an undamaged one.
        Sandbox sandbox(program());
        c.spoil(sandbox);
        QProcess* process = sandbox.Start("failing", true);
        int exitCode = -1;
        ASSERT_TRUE(EndsAlone(process, &exitCode));
        EXPECT_EQ(exitCode, 1);
        EXPECT_TRUE(StandardError(process).contains(c.message)) << StandardError(process).constData();
    }
}

std::vector<std::string> ProgramPaths()
{
    std::vector<std::string> paths;
    for (const QString& program : justone_test::Programs())
        paths.push_back(program.toStdString());
    return paths;
}

// The suffix of the test names is the file name up to its first dot. gtest accepts only letters,
// digits and underscores there and wants the names to differ, so the programs must be named
// accordingly.
INSTANTIATE_TEST_SUITE_P(Programs, GuardProcessTest, ::testing::ValuesIn(ProgramPaths()),
                         [](const auto& info) { return QFileInfo(QString::fromStdString(info.param)).baseName().toStdString(); });

} // namespace

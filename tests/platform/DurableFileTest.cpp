// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Checks bounded reading of regular files, durable replacement of a file and the lock between
// instances, using real files in a temporary folder made anew for each test. A read gives a
// status, an error text and the data. A write fills a temporary file and renames it into place,
// and a hook called at each step lets a test record the order or make a step fail with an errno.
// The hook is shared by the whole process, so the fixture clears it after each test. Listing the
// folder afterwards shows whether a temporary file was left.
class DurableFile : public ::testing::Test {
protected:
    void TearDown() override { setWriteStepHookForTesting({}); }

    // Case names double as file names. A slash would lead into a subfolder, so "link to /dev/zero"
    // becomes "link to _dev_zero".
    QString path(const char* name = "zembocalc.ini") const { return dir.filePath(QString(name).replace('/', '_')); }
    static void put(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        // A failed assertion leaves just this helper and the calling test runs on. Closing f at
        // the end of the scope brings the bytes into the file before the caller looks at it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened looks the same as an empty one here, so a check means
        // something only when it expects some bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList entries() const
    {
        // System adds FIFOs and other special files to the list. Hidden files are not listed, but
        // the temporary name starts with zembocalc.ini.tmp- and so would show up.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }

    QTemporaryDir dir;
};

// Makes each kind of thing that can stand where a file is expected.
void MakeKind(const QString& path, const char* kind)
{
    const QByteArray native = QFile::encodeName(path);
    const std::string k = kind;
    if (k == "folder") ASSERT_TRUE(QDir().mkdir(path));
    else if (k == "FIFO") ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    else if (k == "link to /dev/zero") ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0);
    else FAIL() << kind;
}

TEST_F(DurableFile, OnlyRegularFilesWithinTheBoundAreRead)
{
    put(path("sixteen"), QByteArray(16, 'x'));
    put(path("seventeen"), QByteArray(17, 'x'));
    ASSERT_TRUE(QFile::link(path("sixteen"), path("link")));
    struct Case {
        const char* name;
        FileContents::Status status;
        const char* error;
    };
    // The bound is 16 bytes: a file of 16 is still read, one of 17 is refused. Refused means no
    // data at all, not the first 16 bytes.
    const Case cases[] = {
        {"sixteen", FileContents::Read, ""},
        {"link", FileContents::Read, ""},
        {"missing", FileContents::Missing, ""},
        {"seventeen", FileContents::Unreadable, "File too large"},
    };
    for (const Case& c : cases) {
        const FileContents read = readRegularFile(path(c.name), 16);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_EQ(read.data, c.status == FileContents::Read ? QByteArray(16, 'x') : QByteArray()) << c.name;
    }
    // A sparse file beyond the bound is refused without reading it.
    QFile huge(path("huge"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(kMaxWorkspaceFileBytes + 1));
    EXPECT_EQ(readRegularFile(path("huge"), kMaxWorkspaceFileBytes).error, "File too large");

    const std::pair<const char*, const char*> others[] = {
        {"folder", "Is a directory"},
        {"FIFO", "It is not a regular file."},              // opening it would wait for a writer
        {"link to /dev/zero", "It is not a regular file."}, // reading it would never end
    };
    for (const auto& [kind, error] : others) {
        const QString file = path(kind);
        MakeKind(file, kind);
        const FileContents read = readRegularFile(file, kMaxSettingsFileBytes);
        EXPECT_EQ(read.status, FileContents::Unreadable) << kind;
        EXPECT_EQ(read.error, error) << kind;
    }
}

TEST_F(DurableFile, AFileWithoutReadPermissionIsUnreadable)
{
    put(path(), "[pad]\n");
    ASSERT_TRUE(QFile::setPermissions(path(), {}));
    // The temporary folder is made for its owner alone. Other users must be able to pass through
    // it, or the child below would get "Permission denied" for the folder and the test would prove
    // nothing about the file.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ExeGroup | QFile::ExeOther));
    const auto unreadable = [&] {
        const FileContents read = readRegularFile(path(), kMaxSettingsFileBytes);
        return read.status == FileContents::Unreadable && read.error == "Permission denied";
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(unreadable());
        return;
    }
    // Root reads any file: the check runs as another user.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Exit code 2 tells a failed switch from a wrong read result, which gives 1.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(unreadable() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself and not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DurableFile, WritesFlushesRenamesAndFlushesTheFolder)
{
    put(path(), "old");
    QStringList steps;
    setWriteStepHookForTesting([&](WriteStep step, const QString& file) {
        // Indexed by the value of the step, so the names must stand in the order of WriteStep.
        static const char* names[] = {"create", "write", "sync", "rename", "sync folder"};
        QString shown = QFileInfo(file).fileName();
        if (shown.startsWith("zembocalc.ini.tmp-")) shown = "temporary";
        steps << QString("%1 %2").arg(names[int(step)], file == dir.path() ? "folder" : shown);
        // Zero lets the step go ahead; any other value is taken as the errno it failed with.
        return 0;
    });
    QString reason;
    ASSERT_TRUE(writeFileDurably(path(), "new", &reason)) << reason.toStdString();
    // The data is flushed before the rename, so that after a crash the name cannot stand for data
    // that never reached the disk. The folder is flushed last, because the rename is a change to
    // the folder. Create and rename report the final name, write and sync the temporary one.
    EXPECT_EQ(steps, (QStringList{"create zembocalc.ini", "write temporary", "sync temporary", "rename zembocalc.ini",
                                  "sync folder folder"}));
    EXPECT_EQ(contents(path()), "new");
    EXPECT_EQ(entries(), QStringList{"zembocalc.ini"});
}

TEST_F(DurableFile, AFailedStepKeepsTheOldFileAndNamesTheSystemsReason)
{
    // SyncFolder is not in this list: it comes after the rename, when the old contents are already
    // replaced, so its failure is checked separately below.
    for (WriteStep failing : {WriteStep::Create, WriteStep::Write, WriteStep::Sync, WriteStep::Rename}) {
        SCOPED_TRACE(int(failing));
        put(path(), "old");
        setWriteStepHookForTesting([&](WriteStep step, const QString&) { return step == failing ? ENOSPC : 0; });
        QString reason;
        EXPECT_FALSE(writeFileDurably(path(), "new", &reason));
        EXPECT_EQ(reason, "No space left on device");
        EXPECT_EQ(contents(path()), "old");
        EXPECT_EQ(entries(), QStringList{"zembocalc.ini"}) << "no temporary file is left";
    }
    setWriteStepHookForTesting([](WriteStep step, const QString&) { return step == WriteStep::SyncFolder ? EIO : 0; });
    QString reason;
    EXPECT_FALSE(writeFileDurably(path(), "new", &reason)) << "a rename that may not last is no success";
    EXPECT_EQ(reason, "Input/output error");
}

// A real full disk: a small tmpfs, where root may mount one.
TEST_F(DurableFile, AFullDiskNamesItsReason)
{
    const QString mountPoint = path("small");
    ASSERT_TRUE(QDir().mkdir(mountPoint));
    // Without root the mount is not even tried. Skipping here leaves nothing to undo, since the
    // guard below does not exist yet.
    if (::geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    // Unmounts on every way out of the test from here on, a failed assertion included. As a local
    // it goes before the fixture's folder, which could not be deleted while something is mounted
    // in it.
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount(at.constData()); }
    } unmount{QFile::encodeName(mountPoint)};
    const QString file = mountPoint + "/zembocalc.wrk";
    put(file, "old pad");
    QString reason;
    // 64 KiB cannot fit into a mount of 16 KiB, while the 7 bytes of the old file can. A rename
    // works just within one file system, so the temporary file has to be on the small mount as
    // well and fills it.
    EXPECT_FALSE(writeFileDurably(file, QByteArray(64 * 1024, 'x'), &reason));
    EXPECT_EQ(reason, "No space left on device");
    EXPECT_EQ(contents(file), "old pad");
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files), QStringList{"zembocalc.wrk"});
}

TEST_F(DurableFile, KeepsLinksAndPermissionsAndReplacesOnlyRegularFiles)
{
    put(path("real.ini"), "old");
    ASSERT_TRUE(QFile::setPermissions(path("real.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Read back rather than taken from the line above, because Qt also reports the current user's
    // rights in flags of their own.
    const QFile::Permissions before = QFile::permissions(path("real.ini"));
    ASSERT_TRUE(QFile::link(path("real.ini"), path()));
    // A rename onto the link's own name would turn the link into a regular file, so the write has
    // to go to the file it points to.
    ASSERT_TRUE(writeFileDurably(path(), "new"));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(contents(path("real.ini")), "new");
    EXPECT_EQ(QFile::permissions(path("real.ini")), before);

    // With a mask of 022 a usual new file gets 0666 less 022, which is 0644. Fixing the mask makes
    // the result independent of the one the tests were started with.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(writeFileDurably(path("new.ini"), "x"));
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("new.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "a new file gets the usual permissions";

    for (const char* kind : {"folder", "FIFO", "link to /dev/zero"}) {
        const QString file = path(kind);
        MakeKind(file, kind);
        QString reason;
        EXPECT_FALSE(writeFileDurably(file, "x", &reason)) << kind;
        EXPECT_FALSE(reason.isEmpty()) << kind;
        // isFile looks through links, so the second condition is needed to single out a plain file
        // put in place of the original.
        EXPECT_FALSE(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink()) << kind << " was replaced";
    }
}

TEST_F(DurableFile, LockIsExclusiveAndLeavesNoFile)
{
    const QString lockPath = path("zembocalc.ini.lock");
    FileLock first(lockPath);
    ASSERT_TRUE(first.lock(0));
    FileLock second(lockPath);
    QString reason;
    // Two lock objects exclude each other within one process as well, so no second process is
    // needed here.
    EXPECT_FALSE(second.lock(50, &reason));
    EXPECT_EQ(reason, "The file is in use by another instance.");
    first.unlock();
    EXPECT_FALSE(QFile::exists(lockPath));
    EXPECT_TRUE(second.lock(0));
    // A folder that does not exist must be reported as such and not as a lock held by another
    // instance.
    EXPECT_FALSE(FileLock(dir.filePath("missing/x.lock")).lock(0, &reason));
    EXPECT_EQ(reason, "No such file or directory");
}

} // namespace

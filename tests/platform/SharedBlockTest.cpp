// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SharedBlock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using platform::SharedBlock;

namespace {

// Checks how several holders share one block of fixed size through a file in a private folder, and
// how that folder is named and chosen. The fixture tests start from a fresh folder of mode 0700
// and take SharedBlock objects through open(), which returns 0 or an errno value, and then map(),
// which has to come before the fields are read or written. Results are looked at from outside too,
// through the file's raw bytes and mode. The tests after the fixture cover sessionName() as a
// plain text mapping, and sessionFolder() with Places, which points the environment at temporary
// folders and restores it afterwards.
class SharedBlockTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on the folder.
    // The umask can only take bits away from 0700, so nobody else gets in.
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        folder = base.filePath("run");
        ASSERT_EQ(mkdir(folder.toLocal8Bit().constData(), 0700), 0);
    }
    // The tests look at the file under this name directly, so a change of the name that
    // SharedBlock uses must be made here as well.
    QString blockPath() const { return folder + "/zemboCalc"; }
    // Reads through a descriptor of its own and not through a SharedBlock. A file that is missing
    // and one that is empty both give an empty array.
    QByteArray fileBytes() const
    {
        QFile file(blockPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir base;
    QString folder;
};

// lstat() reports a link itself and not its target. The result still holds the file type bits,
// which is why callers mask it with 07777; if lstat() fails, the zeroed struct gives 0.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    lstat(path.toLocal8Bit().constData(), &st);
    return st.st_mode;
}

TEST_F(SharedBlockTest, FirstHolderCreatesZeroedBlockOthersShareIt)
{
    SharedBlock first;
    ASSERT_EQ(first.open(folder), 0);
    ASSERT_EQ(first.map(), 0);
    EXPECT_FALSE(first.existedAlready());
    EXPECT_EQ(fileBytes(), QByteArray(SharedBlock::kSize, '\0'));
    EXPECT_EQ(ModeOf(blockPath()) & 07777, 0600u);

    first.setInstanceId(4242);
    // Both holders live in one process, so whatever marks the block as live must tell them apart
    // there. Classic POSIX record locks would not do, as those of one process never conflict with
    // each other.
    SharedBlock second;
    ASSERT_EQ(second.open(folder), 0);
    ASSERT_EQ(second.map(), 0);
    EXPECT_TRUE(second.existedAlready());
    EXPECT_EQ(second.instanceId(), 4242u);
    // The id went from first to second; the text now goes the other way, so both really see the
    // same memory.
    second.setCommandLine("calc --x");
    EXPECT_EQ(first.CommandLine(), "calc --x");

    // The first holder leaving does not end the block while the second holds it.
    first.close();
    // The id was written by first, which is closed by now: the contents outlive their writer as
    // long as another holder remains.
    SharedBlock third;
    ASSERT_EQ(third.open(folder), 0);
    ASSERT_EQ(third.map(), 0);
    EXPECT_TRUE(third.existedAlready());
    EXPECT_EQ(third.instanceId(), 4242u);
}

TEST_F(SharedBlockTest, BlockLeftByEndedHoldersStartsAfresh)
{
    {
        // The inner scope ends this holder before the file is touched; while it lived, the next
        // open() would join the block instead of starting afresh.
        SharedBlock old;
        ASSERT_EQ(old.open(folder), 0);
        ASSERT_EQ(old.map(), 0);
        old.setInstanceId(777);
        old.setCommandLine("old");
    }
    // A crashed holder may also leave a file of any length behind.
    QFile file(blockPath());
    // Append leaves the old contents in place and puts 5000 bytes behind them. The comparison of
    // the whole file at the end therefore shows both that the surplus is cut off and that the rest
    // is cleared.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(5000, 'x'));
    file.close();

    SharedBlock fresh;
    ASSERT_EQ(fresh.open(folder), 0);
    ASSERT_EQ(fresh.map(), 0);
    EXPECT_FALSE(fresh.existedAlready());
    EXPECT_EQ(fresh.instanceId(), 0u);
    EXPECT_EQ(fileBytes(), QByteArray(SharedBlock::kSize, '\0'));
}

// The kernel may drop a dead process's mappings only after it has been reaped
// (the mapping holds its file until then). Modelled by a holder that closes its
// descriptors but keeps the mapping: the block must not look alive through it.
TEST_F(SharedBlockTest, MappingLeftAfterItsHolderDoesNotKeepTheBlockAlive)
{
    // The child writes one byte once its descriptors are closed, so the parent cannot try the
    // block too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SharedBlock holder;
        // _exit() skips the destructors. A normal exit path could run that of the temporary folder
        // and delete the files the parent still works with.
        if (holder.open(folder) != 0 || holder.map() != 0) _exit(1);
        holder.setInstanceId(777);
        struct stat block {};
        stat(blockPath().toLocal8Bit().constData(), &block);
        // The descriptors are found by device and inode, since the test has no other way to get at
        // them. Standard streams are left out by starting at 3, and the pipe's end is spared
        // because the byte has yet to go through it.
        for (int fd = 3; fd < 1024; ++fd) {
            struct stat st {};
            if (fd != ready[1] && fstat(fd, &st) == 0 && st.st_dev == block.st_dev && st.st_ino == block.st_ino)
                close(fd);
        }
        (void)!write(ready[1], "r", 1);
        // The mapping has to last until the parent has tried the block, so the child sleeps until
        // it is killed.
        pause();
        _exit(0);
    }
    // read() reports the end of the pipe only when every writing end is closed. With this one
    // open, a child that failed early would leave the parent waiting forever.
    close(ready[1]);
    char byte = 0;
    const bool childReady = read(ready[0], &byte, 1) == 1;
    close(ready[0]);

    SharedBlock next;
    // The results are only stored here and checked after the child is killed and reaped. A failing
    // ASSERT returns at once and would leave the child sleeping.
    const int opened = next.open(folder);
    const bool existed = next.existedAlready();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(childReady);
    ASSERT_EQ(opened, 0);
    EXPECT_FALSE(existed);
    ASSERT_EQ(next.map(), 0);
    EXPECT_EQ(next.instanceId(), 0u);
}

// bind() creates the socket file and close() does not remove it, so the name stays behind with
// nobody listening. A path too long for sun_path is cut, and the zeroed struct supplies the final
// NUL.
void BindSocket(const QString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd); // as a killed instance leaves it
}

TEST_F(SharedBlockTest, HolderAloneRemovesEndpointsOfEndedInstancesOnly)
{
    // Only the prefix followed by digits counts as an endpoint: "zemboCalc-x1" has a letter,
    // "zemboCalc-" has no digits and "other-12" has another prefix.
    const QStringList left = {"zemboCalc-12", "zemboCalc-99999"};
    const QStringList kept = {"zemboCalc-x1", "zemboCalc-", "other-12"};
    for (const QString& name : left + kept) BindSocket(folder + "/" + name);
    // The name fits the pattern, but this is a regular file, so it has to stay: the type decides
    // as well as the name.
    QFile notSocket(folder + "/zemboCalc-7");
    ASSERT_TRUE(notSocket.open(QIODevice::WriteOnly));
    notSocket.close();

    SharedBlock first;
    // The clearing is done by open() itself; map() is not called in this test.
    ASSERT_EQ(first.open(folder), 0);
    for (const QString& name : left) EXPECT_FALSE(QFileInfo::exists(folder + "/" + name)) << name.toStdString();
    for (const QString& name : kept + QStringList{"zemboCalc-7"})
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + name)) << name.toStdString();

    // A holder that joins a live block leaves the live instances' endpoints alone.
    BindSocket(folder + "/zemboCalc-12");
    SharedBlock second;
    ASSERT_EQ(second.open(folder), 0);
    EXPECT_TRUE(QFileInfo::exists(folder + "/zemboCalc-12"));
}

TEST_F(SharedBlockTest, ShortFileOfLiveBlockIsGrownNotFaulted)
{
    SharedBlock holder;
    ASSERT_EQ(holder.open(folder), 0);
    // Cuts the file while holder still keeps the block alive. Touching a mapped page that lies
    // wholly behind the end of its file raises SIGBUS, so a joiner must bring the file back to
    // full size before it reads.
    ASSERT_EQ(truncate(blockPath().toLocal8Bit().constData(), 10), 0);

    SharedBlock joiner;
    ASSERT_EQ(joiner.open(folder), 0);
    ASSERT_EQ(joiner.map(), 0);
    EXPECT_TRUE(joiner.existedAlready());
    EXPECT_EQ(joiner.CommandLine(), "");
    EXPECT_EQ(fileBytes().size(), qsizetype(SharedBlock::kSize));
}

TEST_F(SharedBlockTest, CommandLineIsCutTo1022Bytes)
{
    SharedBlock block;
    ASSERT_EQ(block.open(folder), 0);
    ASSERT_EQ(block.map(), 0);
    // 1021, 1022 and 1023 lie around the limit; 0 and 5000 are the empty text and one far too
    // long.
    for (std::size_t length : {0u, 1u, 1021u, 1022u, 1023u, 5000u}) {
        SCOPED_TRACE(length);
        std::string text(length, 'a');
        // Changing letters make a shifted or wrongly cut text differ, which a row of equal letters
        // could hide.
        for (std::size_t i = 0; i < length; ++i) text[i] = char('a' + i % 26);
        block.setCommandLine(text);
        const std::size_t kept = std::min<std::size_t>(length, 1022);
        EXPECT_EQ(block.CommandLine(), text.substr(0, kept));
        // The text starts at byte 4 of the file. For a length of 1022 or more the NUL is at byte 4
        // + 1022 = 1026, for an empty text at byte 4.
        EXPECT_EQ(fileBytes().at(qsizetype(4 + kept)), '\0');
    }
    // Without a NUL in the block, the text still ends at its last byte.
    QFile file(blockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(4);
    // Fills bytes 4 to 1027, which overwrites the NUL at 1026 too. The reader must stop after 1022
    // characters by itself.
    file.write(QByteArray(1024, 'z'));
    file.close();
    EXPECT_EQ(block.CommandLine(), std::string(1022, 'z'));
}

TEST_F(SharedBlockTest, OnlyTheUsersOwnFolderAndFileAreUsed)
{
    const QByteArray other = base.filePath("elsewhere").toLocal8Bit();
    // This empty file serves twice, as a path that is no folder and as the target of a link. Its
    // size is checked at the end, since an open() that followed the link would have grown it.
    QFile(other).open(QIODevice::WriteOnly);
    struct Case {
        const char* name;
        std::function<QString()> prepare; // returns the folder to open
        int error;
    };
    // The preparations run one after the other on the same disk tree. The last one leaves a link
    // at the block's path in the shared folder, so a case added behind it that opens this folder
    // would fail with ELOOP.
    const std::vector<Case> cases = {
        {"missing folder", [&] { return base.filePath("none"); }, ENOENT},
        {"folder is a file", [&] { return QString::fromLocal8Bit(other); }, ENOTDIR},
        {"folder is a link",
         [&] {
             const QString link = base.filePath("link");
             EXPECT_EQ(symlink(folder.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
             return link;
         },
         ENOTDIR},
        {"others may enter",
         [&] {
             const QString open = base.filePath("open");
             mkdir(open.toLocal8Bit().constData(), 0755);
             // The umask may have reduced the mode given to mkdir(); chmod() makes sure that
             // others really can enter.
             chmod(open.toLocal8Bit().constData(), 0755);
             return open;
         },
         EACCES},
        {"block is a link",
         [&] {
             EXPECT_EQ(symlink(other.constData(), blockPath().toLocal8Bit().constData()), 0);
             return folder;
         },
         ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedBlock block;
        EXPECT_EQ(block.open(c.prepare()), c.error);
        EXPECT_FALSE(block.isOpen());
    }
    EXPECT_EQ(QFile(other).size(), 0) << "a link was followed";
}

TEST_F(SharedBlockTest, ForeignOwnedFolderIsRefused)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    ASSERT_EQ(chown(folder.toLocal8Bit().constData(), 65534, 65534), 0);
    SharedBlock block;
    // Root may enter any folder whatever its mode, so the refusal can only come from comparing the
    // owner.
    EXPECT_EQ(block.open(folder), EACCES);
}

TEST_F(SharedBlockTest, LooseModeOfOwnBlockIsTightened)
{
    QFile file(blockPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Set explicitly because the umask limits the mode a new file gets. Unlike a folder open to
    // others, the user's own file is accepted and corrected.
    chmod(blockPath().toLocal8Bit().constData(), 0666);
    SharedBlock block;
    ASSERT_EQ(block.open(folder), 0);
    EXPECT_EQ(ModeOf(blockPath()) & 07777, 0600u);
}

TEST(SharedBlockSession, NameIsPlatformAndDisplayAsOneSafeFolderName)
{
    struct Case {
        const char* platform;
        const char* display;
        const char* name;
    };
    // For xcb, the screen number behind the colon and the host "unix" are dropped, while points in
    // a host name stay. Slash, blank and percent sign are written as codes: "a/b" would give
    // "a%2Fb", so a literal "a%2Fb" must become "a%252Fb" to stay distinct. Without its slash,
    // "../.." cannot lead out of the parent folder.
    const std::vector<Case> cases = {
        {"xcb", ":0", "xcb_:0"},
        {"xcb", ":0.1", "xcb_:0"},     // a screen of the same display
        {"xcb", "unix:0.0", "xcb_:0"}, // the same display through its other name
        {"xcb", ":1", "xcb_:1"},
        {"xcb", "localhost:10.0", "xcb_localhost:10"},
        {"xcb", "host.example.org:2", "xcb_host.example.org:2"},
        {"wayland", "wayland-1", "wayland_wayland-1"},
        {"wayland", "", "wayland_wayland-0"},
        {"wayland", "/tmp/my sock", "wayland_%2Ftmp%2Fmy%20sock"},
        {"xcb", "../..", "xcb_..%2F.."},
        {"xcb", "a%2Fb", "xcb_a%252Fb"},
        {"offscreen", "", "offscreen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharedBlock::sessionName(c.platform, c.display), QString(c.name)) << c.platform << " " << c.display;
}

// Sets environment variables for one scope, then puts them back.
class ScopedEnvironment {
public:
    // A null value unsets the variable. Whether it was set is saved separately, because qgetenv()
    // gives an empty array both for an unset variable and for an empty one. The name is kept as a
    // pointer and must outlive this object.
    void Set(const char* name, const QByteArray* value)
    {
        saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // Backwards, because a variable may have been set twice: the newer entry holds only the
        // value in between, and the oldest one, restored last, holds the original.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->was ? (void)qputenv(it->name, it->value) : (void)qunsetenv(it->name);
    }

private:
    struct Saved {
        const char* name;
        bool was;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

QString hostName()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return QString::fromLocal8Bit(name);
}

// A runtime folder, a cache folder and a home in a fresh temporary folder, and
// the environment that names them while it lives.
struct Places {
    enum Where { runtimeFolder, cacheFolder, homeCache, nowhere };

    // The cache folder is named but not made, so sessionFolder() has to create it in the cases
    // that fall back to it.
    Places()
    {
        runtime = base.filePath("run");
        cache = base.filePath("cache");
        home = base.filePath("home");
        MakeFolder(runtime, 0700);
        MakeFolder(home, 0700);
        Name("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        Name("XDG_CACHE_HOME", cache.toLocal8Bit());
        Name("HOME", home.toLocal8Bit());
    }
    void Name(const char* variable, const QByteArray& value) { env.Set(variable, &value); }
    void Unset(const char* variable) { env.Set(variable, nullptr); }

    // Spells out the expected paths: those in the cache carry the host name, the one in the
    // runtime folder does not. For nowhere the result is empty, as sessionFolder() returns it on
    // failure.
    QString folder(Where where) const
    {
        switch (where) {
        case runtimeFolder: return runtime + "/zembocalc/xcb_:5";
        case cacheFolder: return cache + "/zembocalc/" + hostName() + "_xcb_:5";
        case homeCache: return home + "/.cache/zembocalc/" + hostName() + "_xcb_:5";
        case nowhere: break;
        }
        return {};
    }

    static void MakeFile(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }
    // On a folder that exists mkdir() fails without effect and chmod() still sets the mode, so
    // this also loosens a folder made earlier.
    static void MakeFolder(const QString& path, mode_t mode)
    {
        mkdir(path.toLocal8Bit().constData(), mode);
        chmod(path.toLocal8Bit().constData(), mode);
    }
    static void Link(const QString& target, const QString& path)
    {
        ASSERT_EQ(symlink(target.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0) << path.toStdString();
    }

    QTemporaryDir base;
    QString runtime, cache, home;
    // Declared after base and so destroyed before it: the variables are restored before the
    // folders they name are deleted.
    ScopedEnvironment env;
};

TEST(sessionFolder, RuntimeFolderFirstThenThePrivateCacheFolder)
{
    using P = Places;
    struct Case {
        const char* name;
        std::function<void(Places&)> prepare;
        Places::Where where;
        int error = 0;
    };
    // Cases without an error expect 0, since falling back to the cache counts as success. Each
    // preparation spoils one thing: the target of a link is itself private, for example, so only
    // the link can be the reason for the refusal.
    const std::vector<Case> cases = {
        {"runtime folder usable", [](P&) {}, P::runtimeFolder},
        {"runtime folder unset", [](P& p) { p.Unset("XDG_RUNTIME_DIR"); }, P::cacheFolder},
        {"runtime folder relative", [](P& p) { p.Name("XDG_RUNTIME_DIR", "relative/run"); }, P::cacheFolder},
        {"runtime folder missing", [](P& p) { rmdir(p.runtime.toLocal8Bit().constData()); }, P::cacheFolder},
        {"runtime folder is a file",
         [](P& p) {
             rmdir(p.runtime.toLocal8Bit().constData());
             P::MakeFile(p.runtime);
         },
         P::cacheFolder},
        {"runtime folder open to others", [](P& p) { P::MakeFolder(p.runtime, 0755); }, P::cacheFolder},
        {"runtime folder is a link",
         [](P& p) {
             rmdir(p.runtime.toLocal8Bit().constData());
             P::MakeFolder(p.runtime + "-real", 0700);
             P::Link(p.runtime + "-real", p.runtime);
         },
         P::cacheFolder},
        {"runtime folder's own folder is a file", [](P& p) { P::MakeFile(p.runtime + "/zembocalc"); }, P::cacheFolder},
        {"runtime folder's own folder open to others", [](P& p) { P::MakeFolder(p.runtime + "/zembocalc", 0711); },
         P::cacheFolder},
        {"session folder is a link",
         [](P& p) {
             P::MakeFolder(p.runtime + "/zembocalc", 0700);
             P::MakeFolder(p.runtime + "/elsewhere", 0700);
             P::Link(p.runtime + "/elsewhere", p.folder(P::runtimeFolder));
         },
         P::cacheFolder},
        {"no cache folder named: ~/.cache",
         [](P& p) {
             p.Unset("XDG_RUNTIME_DIR");
             p.Unset("XDG_CACHE_HOME");
         },
         P::homeCache},
        // Nowhere left: the error of the last place tried.
        {"cache's own folder open to others",
         [](P& p) {
             p.Unset("XDG_RUNTIME_DIR");
             P::MakeFolder(p.cache, 0700);
             P::MakeFolder(p.cache + "/zembocalc", 0755);
         },
         P::nowhere, EACCES},
        {"cache's own folder is a link",
         [](P& p) {
             p.Unset("XDG_RUNTIME_DIR");
             P::MakeFolder(p.cache, 0700);
             P::MakeFolder(p.cache + "/real", 0700);
             P::Link(p.cache + "/real", p.cache + "/zembocalc");
         },
         P::nowhere, ENOTDIR},
        {"cache is a file",
         [](P& p) {
             p.Unset("XDG_RUNTIME_DIR");
             P::MakeFile(p.cache);
         },
         P::nowhere, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Places places;
        c.prepare(places);
        // Neither 0 nor an errno value, so a call that forgot to set the error would show.
        int error = -1;
        const QString folder = SharedBlock::sessionFolder("xcb_:5", error);
        EXPECT_EQ(folder, places.folder(c.where));
        EXPECT_EQ(error, c.error);
        if (folder.isEmpty()) continue;
        // Each level made here is private, and the block opens in it.
        EXPECT_EQ(ModeOf(folder) & 07777, 0700u);
        EXPECT_EQ(ModeOf(QFileInfo(folder).absolutePath()) & 07777, 0700u);
        SharedBlock block;
        EXPECT_EQ(block.open(folder), 0);
    }
}

TEST(sessionFolder, FoldersOfAnotherUserAreNotTaken)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant folders as another user";
    Places places;
    // The runtime folder named is another user's: the cache takes over.
    ASSERT_EQ(chown(places.runtime.toLocal8Bit().constData(), 65533, 65533), 0);
    int error = -1;
    EXPECT_EQ(SharedBlock::sessionFolder("xcb_:5", error), places.folder(Places::cacheFolder));

    // A session folder planted in the cache by another user is refused.
    const QString planted = places.folder(Places::cacheFolder);
    // rmdir() works because the folder just made is still empty. The planted one has the same path
    // and the right mode, which leaves its owner as the only reason to refuse it.
    ASSERT_EQ(rmdir(planted.toLocal8Bit().constData()), 0);
    Places::MakeFolder(planted, 0700);
    ASSERT_EQ(chown(planted.toLocal8Bit().constData(), 65533, 65533), 0);
    EXPECT_EQ(SharedBlock::sessionFolder("xcb_:5", error), QString());
    EXPECT_EQ(error, EACCES);
}

} // namespace

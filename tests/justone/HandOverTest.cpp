// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HandOver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using platform::HandOverWindow;

namespace {

// Exercises hand-over messages inside one process: clients write to the socket that a
// HandOverWindow listens on, and the window passes what it accepts to Record, which appends to the
// global list. Nothing arrives unless the Qt event loop runs, so a test creates the window,
// listens, sends, spins and only then looks at the list. Each test gets a fresh private folder and
// an empty list, and one test forks to connect as another user.
struct Received {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Received&) const = default;
};
// Entries stand in the order of dispatch, and the whole list is compared at once, so a lost,
// doubled or swapped message shows up as a difference.
std::vector<Received> received;

std::intptr_t Record(HandOverWindow*, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    received.push_back({message, wParam, lParam});
    return 0;
}

// Runs the event loop until `done` or a few seconds have passed.
template <typename Done> bool SpinUntil(Done done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met during the last round of events still
    // counts as success.
    return done();
}

// The condition is never met, so the loop runs for the full time. Tests use this to give an
// unwanted message the chance to arrive before they check that it did not.
void Spin(int ms)
{
    SpinUntil([] { return false; }, ms);
}

// Raw client: connects and writes `bytes`; returns false when it cannot connect.
bool SendRaw(const QString& path, const QByteArray& bytes)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    // The address starts zeroed and the copy leaves out the last byte, so the path stays
    // terminated; a longer path would be cut.
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // With empty `bytes` the client connects and closes without sending anything, which is a case
    // of its own for the receiver. The result of the write is dropped: the return value speaks of
    // the connection only.
    if (connected && !bytes.isEmpty())
        (void)!::write(fd, bytes.constData(), bytes.size());
    ::close(fd);
    return connected;
}

class HandOverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static because QCoreApplication keeps referring to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "justone_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
    void SetUp() override
    {
        received.clear();
        ASSERT_TRUE(base.isValid());
        folder = base.filePath("run");
        // Mode 0700 keeps the folder private to this user; AnotherUsersProcessIsRefused opens it
        // up on purpose.
        ASSERT_EQ(mkdir(folder.toLocal8Bit().constData(), 0700), 0);
    }

    QTemporaryDir base;
    QString folder;
};

TEST_F(HandOverTest, PostedMessagesArriveInOrderWithTheirParameters)
{
    HandOverWindow window(Record);
    ASSERT_EQ(window.Create(), 0);
    ASSERT_EQ(window.Listen(folder, 1234), 0);
    EXPECT_EQ(window.Path(), folder + "/zemboCalc-1234");
    struct stat st {};
    ASSERT_EQ(lstat(window.Path().toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask takes in the set-id and sticky bits too, so exactly owner read and write is
    // accepted.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // The values probe the width and sign of the parameters: 0xffffffff must come back as a
    // positive number, -1 as a negative one, and message 0 must be delivered like any other.
    const std::vector<Received> sent = {
        {platform::WM_SECONDARYSTARTED, 0, 0}, {1, 0xffffffffu, -1}, {0, 7, 123456}};
    for (const Received& r : sent)
        EXPECT_TRUE(platform::PostHandOverMessage(folder, 1234, r.message, r.wParam, r.lParam));
    // The sender has gone before the receiver reads: nothing is lost.
    ASSERT_TRUE(SpinUntil([&] { return received.size() >= sent.size(); }));
    EXPECT_EQ(received, sent);
}

TEST_F(HandOverTest, NoLiveEndpointMeansNotDelivered)
{
    EXPECT_FALSE(platform::PostHandOverMessage(folder, 0, platform::WM_SECONDARYSTARTED));
    EXPECT_FALSE(platform::PostHandOverMessage(folder, 99, platform::WM_SECONDARYSTARTED));

    // A crashed instance leaves its socket file; nobody listens on it.
    const QString stale = platform::HandOverPath(folder, 99);
    // bind() creates the socket file and close() does not remove it. As listen() was never called,
    // a connection to it is refused although the name exists.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, stale.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    EXPECT_FALSE(platform::PostHandOverMessage(folder, 99, platform::WM_SECONDARYSTARTED));

    // A new instance that got the same id takes the name over.
    HandOverWindow window(Record);
    ASSERT_EQ(window.Create(), 0);
    ASSERT_EQ(window.Listen(folder, 99), 0);
    EXPECT_TRUE(platform::PostHandOverMessage(folder, 99, platform::WM_SECONDARYSTARTED));
    EXPECT_TRUE(SpinUntil([] { return received.size() == 1; }));

    // Destroy removes the socket file as well, so a later post with the same id finds no endpoint.
    window.Destroy();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(platform::PostHandOverMessage(folder, 99, platform::WM_SECONDARYSTARTED));
}

TEST_F(HandOverTest, FailingStepsReportErrno)
{
    HandOverWindow unbound(Record);
    // Without Create there is no socket to bind, which is reported as a bad descriptor.
    EXPECT_EQ(unbound.Listen(folder, 1), EBADF);

    struct Case {
        const char* name;
        QString folder;
        int error;
    };
    // The 120 letters alone exceed the 108 bytes that Linux has for a socket path. That folder
    // does not exist either, so the length has to be reported ahead of the missing folder.
    const std::vector<Case> cases = {
        {"name too long for a socket", folder + "/" + QString(120, 'n'), ENAMETOOLONG},
        {"folder missing", folder + "/none", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandOverWindow window(Record);
        ASSERT_EQ(window.Create(), 0);
        EXPECT_EQ(window.Listen(c.folder, 5), c.error);
        EXPECT_FALSE(window.IsListening());
    }

    // Something that is not a socket at the endpoint's name is left alone.
    QFile file(platform::HandOverPath(folder, 6));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    HandOverWindow window(Record);
    ASSERT_EQ(window.Create(), 0);
    // Only a dead socket gives up its name. For an ordinary file Listen fails, and the four bytes
    // of "keep" must still be there.
    EXPECT_EQ(window.Listen(folder, 6), EADDRINUSE);
    EXPECT_EQ(file.size(), 4);
}

TEST_F(HandOverTest, MalformedRecordsAreNotDispatched)
{
    HandOverWindow window(Record);
    ASSERT_EQ(window.Create(), 0);
    ASSERT_EQ(window.Listen(folder, 77), 0);
    // A record is 12 bytes and starts with the message number; the zeros after it are the two
    // parameters.
    QByteArray one(12, '\0');
    one[0] = char(0x10); // 11024 = 0x2b10, little-endian
    one[1] = char(0x2b);
    ASSERT_TRUE(SendRaw(window.Path(), QByteArray(5, 'x')));
    ASSERT_TRUE(SendRaw(window.Path(), QByteArray()));
    // 19 bytes are one whole record and 7 left over: the record is dispatched and the tail
    // dropped. The two clients before it sent 5 bytes and none, too few for a record.
    ASSERT_TRUE(SendRaw(window.Path(), one + QByteArray(7, 'y')));
    ASSERT_TRUE(SpinUntil([] { return !received.empty(); }));
    Spin(200);
    EXPECT_EQ(received, (std::vector<Received> {{platform::WM_SECONDARYSTARTED, 0, 0}}));
}

TEST_F(HandOverTest, AnotherUsersProcessIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    HandOverWindow window(Record);
    ASSERT_EQ(window.Create(), 0);
    ASSERT_EQ(window.Listen(folder, 88), 0);
    // Open the folder and the socket to that user, so only the peer check stands.
    chmod(base.path().toLocal8Bit().constData(), 0711);
    chmod(folder.toLocal8Bit().constData(), 0711);
    chmod(window.Path().toLocal8Bit().constData(), 0666);

    QByteArray record(12, '\0');
    record[0] = char(0x10);
    record[1] = char(0x2b);
    const QByteArray path = window.Path().toLocal8Bit();
    // The child can connect while the parent is blocked in waitpid, because the kernel queues
    // connections on a listening socket. The parent deals with the connection later, in Spin.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user id has been given up, the process may no longer
        // change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // _exit skips the exit handlers and destructors inherited from the test process. Code 2
        // means the ids could not be changed, 3 that the connection failed.
        _exit(SendRaw(QString::fromLocal8Bit(path), record) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the peer could not connect";
    Spin(300);
    // The connection itself succeeded, so an empty list means the receiver turned the peer away.
    EXPECT_TRUE(received.empty());

    // The same record from this user is taken.
    ASSERT_TRUE(SendRaw(window.Path(), record));
    EXPECT_TRUE(SpinUntil([] { return received.size() == 1; }));
}

} // namespace

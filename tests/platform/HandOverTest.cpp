// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HandOver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using platform::HandOverEndpoint;
using platform::LaunchTokens;

namespace {

// The tokens of every start the endpoints have emitted.
std::vector<LaunchTokens> received;

// An endpoint whose starts are recorded.
struct Endpoint : HandOverEndpoint {
    Endpoint()
    {
        connect(this, &HandOverEndpoint::secondaryStarted, this,
                [](const LaunchTokens& tokens) { received.push_back(tokens); });
    }
};

QByteArray RawRecord(quint32 kind, quint32 first = 0, quint32 second = 0)
{
    QByteArray bytes(12, '\0');
    qToLittleEndian<quint32>(kind, bytes.data());
    qToLittleEndian<quint32>(first, bytes.data() + 4);
    qToLittleEndian<quint32>(second, bytes.data() + 8);
    return bytes;
}

// Runs the event loop until `done` or a few seconds have passed.
template <typename Done>
bool SpinUntil(Done done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met by the last round of events still counts after the time
    // is up.
    return done();
}

void Spin(int ms)
{
    // The condition stays false, so the loop runs for the full time. Tests use this to show that
    // nothing more arrives.
    SpinUntil([] { return false; }, ms);
}

int ConnectRaw(const QString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed and its last byte is left alone, so the path stays terminated.
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    // The kernel completes the connection as soon as the socket listens, before anyone accepts it.
    // That is why client and receiver can share a thread.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
}

// Raw client: connects and writes `bytes`; returns false when it cannot connect.
bool SendRaw(const QString& path, const QByteArray& bytes)
{
    const int fd = ConnectRaw(path);
    // With no bytes the client connects and closes at once, a peer that says nothing.
    if (fd >= 0 && !bytes.isEmpty()) (void)!::write(fd, bytes.constData(), bytes.size());
    // Bytes already written stay in the kernel for the receiver, which then sees the end of the
    // stream.
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

class HandOverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these must outlast this function.
        static int argc = 1;
        static char name[] = "justone_tests";
        static char* argv[] = {name, nullptr};
        // Another suite in the same program may have made the application already, and there can
        // be only one.
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    void SetUp() override
    {
        received.clear();
        ASSERT_TRUE(base.isValid());
        folder = base.filePath("run");
        // Mode 0700 keeps other users away from the sockets; AnotherUsersProcessIsRefused opens
        // the folder again on purpose.
        ASSERT_EQ(mkdir(folder.toLocal8Bit().constData(), 0700), 0);
    }

    QTemporaryDir base;
    QString folder;
};

TEST_F(HandOverTest, HandOversArriveInOrderWithTheirTokens)
{
    Endpoint window;
    ASSERT_EQ(window.create(), 0);
    ASSERT_EQ(window.startListening(folder, 1234), 0);
    EXPECT_EQ(window.path(), folder + "/zemboCalc-1234");
    struct stat st {};
    ASSERT_EQ(lstat(window.path().toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A token that is not usable is not passed on.
    const std::vector<LaunchTokens> sent = {{}, {"act-1", ""}, {"", "id_TIME5"}, {"a b", "id\n"}};
    for (const LaunchTokens& t : sent) EXPECT_TRUE(platform::sendHandOver(folder, 1234, t));
    // The sender has gone before the receiver reads: nothing is lost.
    ASSERT_TRUE(SpinUntil([&] { return received.size() >= sent.size(); }));
    EXPECT_EQ(received, (std::vector<LaunchTokens>{{}, {"act-1", ""}, {"", "id_TIME5"}, {}}));

    // Over one connection, records of other kinds and the longest token record
    // that may go among them: each start takes the tokens sent before it.
    received.clear();
    const QByteArray longest(platform::kTokenRecordMax, 'z');
    using platform::kStartRecord;
    using platform::kTokenRecord;
    EXPECT_TRUE(platform::sendHandOverRecords(folder, 1234,
                                              {{kTokenRecord, 1, 0, "token-1"},
                                               {kTokenRecord, 2, 0, {}},
                                               {kTokenRecord, 3, 0, longest},
                                               {1, 0xffffffffu, 7, {}},
                                               {kStartRecord, 0, 0, {}},
                                               {kTokenRecord, 2, 0, "id-2"},
                                               {kStartRecord, 0, 0, {}}}));
    ASSERT_TRUE(SpinUntil([&] { return received.size() >= 2; }));
    EXPECT_EQ(received, (std::vector<LaunchTokens>{{"token-1", ""}, {"", "id-2"}}));
    // Tokens whose start never came stay with their connection.
    received.clear();
    ASSERT_TRUE(SendRaw(window.path(), RawRecord(kTokenRecord, 1, 4) + "lost"));
    Spin(100);
    EXPECT_TRUE(platform::sendHandOver(folder, 1234));
    ASSERT_TRUE(SpinUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, (std::vector<LaunchTokens>{{}}));
    // One byte more is refused before anything is sent.
    EXPECT_FALSE(
        platform::sendHandOverRecords(folder, 1234, {{kTokenRecord, 1, 0, longest + 'z'}, {kStartRecord, 0, 0, {}}}));
    Spin(100);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(HandOverTest, AHandOverIsTheSameBytesOnTheWire)
{
    // What older and newer instances read: each token as a record of kind 0x4A with
    // its kind and length, then the start record.
    const QString path = platform::handOverPath(folder, 55);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_TRUE(platform::sendHandOver(folder, 55, {"act", "sid_TIME9"}));
    const int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    QByteArray bytes;
    char chunk[256];
    for (ssize_t got; (got = ::read(peer, chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
    ::close(peer);
    ::close(listener);
    EXPECT_EQ(bytes, RawRecord(0x4A, 1, 3) + "act" + RawRecord(0x4A, 2, 9) + "sid_TIME9" + RawRecord(11024));
}

TEST_F(HandOverTest, NoLiveEndpointMeansNotDelivered)
{
    EXPECT_FALSE(platform::sendHandOver(folder, 0));
    EXPECT_FALSE(platform::sendHandOver(folder, 99));

    // A crashed instance leaves its socket file; nobody listens on it.
    const QString stale = platform::handOverPath(folder, 99);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, stale.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    EXPECT_FALSE(platform::sendHandOver(folder, 99));

    // A new instance that got the same id takes the name over.
    Endpoint window;
    ASSERT_EQ(window.create(), 0);
    ASSERT_EQ(window.startListening(folder, 99), 0);
    EXPECT_TRUE(platform::sendHandOver(folder, 99));
    EXPECT_TRUE(SpinUntil([] { return received.size() == 1; }));

    window.destroy();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(platform::sendHandOver(folder, 99));
}

TEST_F(HandOverTest, FailingStepsReportErrno)
{
    Endpoint unbound;
    EXPECT_EQ(unbound.startListening(folder, 1), EBADF);

    struct Case {
        const char* name;
        QString folder;
        int error;
    };
    const std::vector<Case> cases = {
        {"name too long for a socket", folder + "/" + QString(120, 'n'), ENAMETOOLONG},
        {"folder missing", folder + "/none", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Endpoint window;
        ASSERT_EQ(window.create(), 0);
        EXPECT_EQ(window.startListening(c.folder, 5), c.error);
        EXPECT_FALSE(window.isListening());
    }

    // Something that is not a socket at the endpoint's name is left alone.
    QFile file(platform::handOverPath(folder, 6));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    Endpoint window;
    ASSERT_EQ(window.create(), 0);
    EXPECT_EQ(window.startListening(folder, 6), EADDRINUSE);
    EXPECT_EQ(file.size(), 4);
}

TEST_F(HandOverTest, MalformedRecordsAreNotDispatched)
{
    Endpoint window;
    ASSERT_EQ(window.create(), 0);
    ASSERT_EQ(window.startListening(folder, 77), 0);
    const QByteArray one = RawRecord(platform::kStartRecord);
    ASSERT_TRUE(SendRaw(window.path(), QByteArray(5, 'x')));
    ASSERT_TRUE(SendRaw(window.path(), QByteArray()));
    // Copied bytes cut short, or announced beyond the bound: nothing after them counts.
    ASSERT_TRUE(SendRaw(window.path(), RawRecord(platform::kTokenRecord, 1, 10) + "short"));
    ASSERT_TRUE(SendRaw(window.path(), RawRecord(platform::kTokenRecord, 1, platform::kTokenRecordMax + 1)
                                           + QByteArray(platform::kTokenRecordMax + 1, 'b') + one));
    ASSERT_TRUE(SendRaw(window.path(), RawRecord(platform::kTokenRecord, 1, 0xffffffffu) + one));
    ASSERT_TRUE(SendRaw(window.path(), one + QByteArray(7, 'y')));
    ASSERT_TRUE(SpinUntil([] { return !received.empty(); }));
    Spin(200);
    EXPECT_EQ(received, (std::vector<LaunchTokens>{{}}));
}

TEST_F(HandOverTest, RecordsArrivingInPiecesAreDispatchedWhole)
{
    Endpoint window;
    ASSERT_EQ(window.create(), 0);
    ASSERT_EQ(window.startListening(folder, 78), 0);
    const QByteArray stream = RawRecord(platform::kTokenRecord, 2, 5) + "abcde" + RawRecord(platform::kStartRecord);
    const int fd = ConnectRaw(window.path());
    ASSERT_GE(fd, 0);
    qsizetype done = 0;
    for (const qsizetype cut : {qsizetype(3), qsizetype(14), stream.size()}) {
        ASSERT_EQ(::write(fd, stream.constData() + done, cut - done), cut - done);
        done = cut;
        Spin(100);
        if (cut < stream.size()) {
            EXPECT_TRUE(received.empty()) << "dispatched after " << cut << " bytes";
        }
    }
    ::close(fd);
    ASSERT_TRUE(SpinUntil([] { return received.size() == 1; }));
    EXPECT_EQ(received, (std::vector<LaunchTokens>{{"", "abcde"}}));
}

TEST_F(HandOverTest, SilentPeerIsDroppedAndEndpointGoesOn)
{
    Endpoint window;
    ASSERT_EQ(window.create(), 0);
    ASSERT_EQ(window.startListening(folder, 79), 0);
    const int silent = ConnectRaw(window.path());
    ASSERT_GE(silent, 0);
    // Dropped within a few seconds: its end of the stream sees end of file.
    ASSERT_TRUE(SpinUntil(
        [&] {
            char byte;
            return ::recv(silent, &byte, 1, MSG_DONTWAIT) == 0;
        },
        8000));
    ::close(silent);
    EXPECT_TRUE(platform::sendHandOver(folder, 79));
    EXPECT_TRUE(SpinUntil([] { return received.size() == 1; }));
}

TEST_F(HandOverTest, AnotherUsersProcessIsRefused)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    Endpoint window;
    ASSERT_EQ(window.create(), 0);
    ASSERT_EQ(window.startListening(folder, 88), 0);
    // Open the folder and the socket to that user, so only the peer check stands.
    chmod(base.path().toLocal8Bit().constData(), 0711);
    chmod(folder.toLocal8Bit().constData(), 0711);
    chmod(window.path().toLocal8Bit().constData(), 0666);

    const QByteArray record = RawRecord(platform::kStartRecord);
    const QByteArray path = window.path().toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(SendRaw(QString::fromLocal8Bit(path), record) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the peer could not connect";
    Spin(300);
    EXPECT_TRUE(received.empty());

    // The same record from this user is taken.
    ASSERT_TRUE(SendRaw(window.path(), record));
    EXPECT_TRUE(SpinUntil([] { return received.size() == 1; }));
}

} // namespace

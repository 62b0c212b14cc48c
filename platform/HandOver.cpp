// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HandOver.h"

#include "files/SystemReason.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

Q_LOGGING_CATEGORY(lcHandOver, "zembo.handover", QtWarningMsg)

namespace platform {

namespace {

constexpr int kRecordSize = 12;
constexpr qsizetype kTokenMax = 512;
// A peer that connects and says nothing is dropped after this.
constexpr int kIdleTimeoutMs = 5000;
constexpr int kReadChunk = 4096;

using Clock = std::chrono::steady_clock;

bool peerIsSameUser(int fd)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    if (peer.uid == geteuid()) return true;
    qCWarning(lcHandOver, "hand-over refused: the peer runs as user %u", unsigned(peer.uid));
    return false;
}

int remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

bool waitWritable(int fd, Clock::time_point deadline)
{
    pollfd entry{fd, POLLOUT, 0};
    int ready;
    do ready = ::poll(&entry, 1, remaining(deadline));
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & POLLOUT);
}

bool fillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray name = path.toLocal8Bit();
    address = {};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    return true;
}

// A listening socket whose queue is full refuses at once instead of waiting.
bool connectWithin(int fd, const sockaddr_un& address, Clock::time_point deadline)
{
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EINPROGRESS) {
            int error = 0;
            socklen_t length = sizeof error;
            return waitWritable(fd, deadline) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0
                   && error == 0;
        }
        if (errno != EAGAIN || remaining(deadline) == 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool sendAll(int fd, const QByteArray& bytes, Clock::time_point deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitWritable(fd, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

void appendRecord(QByteArray& bytes, quint32 kind, quint32 first, quint32 second)
{
    uchar record[kRecordSize];
    qToLittleEndian<quint32>(kind, record);
    qToLittleEndian<quint32>(first, record + 4);
    qToLittleEndian<quint32>(second, record + 8);
    bytes.append(reinterpret_cast<const char*>(record), kRecordSize);
}

} // namespace

// One accepted connection: reads records as they come, keeps the tokens and
// emits each start with them; dropped at the end of its stream, on a malformed
// record, or when it stays silent too long.
class HandOverEndpoint::Connection : public QObject {
public:
    Connection(HandOverEndpoint* endpoint, int fd)
        : QObject(endpoint), endpoint_(endpoint), fd_(fd), notifier_(fd, QSocketNotifier::Read, this)
    {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { onReadable(); });
        QTimer::singleShot(kIdleTimeoutMs, this, [this] { endpoint_->drop(this); });
    }
    ~Connection() override { close(); }

    void close()
    {
        notifier_.setEnabled(false);
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    void onReadable()
    {
        const QPointer<Connection> self(this);
        char chunk[kReadChunk];
        for (;;) {
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && errno == EAGAIN) return;
            if (got <= 0) break; // the peer has gone (or failed): what it sent is dispatched
            pending_.append(chunk, got);
            if (!dispatchComplete()) break;
            if (!self) // a receiver took the endpoint down
                return;
        }
        if (self) endpoint_->drop(this);
    }

private:
    // A token that is not usable leaves the one of its kind before it in place.
    void noteToken(quint32 kind, const QByteArray& token)
    {
        if (!isUsableToken(token)) return;
        if (kind == quint32(TokenKind::ActivationToken)) tokens_.activationToken = token;
        else if (kind == quint32(TokenKind::StartupId)) tokens_.startupId = token;
    }

    // Dispatches every complete record. False when the stream is malformed or
    // the connection has gone meanwhile.
    bool dispatchComplete()
    {
        const QPointer<Connection> self(this);
        qsizetype used = 0;
        while (pending_.size() - used >= kRecordSize) {
            const auto* record = reinterpret_cast<const uchar*>(pending_.constData() + used);
            const quint32 kind = qFromLittleEndian<quint32>(record);
            const quint32 first = qFromLittleEndian<quint32>(record + 4);
            const quint32 second = qFromLittleEndian<quint32>(record + 8);
            if (kind == kTokenRecord) {
                if (second > kTokenRecordMax) return false;
                if (pending_.size() - used < kRecordSize + qsizetype(second)) break;
                noteToken(first, pending_.mid(used + kRecordSize, second));
                used += kRecordSize + second;
            } else {
                // Records of other kinds are of no use here and skipped.
                used += kRecordSize;
                if (kind == kStartRecord) emit endpoint_->secondaryStarted(std::exchange(tokens_, {}));
            }
            if (!self) return false;
        }
        pending_.remove(0, used);
        return true;
    }

    HandOverEndpoint* endpoint_;
    int fd_;
    QSocketNotifier notifier_;
    QByteArray pending_;
    LaunchTokens tokens_; // what this hand-over has passed on so far
};

bool isUsableToken(const QByteArray& token)
{
    if (token.isEmpty() || token.size() > kTokenMax) return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
}

QString handOverPath(const QString& folder, std::uint32_t id)
{
    return folder + QStringLiteral("/zemboCalc-%1").arg(id);
}

HandOverEndpoint::HandOverEndpoint(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("handOverEndpoint"));
}

HandOverEndpoint::~HandOverEndpoint() { destroy(); }

int HandOverEndpoint::create()
{
    if (socket_ >= 0) return 0;
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return socket_ < 0 ? errno : 0;
}

int HandOverEndpoint::startListening(const QString& folder, std::uint32_t id)
{
    if (socket_ < 0) return EBADF;
    if (notifier_) return EISCONN;
    const QString path = handOverPath(folder, id);
    sockaddr_un address{};
    if (!fillAddress(path, address)) return ENAMETOOLONG;

    // Our id was an ended instance's once: its socket is stale. Anything else at
    // that name is left alone, and bind reports it.
    struct stat st {};
    if (lstat(address.sun_path, &st) == 0 && S_ISSOCK(st.st_mode) && unlink(address.sun_path) != 0) return errno;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return errno;
    // The folder already keeps others out; the mode says the same of the socket.
    // A flood of starts waits in the queue while this instance is busy or stopped.
    if (::chmod(address.sun_path, 0600) != 0 || ::listen(socket_, SOMAXCONN) != 0) {
        const int error = errno;
        unlink(address.sun_path);
        return error;
    }
    notifier_ = new QSocketNotifier(socket_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &HandOverEndpoint::acceptPending);
    path_ = path;
    return 0;
}

void HandOverEndpoint::destroy()
{
    // A connection may be in the middle of a dispatch that ended here: it sees
    // itself gone through its guard and touches nothing more.
    const std::vector<Connection*> open = std::move(connections_);
    connections_.clear();
    for (Connection* connection : open) delete connection;
    delete notifier_;
    notifier_ = nullptr;
    if (!path_.isEmpty()) {
        unlink(path_.toLocal8Bit().constData());
        path_.clear();
    }
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

void HandOverEndpoint::acceptPending()
{
    for (;;) {
        const int fd = ::accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EAGAIN)
                qCWarning(lcHandOver, "hand-over not accepted: %s", zembo::systemReason(errno).c_str());
            return;
        }
        if (!peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* connection = new Connection(this, fd);
        connections_.push_back(connection);
        // Whatever arrived with the connection is read on the next notification.
    }
}

void HandOverEndpoint::drop(Connection* connection)
{
    const auto it = std::find(connections_.begin(), connections_.end(), connection);
    if (it == connections_.end()) return;
    connections_.erase(it);
    connection->close();
    connection->deleteLater();
}

std::vector<HandOverRecord> handOverRecords(const LaunchTokens& tokens)
{
    std::vector<HandOverRecord> records;
    if (isUsableToken(tokens.activationToken))
        records.push_back({kTokenRecord, quint32(TokenKind::ActivationToken), 0, tokens.activationToken});
    if (isUsableToken(tokens.startupId))
        records.push_back({kTokenRecord, quint32(TokenKind::StartupId), 0, tokens.startupId});
    records.push_back({kStartRecord, 0, 0, {}});
    return records;
}

bool sendHandOverRecords(const QString& folder, std::uint32_t id, const std::vector<HandOverRecord>& records,
                         int waitMs)
{
    if (id == 0) return false;
    QByteArray bytes;
    for (const HandOverRecord& r : records) {
        if (r.kind == kTokenRecord) {
            if (r.data.size() > qsizetype(kTokenRecordMax)) return false;
            appendRecord(bytes, r.kind, r.first, static_cast<quint32>(r.data.size()));
            bytes.append(r.data);
        } else {
            appendRecord(bytes, r.kind, r.first, r.second);
        }
    }
    sockaddr_un address{};
    if (!fillAddress(handOverPath(folder, id), address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // Once sent, the bytes wait in the receiver's queue, also after we have gone.
    const bool sent = connectWithin(fd, address, deadline) && sendAll(fd, bytes, deadline);
    ::close(fd);
    return sent;
}

} // namespace platform

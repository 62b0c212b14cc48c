// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HandOver.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHandOver, "zembo.handover", QtWarningMsg)

namespace platform {

namespace {

// A message on the wire: number, wParam, lParam, 32 bits each, little-endian.
constexpr qint64 kRecordSize = 12;
constexpr int kConnectTimeoutMs = 1000;
// A peer that connects and says nothing is dropped after this.
constexpr int kIdleTimeoutMs = 5000;

bool PeerIsSameUser(QLocalSocket* connection)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (getsockopt(static_cast<int>(connection->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                   &length) != 0)
        return false;
    if (peer.uid == geteuid())
        return true;
    qCWarning(lcHandOver, "hand-over refused: the peer runs as user %u", unsigned(peer.uid));
    return false;
}

} // namespace

std::intptr_t DefWindowProc(HandOverWindow*, unsigned, std::uintptr_t, std::intptr_t) { return 0; }

QString HandOverPath(const QString& folder, std::uint32_t id)
{
    return folder + QStringLiteral("/zemboCalc-%1").arg(id);
}

HandOverWindow::HandOverWindow(WindowProcedure procedure, QObject* parent)
    : QObject(parent), procedure_(procedure ? procedure : DefWindowProc)
{
    setObjectName(QString::fromLatin1(kWindowName));
}

HandOverWindow::~HandOverWindow() { Destroy(); }

int HandOverWindow::Create()
{
    if (socket_ >= 0 || server_)
        return 0;
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return socket_ < 0 ? errno : 0;
}

int HandOverWindow::Listen(const QString& folder, std::uint32_t id)
{
    if (socket_ < 0)
        return EBADF;
    const QString path = HandOverPath(folder, id);
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        return ENAMETOOLONG;
    std::memcpy(address.sun_path, name.constData(), name.size());

    // Our id was an ended instance's once: its socket is stale. Anything else at
    // that name is left alone, and bind reports it.
    struct stat st {};
    if (lstat(name.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && unlink(name.constData()) != 0)
        return errno;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return errno;
    // The folder already keeps others out; the mode says the same of the socket.
    if (::chmod(name.constData(), 0600) != 0 || ::listen(socket_, 16) != 0) {
        const int error = errno;
        unlink(name.constData());
        return error;
    }
    server_ = new QLocalServer(this);
    connect(server_, &QLocalServer::newConnection, this, &HandOverWindow::AcceptPending);
    if (!server_->listen(socket_)) {
        unlink(name.constData());
        delete server_;
        server_ = nullptr;
        return EINVAL;
    }
    socket_ = -1; // the server owns it now
    path_ = path;
    return 0;
}

void HandOverWindow::Destroy()
{
    if (server_) {
        server_->close(); // removes the socket file
        delete server_;
        server_ = nullptr;
    }
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    path_.clear();
}

bool HandOverWindow::IsListening() const { return server_ && server_->isListening(); }

void HandOverWindow::AcceptPending()
{
    while (QLocalSocket* connection = server_->nextPendingConnection()) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        if (!PeerIsSameUser(connection)) {
            connection->abort();
            connection->deleteLater();
            continue;
        }
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { ReadMessages(connection); });
        QTimer::singleShot(kIdleTimeoutMs, connection, [connection] { connection->abort(); });
        ReadMessages(connection);
    }
}

void HandOverWindow::ReadMessages(QLocalSocket* connection)
{
    while (connection->bytesAvailable() >= kRecordSize) {
        uchar record[kRecordSize];
        if (connection->read(reinterpret_cast<char*>(record), kRecordSize) != kRecordSize)
            break;
        const unsigned message = qFromLittleEndian<quint32>(record);
        const auto wParam = static_cast<std::uintptr_t>(qFromLittleEndian<quint32>(record + 4));
        const auto lParam = static_cast<std::intptr_t>(qFromLittleEndian<qint32>(record + 8));
        procedure_(this, message, wParam, lParam);
    }
}

bool PostHandOverMessage(const QString& folder, std::uint32_t id, unsigned message, std::uintptr_t wParam,
                         std::intptr_t lParam)
{
    if (id == 0)
        return false;
    QLocalSocket socket;
    socket.connectToServer(HandOverPath(folder, id), QIODevice::WriteOnly);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    uchar record[kRecordSize];
    qToLittleEndian<quint32>(message, record);
    qToLittleEndian<quint32>(static_cast<quint32>(wParam), record + 4);
    qToLittleEndian<qint32>(static_cast<qint32>(lParam), record + 8);
    if (socket.write(reinterpret_cast<const char*>(record), kRecordSize) != kRecordSize)
        return false;
    // A local socket hands the bytes to the kernel at once; the receiver reads them
    // when its event loop gets round to it, also after we have gone.
    if (!socket.waitForBytesWritten(kConnectTimeoutMs) && socket.bytesToWrite() > 0)
        return false;
    socket.disconnectFromServer();
    return true;
}

} // namespace platform

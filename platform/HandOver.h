// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hand-over endpoint through which a new start reaches the running instance:
// a local socket "zemboCalc-<id>" beside the shared block, named for the id that
// the instance publishes at offset 0. A new start connects, passes on its launch
// tokens and says that it started; the endpoint emits secondaryStarted with them.
//
// On the wire a hand-over is a stream of records of three 32-bit little-endian
// numbers: kind, first, second. A token record has the token's kind in `first`
// and its length in `second`, and its bytes follow; the start record (first and
// second 0) ends a hand-over. Older and newer instances talk by these bytes.
//
// A plain AF_UNIX stream socket watched by the event loop: the program needs no
// network library for it.
//
// Only the same user can reach it: the folder is the user's own, the socket is
// mode 0600, and a connection from another user's process is dropped unread.
#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class QSocketNotifier;

namespace platform {

// Record kinds on the wire.
inline constexpr std::uint32_t kStartRecord = 11024;
inline constexpr std::uint32_t kTokenRecord = 0x004A;
// The most bytes one token record may carry; a peer that announces more is dropped.
inline constexpr std::uint32_t kTokenRecordMax = 4096;

// What a launcher gives a new start so that the window it brings up may take
// the focus: the Wayland activation token (XDG_ACTIVATION_TOKEN) and the X11
// startup id (DESKTOP_STARTUP_ID). A new start that hands over passes them on.
struct LaunchTokens {
    QByteArray activationToken;
    QByteArray startupId;
    bool operator==(const LaunchTokens&) const = default;
};
// The kinds of token record, in the record's first number.
enum class TokenKind : std::uint32_t { ActivationToken = 1, StartupId = 2 };
// Printable ASCII without blanks, at most 512 bytes; anything else is not passed on.
bool isUsableToken(const QByteArray& token);

// The endpoint's path for instance `id` in `folder`.
QString handOverPath(const QString& folder, std::uint32_t id);

class HandOverEndpoint : public QObject {
    Q_OBJECT
public:
    explicit HandOverEndpoint(QObject* parent = nullptr);
    ~HandOverEndpoint() override;

    // Creates the unbound socket. Returns 0 or errno.
    int create();
    // Binds it as handOverPath(folder, id), mode 0600, and listens; a stale socket of
    // an ended instance with the same id is replaced. Returns 0 or errno.
    int startListening(const QString& folder, std::uint32_t id);
    // Stops listening, drops the open connections and removes the socket file.
    void destroy();

    bool isListening() const { return notifier_ != nullptr; }
    const QString& path() const { return path_; }

signals:
    // A new start handed over, with the usable tokens its connection passed on
    // before it. A receiver may destroy the endpoint.
    void secondaryStarted(const platform::LaunchTokens& tokens);

private:
    class Connection;

    void acceptPending();
    void drop(Connection* connection);

    int socket_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<Connection*> connections_; // children of this object
    QString path_;
};

// One record for sendHandOverRecords; a token record carries `data`, its length
// taking the place of `second`.
struct HandOverRecord {
    std::uint32_t kind = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    QByteArray data;
};

// The records of a hand-over: the usable tokens, then the start.
std::vector<HandOverRecord> handOverRecords(const LaunchTokens& tokens);

// Sends records, in order, over one connection to the endpoint of instance `id`.
// Returns false when no live endpoint took them (none registered, ended, or its
// queue still full after waitMs), or a token record is longer than kTokenRecordMax.
bool sendHandOverRecords(const QString& folder, std::uint32_t id, const std::vector<HandOverRecord>& records,
                         int waitMs = 1000);

// A whole hand-over to the endpoint of instance `id`.
inline bool sendHandOver(const QString& folder, std::uint32_t id, const LaunchTokens& tokens = {}, int waitMs = 1000)
{
    return sendHandOverRecords(folder, id, handOverRecords(tokens), waitMs);
}

} // namespace platform

Q_DECLARE_METATYPE(platform::LaunchTokens)

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hand-over endpoint through which a new start reaches the running instance:
// a local socket "zemboCalc-<id>" beside the shared block, named for the id that
// the instance publishes at offset 0. It stands for a hidden window: what arrives
// is a posted message (number and two parameters), dispatched to a window procedure.
//
// A plain AF_UNIX stream socket watched by the event loop: the program needs no
// network library for it.
//
// Only the same user can reach it: the folder is the user's own, the socket is
// mode 0600, and a connection from another user's process is dropped unread.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class QSocketNotifier;

namespace platform {

// Posted by a new start to the running instance; both parameters 0.
inline constexpr unsigned WM_SECONDARYSTARTED = 11024;
// Bytes for the receiver, as the message of that name carries them: wParam is
// 0, lParam points to a CopyDataStruct that is valid during the call only.
inline constexpr unsigned WM_COPYDATA = 0x004A;
// The most bytes one WM_COPYDATA may carry; a peer that announces more is dropped.
inline constexpr std::uint32_t kCopyDataMax = 4096;

struct CopyDataStruct {
    std::uintptr_t dwData; // what the bytes are, agreed between sender and receiver
    std::uint32_t cbData;
    const void* lpData;
};

class HandOverWindow;
using WindowProcedure = std::intptr_t (*)(HandOverWindow* window, unsigned message, std::uintptr_t wParam,
                                          std::intptr_t lParam);

// What a window does with a message it does not handle: nothing.
std::intptr_t DefWindowProc(HandOverWindow* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

// The endpoint's path for instance `id` in `folder`.
QString HandOverPath(const QString& folder, std::uint32_t id);

class HandOverWindow : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kWindowName = "OneInstanceWnd";

    explicit HandOverWindow(WindowProcedure procedure, QObject* parent = nullptr);
    ~HandOverWindow() override;

    // Creates the unbound socket. Returns 0 or errno.
    int Create();
    // Binds it as HandOverPath(folder, id), mode 0600, and listens; a stale socket of
    // an ended instance with the same id is replaced. Returns 0 or errno.
    int Listen(const QString& folder, std::uint32_t id);
    // Stops listening, drops the open connections and removes the socket file.
    void Destroy();

    bool IsListening() const { return notifier_ != nullptr; }
    const QString& Path() const { return path_; }

private:
    class Connection;

    void AcceptPending();
    void Drop(Connection* connection);

    WindowProcedure procedure_;
    int socket_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<Connection*> connections_; // children of this object
    QString path_;
};

// One message for PostHandOverMessages. A WM_COPYDATA message carries `data`,
// with `wParam` as its dwData.
struct PostedMessage {
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    QByteArray data;
};

// Sends messages, in order, over one connection to the endpoint of instance `id`.
// Returns false when no live endpoint took them (none registered, ended, or its
// queue still full after waitMs), or a WM_COPYDATA is longer than kCopyDataMax.
bool PostHandOverMessages(const QString& folder, std::uint32_t id, const std::vector<PostedMessage>& messages,
                          int waitMs = 1000);

// Sends one message to the endpoint of instance `id`.
bool PostHandOverMessage(const QString& folder, std::uint32_t id, unsigned message, std::uintptr_t wParam = 0,
                         std::intptr_t lParam = 0);

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hand-over endpoint through which a new start reaches the running instance:
// a local socket "zemboCalc-<id>" beside the shared block, named for the id that
// the instance publishes at offset 0. It stands for a hidden window: what arrives
// is a posted message (number and two parameters), dispatched to a window procedure.
//
// Only the same user can reach it: the folder is the user's own, the socket is
// mode 0600, and a connection from another user's process is dropped unread.
#include <QObject>
#include <QString>
#include <cstdint>

class QLocalServer;
class QLocalSocket;

namespace platform {

// Posted by a new start to the running instance; both parameters 0.
inline constexpr unsigned WM_SECONDARYSTARTED = 11024;

class HandOverWindow;
using WindowProcedure = std::intptr_t (*)(HandOverWindow* window, unsigned message,
                                          std::uintptr_t wParam, std::intptr_t lParam);

// What a window does with a message it does not handle: nothing.
std::intptr_t DefWindowProc(HandOverWindow* window, unsigned message, std::uintptr_t wParam,
                            std::intptr_t lParam);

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
    // Stops listening and removes the socket file.
    void Destroy();

    bool IsListening() const;
    const QString& Path() const { return path_; }

private:
    void AcceptPending();
    void ReadMessages(QLocalSocket* connection);

    WindowProcedure procedure_;
    int socket_ = -1;
    QLocalServer* server_ = nullptr;
    QString path_;
};

// Sends one message to the endpoint of instance `id`. Returns false when no live
// endpoint took it (none registered, ended, or not answering within a second).
bool PostHandOverMessage(const QString& folder, std::uint32_t id, unsigned message,
                         std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

} // namespace platform

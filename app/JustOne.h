// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the program to one running instance unless the user has switched that off
// ("form"/"oneinstance"). Runs before any window of the program exists, once the
// QApplication does.
#include "base/Exceptions.h"
#include "platform/HandOver.h"
#include "platform/SharedBlock.h"

#include <QByteArray>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QString;
class QWidget;

namespace JustOne {

using platform::isUsableToken;
using platform::LaunchTokens;
// This process's tokens, as the environment had them when the program was loaded.
const LaunchTokens& ownLaunchTokens();

// The graphical session the windows of this process open on, as the name of
// the guard's folder (the platform and its display).
QString graphicalSession();

// The running instance's reaction to a new start, with the launch tokens the
// new start passed on: `window` comes to the front. The command line is not used: the program takes no
// options, and nothing in it is ever run or interpreted.
void secondaryStarted(QWidget* window, const std::string& commandLine, const LaunchTokens& tokens = {});

// Raises and activates `window` (a dialog of the program that is open stays in
// front of it), with the launcher's tokens where the platform takes them; a
// minimized window stays minimized. An X11 startup id's launch feedback ends
// either way.
void forceForegroundWindow(QWidget* window, const LaunchTokens& tokens = {});

// A live instance that did not take the hand-over in time: the start ends
// without a window.
class HandOverTimedOut : public zembo::Exception {
public:
    using zembo::Exception::Exception;
};

// The single-instance guard of one process: what it holds (the block, the
// endpoint, the instance's liveness lock) lives as long as this object, which
// the program's start-up scope owns while the application object exists.
class SingleInstanceGuard {
public:
    SingleInstanceGuard() = default;
    ~SingleInstanceGuard() { cleanup(); }
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // Returns true when start-up goes on (this process is now reachable for later
    // starts), false when it has handed over to a running instance and is to end
    // with exit code 0. A failing step throws the error built by Error, with
    // everything released.
    bool initialize();

    // initialize with its outcome turned into what the process does. Returns the
    // exit code 0 when the process has handed over and is to end now, nothing when
    // start-up goes on. A guard that cannot be set up writes its error to standard
    // error and lets the program start unguarded: a calculator that runs twice
    // beats one that does not run.
    std::optional<int> runGuard();

    // Releases what initialize acquired; any number of times, also after a partial start.
    void cleanup();

    // The window that a hand-over brings to the front: the main window.
    void setApplicationWindow(QWidget* window);

private:
    // Releases everything and throws zembo::Exception "<step>, Error #<error>".
    [[noreturn]] void fail(const char* step, int error);
    [[noreturn]] void giveUp(const char* what, std::uint32_t target);
    void registerInstance();
    std::uint32_t liveTarget();
    bool handOverTo(std::uint32_t target, std::chrono::steady_clock::time_point deadline);
    void onSecondaryStarted(const LaunchTokens& tokens);
    QWidget* applicationWindow() const;

    bool oneInstance_ = true;
    platform::SharedBlock block_;
    std::unique_ptr<platform::HandOverEndpoint> endpoint_;
    QPointer<QWidget> window_;
};

} // namespace JustOne

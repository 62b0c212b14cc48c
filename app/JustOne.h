// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the program to one running instance unless the user has switched that off
// ("form"/"oneinstance"). Runs before any window of the program exists, once the
// QApplication does.
#include "engine/Exceptions.h"
#include "platform/HandOver.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>

class QString;
class QWidget;

namespace JustOne {

using platform::WM_COPYDATA;
using platform::WM_SECONDARYSTARTED;

// What a launcher gives a new start so that the window it brings up may take
// the focus: the Wayland activation token (XDG_ACTIVATION_TOKEN) and the X11
// startup id (DESKTOP_STARTUP_ID). A new start that hands over passes them on.
struct LaunchTokens {
    QByteArray activationToken;
    QByteArray startupId;
    bool operator==(const LaunchTokens&) const = default;
};
// Kinds of WM_COPYDATA that a hand-over sends before WM_SECONDARYSTARTED.
enum CopyDataKind : std::uintptr_t { kActivationToken = 1, kStartupId = 2 };
// This process's tokens, as the environment had them when the program was loaded.
const LaunchTokens& OwnLaunchTokens();
// Printable ASCII without blanks, at most 512 bytes; anything else is not passed on.
bool IsUsableToken(const QByteArray& token);

// The graphical session the windows of this process open on, as the name of
// the guard's folder (the platform and its display).
QString GraphicalSession();

// Returns true when start-up goes on (this process is now reachable for later
// starts), false when it has handed over to a running instance and is to end
// with exit code 0. A failing step throws the error built by Error, with
// everything released.
bool Initialize();

// The hand-over endpoint's window procedure.
std::intptr_t OnHandOverMessage(platform::HandOverWindow* window, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam);

// The running instance's reaction to a new start, with the launch tokens the
// new start passed on. The command line is not used: the program takes no
// options, and nothing in it is ever run or interpreted.
void SecondaryStarted(const std::string& commandLine, const LaunchTokens& tokens = {});

// Raises and activates `window` (a dialog of the program that is open stays in
// front of it), with the launcher's tokens where the platform takes them; a
// minimized window stays minimized. An X11 startup id's launch feedback ends
// either way.
void ForceForegroundWindow(QWidget* window, const LaunchTokens& tokens = {});

// Releases what Initialize acquired; any number of times, also after a partial start.
void Cleanup();

// A live instance that did not take the hand-over in time: the start ends
// without a window.
class HandOverTimedOut : public zembo::Exception {
public:
    using zembo::Exception::Exception;
};

// Releases everything and throws zembo::Exception "<step>, Error #<error>".
[[noreturn]] void Error(const char* step, int error);

// The window that a hand-over brings to the front: the main window.
void SetApplicationWindow(QWidget* window);

// Start-up step of the guard: Initialize with its outcome turned into what the
// process does. Returns the exit code 0 when the process has handed over and is
// to end now, nothing when start-up goes on. A guard that cannot be set up
// writes its error to standard error and lets the program start unguarded: a
// calculator that runs twice beats one that does not run.
std::optional<int> RunGuard();

// Calls Cleanup when the start-up scope ends, however it ends, while the
// application object still exists.
struct CleanupAtScopeEnd {
    CleanupAtScopeEnd() = default;
    CleanupAtScopeEnd(const CleanupAtScopeEnd&) = delete;
    CleanupAtScopeEnd& operator=(const CleanupAtScopeEnd&) = delete;
    ~CleanupAtScopeEnd() { Cleanup(); }
};

} // namespace JustOne

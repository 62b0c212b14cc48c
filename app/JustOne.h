// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the program to one running instance unless the user has switched that off
// ("form"/"oneinstance"). Runs before any window of the program exists, once the
// QApplication does.
#include "platform/HandOver.h"

#include <cstdint>
#include <optional>
#include <string>

class QString;
class QWidget;

namespace JustOne {

using platform::WM_SECONDARYSTARTED;

// Returns true when start-up goes on (this process is now reachable for later
// starts), false when it has handed over to a running instance and is to end
// with exit code 0. A failing step throws the error built by Error, with
// everything released.
bool Initialize();

// The hand-over endpoint's window procedure.
std::intptr_t WndProc(platform::HandOverWindow* window, unsigned message, std::uintptr_t wParam,
                      std::intptr_t lParam);

// The running instance's reaction to a new start. The command line is not used:
// the program takes no options, and nothing in it is ever run or interpreted.
void SecondaryStarted(const std::string& commandLine);

// Raises and activates `window` (a dialog of the program that is open stays in
// front of it); a minimized window stays minimized.
void ForceForegroundWindow(QWidget* window);

// Releases what Initialize acquired; any number of times, also after a partial start.
void Cleanup();

// Releases everything and throws zembo::Exception "<step>, Error #<error>".
[[noreturn]] void Error(const char* step, int error);

// "form"/"oneinstance" as read by Initialize (true before that).
bool OneInstanceSetting();

// The window that a hand-over brings to the front: the main window.
void SetApplicationWindow(QWidget* window);

// Start-up step of the guard: Initialize with its outcome turned into what the
// process does. Returns the exit code when the process is to end now (0 after a
// hand-over; 1 after a failure, whose message has been shown), nothing when
// start-up goes on.
std::optional<int> RunGuard();

// The start-up error box (and the same text on standard error). On a platform
// without a screen (offscreen, minimal) nobody could close a box, so only the
// text is written.
void ShowStartupError(const QString& message);

// Calls Cleanup when the start-up scope ends, however it ends, while the
// application object still exists.
struct CleanupAtScopeEnd {
    CleanupAtScopeEnd() = default;
    CleanupAtScopeEnd(const CleanupAtScopeEnd&) = delete;
    CleanupAtScopeEnd& operator=(const CleanupAtScopeEnd&) = delete;
    ~CleanupAtScopeEnd() { Cleanup(); }
};

} // namespace JustOne

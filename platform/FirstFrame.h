// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that the first frame does not show waits until it is on screen.
#include <functional>

class QWidget;

namespace platform {

// Posts CALL to OWNER (a window) once the window has been put on screen; its first frame
// is painted while that expose is handled, so the call runs after it. A window that is
// already on screen, or has no native window to watch, gets it posted at once; one that
// is never exposed (kept minimized) gets it after half a second. Nothing is called once
// OWNER is gone.
void afterFirstFrame(QWidget* owner, std::function<void()> call);

} // namespace platform

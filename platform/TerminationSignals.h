// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGHUP and SIGINT as a request to end, handled on the GUI thread: the signal
// handler only writes to a pipe, whose reading end a socket notifier watches.
#include <functional>

class QObject;

namespace platform {

// The handler runs for each of these signals while context lives; a signal that
// arrives while the handler runs is dropped. Without a living context a signal
// ends the process as it would without this. A signal that was ignored when the
// program started (nohup, a background job of a script) stays ignored.
void onTerminationSignal(QObject* context, std::function<void()> handler);

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int pipeFds[2] = {-1, -1};

extern "C" void writeSignalByte(int signo)
{
    // The handler can interrupt code between a failed call and its look at errno, which write may
    // change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    // Async-signal-safe: one write to a non-blocking pipe, nothing else.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

struct Registration {
    QPointer<QObject> context;
    std::function<void()> handler;
    bool running = false;
};

Registration& current()
{
    static Registration registration;
    return registration;
}

// Empties the pipe first, so signals that piled up lead to one run: with bytes 2 and 15 waiting,
// last ends as 15 and the handler is called once.
void dispatch()
{
    unsigned char bytes[64];
    ssize_t count;
    int last = 0;
    while ((count = ::read(pipeFds[0], bytes, sizeof bytes)) > 0) last = bytes[count - 1];
    if (last == 0) return;
    Registration& r = current();
    if (!r.context || !r.handler) {
        // Raising the signal again under its default action ends the process by that signal, which
        // a waiting parent can then see.
        std::signal(last, SIG_DFL);
        std::raise(last);
        return;
    }
    if (r.running) return;
    r.running = true;
    // The copy keeps the callable alive if it registers a successor while it runs.
    const std::function<void()> handler = r.handler;
    handler();
    r.running = false;
}

bool install()
{
    // Non-blocking at both ends: the read loop in dispatch stops at an empty pipe, and a full pipe
    // cannot hang the signal handler.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    auto* notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { dispatch(); });
    struct sigaction action {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Ctrl+C in the terminal that started the program ends it as the others do. A
    // signal ignored at start stays ignored (nohup, background jobs of a script).
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction old {};
        if (sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signo, &action, nullptr);
    }
    return true;
}

} // namespace

void onTerminationSignal(QObject* context, std::function<void()> handler)
{
    // The static runs install once; later calls only replace context and handler, and a failure is
    // not retried.
    static const bool installed = install();
    if (!installed) return;
    current().context = context;
    current().handler = std::move(handler);
}

} // namespace platform

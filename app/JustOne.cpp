// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/JustOne.h"

#include "engine/Exceptions.h"
#include "platform/AppPaths.h"
#include "platform/HandlerGuard.h"
#include "platform/Profile.h"
#include "platform/SharedBlock.h"

#include <QApplication>
#include <QDialog>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#if __has_include(<xcb/xcb.h>)
#include <QtGui/qguiapplication_platform.h>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define ZEMBO_HAVE_XCB 1
#endif
#endif

Q_LOGGING_CATEGORY(lcJustOne, "zembo.justone", QtWarningMsg)

namespace JustOne {

namespace {

bool oneInstanceSetting = true;
platform::SharedBlock block;
platform::HandOverWindow* handOverWindow = nullptr;
QPointer<QWidget> applicationWindow;

// What the finalisation releases if the program's end did not.
struct Finalisation {
    ~Finalisation() { Cleanup(); }
} finalisation;

// The process's command line as typed: the arguments joined by blanks, read as
// raw bytes; only what fits in the block is read.
std::string ProcessCommandLine()
{
    std::string text;
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[platform::SharedBlock::kCommandLineMax + 1];
    std::size_t length = 0;
    while (length < sizeof buffer) {
        const ssize_t got = ::read(fd, buffer + length, sizeof buffer - length);
        if (got <= 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.assign(buffer, length);
    if (length < sizeof buffer && !text.empty() && text.back() == '\0')
        text.pop_back();
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    return text;
}

QWidget* ApplicationWindow()
{
    if (applicationWindow)
        return applicationWindow;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !qobject_cast<QDialog*>(widget) && widget->windowType() == Qt::Window)
            return widget;
    return nullptr;
}

// The window manager's active-window request, sent as a pager sends it: an
// application's own request may be refused as focus stealing, and a new start
// is the user asking for this window.
void RequestActivation(QWidget* window)
{
#ifdef ZEMBO_HAVE_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    static constexpr char kAtom[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kAtom - 1, kAtom), nullptr);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
    if (atom && tree) {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = atom->atom;
        event.data.data32[0] = 2; // source: pager, that is the user
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, tree->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }
    free(atom);
    free(tree);
#else
    Q_UNUSED(window);
#endif
}

void BringForward(QWidget* window)
{
    window->raise();
    window->activateWindow();
    RequestActivation(window);
}

} // namespace

bool OneInstanceSetting() { return oneInstanceSetting; }

void SetApplicationWindow(QWidget* window) { applicationWindow = window; }

bool Initialize()
{
    oneInstanceSetting =
        platform::GetProfileInt(platform::SettingsFileName(), QStringLiteral("form"), QStringLiteral("oneinstance"), 1)
        != 0;

    if (const int error = block.Open(platform::SharedBlock::RuntimeFolder()))
        Error("OneInstance failed to create file mapping", error);
    const bool existed = block.ExistedAlready();
    if (const int error = block.Map())
        Error("OneInstance failed to map file view", error);

    if (existed && oneInstanceSetting) {
        block.SetCommandLine(ProcessCommandLine());
        if (platform::PostHandOverMessage(block.Folder(), block.InstanceId(), WM_SECONDARYSTARTED))
            return false;
        // Nobody took it (the instance named there has ended, or none has
        // registered yet): start as a normal instance rather than end unseen.
        qCInfo(lcJustOne, "no running instance took the hand-over; starting normally");
    }

    handOverWindow = new platform::HandOverWindow(WndProc);
    if (const int error = handOverWindow->Create())
        Error("OneInstance failed to create window class", error);
    const auto id = static_cast<std::uint32_t>(getpid());
    if (const int error = handOverWindow->Listen(block.Folder(), id))
        Error("OneInstance failed to create window", error);
    block.SetInstanceId(id);
    return true;
}

std::intptr_t WndProc(platform::HandOverWindow* window, unsigned message, std::uintptr_t wParam,
                      std::intptr_t lParam)
{
    if (message == WM_SECONDARYSTARTED) {
        if (oneInstanceSetting) {
            SecondaryStarted(block.CommandLine());
            return 0;
        }
        qCInfo(lcJustOne, "a new start handed over; ignored, one instance was off at start");
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
}

void SecondaryStarted(const std::string& /*commandLine*/)
{
    qCInfo(lcJustOne, "a new start handed over; coming to the front");
    ForceForegroundWindow(ApplicationWindow());
}

void ForceForegroundWindow(QWidget* window)
{
    // Activating a minimized window would restore it.
    if (!window || !window->isVisible() || window->isMinimized())
        return;
    BringForward(window);
    // The focus goes on to the program's topmost window: an open dialog.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != window && qobject_cast<QDialog*>(widget) && widget->isVisible() && !widget->isMinimized())
            BringForward(widget);
}

void Cleanup()
{
    delete handOverWindow;
    handOverWindow = nullptr;
    block.Close();
}

void Error(const char* step, int error)
{
    char message[160];
    std::snprintf(message, sizeof message, "%s, Error #%d", step, error);
    Cleanup();
    throw zembo::Exception(message);
}

void ShowStartupError(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    platform::ShowErrorBox(nullptr, message);
}

std::optional<int> RunGuard()
{
    try {
        if (Initialize())
            return std::nullopt;
        Cleanup();
        return 0;
    } catch (const zembo::Exception& e) {
        ShowStartupError(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}

} // namespace JustOne

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/JustOne.h"

#include "base/Exceptions.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/SharedBlock.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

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

QByteArray environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? QByteArray(value) : QByteArray();
}

// Read as the program is loaded: the X11 platform takes DESKTOP_STARTUP_ID out
// of the environment when the application object connects to the display.
const LaunchTokens launchTokens{environmentValue("XDG_ACTIVATION_TOKEN"), environmentValue("DESKTOP_STARTUP_ID")};

// The process's command line as typed: the arguments joined by blanks, read as
// raw bytes; only what fits in the block is read.
std::string processCommandLine()
{
    std::string text;
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[platform::SharedBlock::kCommandLineMax + 1];
    std::size_t length = 0;
    while (length < sizeof buffer) {
        const ssize_t got = ::read(fd, buffer + length, sizeof buffer - length);
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.assign(buffer, length);
    if (length < sizeof buffer && !text.empty() && text.back() == '\0') text.pop_back();
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

bool onPlatform(const char* name) { return QGuiApplication::platformName().startsWith(QLatin1String(name)); }

#ifdef ZEMBO_HAVE_XCB
xcb_connection_t* x11Connection()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const xcb_window_t root = tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
    free(tree);
    return root;
}

// The launch time a startup id carries ("..._TIME<timestamp>"), or the current time.
xcb_timestamp_t startupTime(const QByteArray& startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    bool ok = false;
    const uint time = at < 0 ? 0 : startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : XCB_CURRENT_TIME;
}

// The launcher's feedback ends when the launched program says "remove"; a start
// that handed over shows no window of its own, so this instance says it.
void endStartupSequence(xcb_connection_t* connection, xcb_window_t root, const QByteArray& startupId)
{
    QByteArray message = "remove: ID=\"";
    for (const char c : startupId) {
        if (c == '"' || c == '\\') message += '\\';
        message += c;
    }
    message += "\"";
    message += '\0';
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = root;
    event.type = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype sent = 0; sent < message.size(); sent += 20) {
        std::memset(event.data.data8, 0, sizeof event.data.data8);
        std::memcpy(event.data.data8, message.constData() + sent, std::min<qsizetype>(20, message.size() - sent));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
        event.type = more;
    }
    xcb_flush(connection);
}
#endif

// The window manager's active-window request, sent as a pager sends it: an
// application's own request may be refused as focus stealing, and a new start
// is the user asking for this window. A startup id goes on the window first,
// as the startup-notification rules ask of a program that shows an old window
// for a new launch.
void requestActivation(QWidget* window, const QByteArray& startupId)
{
#ifdef ZEMBO_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (!connection) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = rootOf(connection, id);
    if (root == XCB_WINDOW_NONE) return;
    if (!startupId.isEmpty())
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_STARTUP_ID"),
                            atom(connection, "UTF8_STRING"), 8, static_cast<uint32_t>(startupId.size()),
                            startupId.constData());
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // source: pager, that is the user
    event.data.data32[1] = startupTime(startupId);
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(startupId);
#endif
}

void bringForward(QWidget* window, const QByteArray& startupId)
{
    window->raise();
    window->activateWindow();
    requestActivation(window, startupId);
}

// Wayland lets a window take the focus only with a token from the compositor.
// Qt's Wayland client activates with XDG_ACTIVATION_TOKEN when it finds it, and
// takes it out of the environment then; it must not stay for a later activation.
void activateOnWayland(QWidget* window, const LaunchTokens& tokens)
{
    const QByteArray& token = tokens.activationToken.isEmpty() ? tokens.startupId : tokens.activationToken;
    if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token);
    window->activateWindow();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

} // namespace

const LaunchTokens& ownLaunchTokens() { return launchTokens; }

QString graphicalSession()
{
    QString platform = QGuiApplication::platformName();
    QByteArray display;
    if (platform.startsWith(QLatin1String("xcb"))) {
        platform = QStringLiteral("xcb");
        display = qgetenv("DISPLAY");
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        platform = QStringLiteral("wayland");
        display = qgetenv("WAYLAND_DISPLAY");
        // A socket named by its full path in the runtime folder is the one named alone.
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && display.startsWith(runtime + '/') && display.indexOf('/', runtime.size() + 1) < 0)
            display.remove(0, runtime.size() + 1);
    }
    return platform::SharedBlock::sessionName(platform, display);
}

void SingleInstanceGuard::setApplicationWindow(QWidget* window) { window_ = window; }

QWidget* SingleInstanceGuard::applicationWindow() const
{
    if (window_) return window_;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !qobject_cast<QDialog*>(widget) && widget->windowType() == Qt::Window) return widget;
    return nullptr;
}

namespace {

// How long a start waits for a live instance to take its hand-over (or for the
// starts before it to decide) before it gives up without a window.
constexpr int kHandOverWaitMs = 10000;
constexpr int kHandOverTryMs = 250;

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    return int(
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

} // namespace

// The instance a hand-over goes to: the one named in the block while it lives
// (also one that runs beside with one instance off, as it registered last),
// else any live instance that takes hand-overs (the record was overwritten or
// names one that has ended), which the block then names again.
std::uint32_t SingleInstanceGuard::liveTarget()
{
    const std::uint32_t named = block_.instanceId();
    if (block_.instanceState(named) != platform::SharedBlock::Instance::Gone) return named;
    const std::uint32_t found = block_.findLiveInstance();
    if (found != 0) block_.setInstanceId(found);
    return found;
}

// Hands over to `target`, trying again while its queue is full (a busy or
// stopped instance) for as long as it lives, up to the deadline.
bool SingleInstanceGuard::handOverTo(std::uint32_t target, Clock::time_point deadline)
{
    block_.setCommandLine(processCommandLine());
    const std::vector<platform::HandOverRecord> records = platform::handOverRecords(ownLaunchTokens());
    for (;;) {
        const int wait = std::min(remainingMs(deadline), kHandOverTryMs);
        if (platform::sendHandOverRecords(block_.folder(), target, records, wait)) return true;
        if (block_.instanceState(target) == platform::SharedBlock::Instance::Gone || remainingMs(deadline) == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void SingleInstanceGuard::registerInstance()
{
    int error = 0;
    endpoint_ = std::make_unique<platform::HandOverEndpoint>();
    QObject::connect(endpoint_.get(), &platform::HandOverEndpoint::secondaryStarted, endpoint_.get(),
                     [this](const LaunchTokens& tokens) { onSecondaryStarted(tokens); });
    if ((error = endpoint_->create()) != 0) fail("OneInstance failed to create window class", error);
    const auto id = static_cast<std::uint32_t>(getpid());
    if ((error = endpoint_->startListening(block_.folder(), id)) != 0)
        fail("OneInstance failed to create window", error);
    // Alive before it is named, so that a start never finds its name dead.
    if ((error = block_.holdInstanceLock(id, oneInstance_)) != 0) fail("OneInstance failed to create window", error);
    block_.setInstanceId(id);
}

void SingleInstanceGuard::giveUp(const char* what, std::uint32_t target)
{
    char message[200];
    if (target != 0)
        std::snprintf(message, sizeof message, "the running instance (process %u) %s within %d seconds", target, what,
                      kHandOverWaitMs / 1000);
    else std::snprintf(message, sizeof message, "%s within %d seconds", what, kHandOverWaitMs / 1000);
    cleanup();
    throw HandOverTimedOut(message);
}

bool SingleInstanceGuard::initialize()
{
    oneInstance_ =
        platform::getProfileInt(platform::settingsFileName(), QStringLiteral("form"), QStringLiteral("oneinstance"), 1)
        != 0;

    int error = 0;
    const QString folder = platform::SharedBlock::sessionFolder(graphicalSession(), error);
    if (folder.isEmpty()) fail("OneInstance failed to create file mapping", error);
    if ((error = block_.open(folder)) != 0) fail("OneInstance failed to create file mapping", error);
    if ((error = block_.map()) != 0) fail("OneInstance failed to map file view", error);

    if (!oneInstance_) {
        registerInstance();
        return true;
    }
    // One start at a time decides: a start that finds no live instance becomes it
    // before the next one looks.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kHandOverWaitMs);
    for (;;) {
        if ((error = block_.lockStart(remainingMs(deadline))) == ETIMEDOUT)
            giveUp("the starts before this one did not finish", 0);
        if (error != 0) fail("OneInstance failed to create file mapping", error);
        const std::uint32_t target = liveTarget();
        if (target == 0) {
            const auto unlock = qScopeGuard([this] { block_.unlockStart(); });
            registerInstance();
            return true;
        }
        block_.unlockStart();
        if (handOverTo(target, deadline)) return false;
        if (block_.instanceState(target) != platform::SharedBlock::Instance::Gone)
            giveUp("did not take the hand-over", target);
        // It ended meanwhile: look again.
        qCInfo(lcJustOne, "the running instance ended during the hand-over; looking again");
    }
}

void SingleInstanceGuard::onSecondaryStarted(const LaunchTokens& tokens)
{
    if (!oneInstance_) {
        qCInfo(lcJustOne, "a new start handed over; ignored, one instance was off at start");
        return;
    }
    secondaryStarted(applicationWindow(), block_.CommandLine(), tokens);
}

void secondaryStarted(QWidget* window, const std::string& /*commandLine*/, const LaunchTokens& tokens)
{
    qCInfo(lcJustOne, "a new start handed over%s; coming to the front",
           tokens.activationToken.isEmpty() && tokens.startupId.isEmpty() ? "" : " with a launch token");
    forceForegroundWindow(window, tokens);
}

void forceForegroundWindow(QWidget* window, const LaunchTokens& tokens)
{
    // Activating a minimized window would restore it.
    if (window && window->isVisible() && !window->isMinimized()) {
        // The focus goes on to the program's topmost window: an open dialog.
        QWidget* topmost = window;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != window && qobject_cast<QDialog*>(widget) && widget->isVisible() && !widget->isMinimized())
                topmost = widget;
        if (onPlatform("wayland")) {
            activateOnWayland(topmost, tokens);
        } else {
            bringForward(window, tokens.startupId);
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget != window && qobject_cast<QDialog*>(widget) && widget->isVisible() && !widget->isMinimized())
                    bringForward(widget, tokens.startupId);
        }
    }
#ifdef ZEMBO_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (connection && !tokens.startupId.isEmpty() && window)
        if (const xcb_window_t root = rootOf(connection, static_cast<xcb_window_t>(window->winId())))
            endStartupSequence(connection, root, tokens.startupId);
#endif
}

void SingleInstanceGuard::cleanup()
{
    endpoint_.reset();
    block_.close();
}

void SingleInstanceGuard::fail(const char* step, int error)
{
    char message[160];
    std::snprintf(message, sizeof message, "%s, Error #%d", step, error);
    cleanup();
    throw zembo::Exception(message);
}

std::optional<int> SingleInstanceGuard::runGuard()
{
    try {
        if (initialize()) return std::nullopt;
        cleanup();
        return 0;
    } catch (const HandOverTimedOut& e) {
        // A second window while the first holds the block is what the guard is for.
        std::fprintf(stderr, "%s: %s; no second window is opened\n",
                     qUtf8Printable(QCoreApplication::applicationName()), e.what());
        return 1;
    } catch (const zembo::Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        qCInfo(lcJustOne, "starting without the single-instance guard");
        return std::nullopt;
    }
}

} // namespace JustOne

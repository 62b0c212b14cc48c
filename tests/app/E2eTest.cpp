// SPDX-License-Identifier: GPL-3.0-or-later
// A second start brings the running program's window to the front, on a real X
// display (Xvfb :13) with a window manager; a second display (:33) is another
// graphical session with an instance of its own.
#include "ProcessHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <xcb/xcb.h>

using justone_test::Sandbox;
using justone_test::StandardError;

namespace {

const QString kDisplay = QStringLiteral(":13");
const QString kOtherDisplay = QStringLiteral(":33");
constexpr char kFront[] = "coming to the front";

QString X(const QString& program, const QStringList& arguments, const QString& display = kDisplay)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QThread::msleep(50);
    }
    return true;
}

QString ActiveWindowName() { return X("xdotool", {"getactivewindow", "getwindowname"}); }

// The visible top-level window called `name`, of `process` when given (a program
// that does not say its process id is found by name alone).
QString WindowOf(QProcess* process, const QString& name, const QString& display = kDisplay)
{
    QStringList search = {"search", "--all"};
    if (process) search << "--pid" << QString::number(process->processId());
    search << "--name"
           << "^" + name + "$";
    QString id;
    WaitFor([&] {
        id = X("xdotool", search, display).section('\n', 0, 0);
        return !id.isEmpty() && X("xwininfo", {"-id", id}, display).contains("IsViewable");
    });
    return id;
}

// A client of the display that watches what launchers and launchees tell each
// other on the root window (startup notification), and tells the server's time.
class StartupWatch {
public:
    StartupWatch() : connection_(xcb_connect(kDisplay.toLatin1().constData(), nullptr))
    {
        if (xcb_connection_has_error(connection_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        begin_ = atom("_NET_STARTUP_INFO_BEGIN");
        more_ = atom("_NET_STARTUP_INFO");
        xcb_flush(connection_);
    }
    ~StartupWatch() { xcb_disconnect(connection_); }

    bool isOpen() const { return root_ != XCB_WINDOW_NONE; }

    // A time stamp of the server's clock now, as a launcher puts into a startup id.
    uint32_t ServerTime()
    {
        const xcb_atom_t probe = atom("ZEMBO_E2E_TIME");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, probe, XCB_ATOM_STRING, 8, 1, "t");
        xcb_flush(connection_);
        uint32_t time = 0;
        WaitFor(
            [&] {
                Drain([&](xcb_generic_event_t* event) {
                    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                        auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                        if (notify->atom == probe) time = notify->time;
                    }
                });
                return time != 0;
            },
            5000);
        return time;
    }

    // Every startup-notification message seen so far, each whole.
    QList<QByteArray> Messages()
    {
        Drain([&](xcb_generic_event_t* event) {
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return;
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == begin_) partial_.clear();
            else if (message->type != more_) return;
            const char* data = reinterpret_cast<const char*>(message->data.data8);
            const std::size_t length = strnlen(data, 20);
            partial_.append(data, qsizetype(length));
            if (length < 20) {
                messages_.append(partial_);
                partial_.clear();
            }
        });
        return messages_;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }
    template <typename Handle>
    void Drain(Handle handle)
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            handle(event);
            std::free(event);
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t begin_ = XCB_ATOM_NONE, more_ = XCB_ATOM_NONE;
    QByteArray partial_;
    QList<QByteArray> messages_;
};

// Our own Xvfb on the display, with openbox managing it. Another server may hold
// the display for a while (an earlier test's, still ending, or another run's), so
// the set-up waits until its own server has the display; it never uses another's.
class Display : public ::testing::Environment {
public:
    explicit Display(QString display) : display_(std::move(display)) {}
    void SetUp() override { problem_ = Start(); }
    void TearDown() override
    {
        for (QProcess* process : {&manager_, &server_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
    // Empty once the display is ours and managed; otherwise why it is not.
    const std::string& Problem() const { return problem_; }

private:
    static constexpr int kSetUpMs = 120000;

    std::string Start()
    {
        QElapsedTimer timer;
        timer.start();
        QString lastError;
        for (;;) {
            // With -displayfd, Xvfb writes the display number once it accepts
            // clients, and ends at once when another server has the display.
            server_.start("Xvfb", {display_, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            if (!server_.waitForStarted()) return "Xvfb could not be started: " + server_.errorString().toStdString();
            while (server_.state() == QProcess::Running && !server_.canReadLine()) {
                if (timer.elapsed() > kSetUpMs)
                    return lastError.isEmpty() ? "Xvfb did not get ready on " + display_.toStdString()
                                               : display_.toStdString()
                                                     + " stayed in use by another server: " + lastError.toStdString();
                server_.waitForReadyRead(100);
            }
            if (server_.state() == QProcess::Running) break;
            lastError = QString::fromLocal8Bit(server_.readAllStandardError()).simplified();
            if (timer.elapsed() > kSetUpMs)
                return display_.toStdString() + " stayed in use by another server: " + lastError.toStdString();
            QThread::msleep(100);
        }
        if (server_.readLine().trimmed() != display_.mid(1).toLatin1())
            return "Xvfb took another display than " + display_.toStdString();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        manager_.setProcessEnvironment(env);
        manager_.start("openbox", {"--sm-disable"});
        if (!manager_.waitForStarted()) return "openbox could not be started: " + manager_.errorString().toStdString();
        // openbox manages the screen once it has set its supporting-window property.
        const bool managed = WaitFor(
            [&] {
                return manager_.state() != QProcess::Running
                       || X("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            kSetUpMs - int(timer.elapsed()));
        if (manager_.state() != QProcess::Running)
            return "openbox ended: " + QString::fromLocal8Bit(manager_.readAllStandardError()).toStdString();
        if (!managed) return "openbox did not manage " + display_.toStdString();
        return {};
    }

    QString display_;
    QProcess server_;
    QProcess manager_;
    std::string problem_ = "the display was not set up";
};

// A display that could not be set up fails each test instead of skipping it.
const auto* const display = static_cast<Display*>(::testing::AddGlobalTestEnvironment(new Display(kDisplay)));
const auto* const otherDisplay = static_cast<Display*>(::testing::AddGlobalTestEnvironment(new Display(kOtherDisplay)));

class ForegroundTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display->Problem().empty()) << display->Problem();
        ASSERT_TRUE(otherDisplay->Problem().empty()) << otherDisplay->Problem();
        sandbox.environment.insert("QT_QPA_PLATFORM", "xcb");
        sandbox.environment.insert("DISPLAY", kDisplay);
        sandbox.blockFolder = sandbox.runtimeFolder + "/zembocalc/xcb_:13";
    }
    void TearDown() override
    {
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished(5000);
        }
    }
    // Another program's window, active in front of ours.
    void PutOtherWindowInFront()
    {
        if (other.state() == QProcess::NotRunning) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DISPLAY", kDisplay);
            other.setProcessEnvironment(env);
            other.start("xmessage", {"-geometry", "+0+0", "another program's window"});
        }
        const QString id = WindowOf(nullptr, "xmessage");
        ASSERT_FALSE(id.isEmpty());
        X("xdotool", {"windowactivate", "--sync", id});
        ASSERT_TRUE(WaitFor([] { return ActiveWindowName() == "xmessage"; })) << ActiveWindowName().toStdString();
    }
    void SecondStartEnds()
    {
        QProcess* second = sandbox.Start("second", true);
        ASSERT_TRUE(second->waitForFinished(15000));
        EXPECT_EQ(second->exitCode(), 0) << StandardError(second).constData();
    }
    // A start on the other display, which is another session.
    QProcess* StartOnOtherDisplay(const QString& name)
    {
        sandbox.environment.insert("DISPLAY", kOtherDisplay);
        QProcess* process = sandbox.Start(name, true);
        sandbox.environment.insert("DISPLAY", kDisplay);
        return process;
    }
    void SecondStartEndsWith(const char* variable, const QByteArray& value)
    {
        sandbox.environment.insert(variable, QString::fromLatin1(value));
        QProcess* second = sandbox.Start("second", true);
        sandbox.environment.remove(variable);
        ASSERT_TRUE(second->waitForFinished(15000));
        EXPECT_EQ(second->exitCode(), 0) << StandardError(second).constData();
    }
    QString program() const { return QString::fromStdString(GetParam()); }
    bool isDriver() const { return program() == QStringLiteral(ZEMBO_JUSTONE_DRIVER); }
    QString title() const
    {
        return isDriver() ? QStringLiteral("justone driver") : QStringLiteral("zemboCalc - zemboWare");
    }

    Sandbox sandbox{program()};
    QProcess other;
};

TEST_P(ForegroundTest, SecondStartActivatesTheRunningWindow)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(static_cast<std::uint32_t>(first->processId())));
    const QString window = WindowOf(first, title());
    ASSERT_FALSE(window.isEmpty()) << StandardError(first).constData();
    PutOtherWindowInFront();

    SecondStartEnds();
    EXPECT_TRUE(WaitFor([&] { return X("xdotool", {"getactivewindow"}) == window; }))
        << "active: " << ActiveWindowName().toStdString();

    // Minimized, it is brought to the front no more than that: it stays minimized.
    X("xdotool", {"windowminimize", "--sync", window});
    PutOtherWindowInFront();
    SecondStartEnds();
    // Once the running instance has handled the hand-over, a wrong activation
    // would show within moments.
    ASSERT_TRUE(WaitFor([&] {
        first->waitForReadyRead(10);
        return StandardError(first).count(kFront) == 2;
    })) << StandardError(first).constData();
    QThread::msleep(500);
    EXPECT_TRUE(X("xprop", {"-id", window, "WM_STATE"}).contains("Iconic"));
    EXPECT_EQ(ActiveWindowName(), "xmessage");
}

TEST_P(ForegroundTest, OpenDialogStaysInFrontOfItsWindow)
{
    if (!isDriver()) GTEST_SKIP() << "the dialog is opened through the driver's option";
    QProcess* first = sandbox.Start("first", true, {"--dialog"});
    ASSERT_TRUE(sandbox.WaitForId(static_cast<std::uint32_t>(first->processId())));
    const QString dialog = WindowOf(first, "justone dialog");
    ASSERT_FALSE(dialog.isEmpty());
    PutOtherWindowInFront();

    SecondStartEnds();
    EXPECT_TRUE(WaitFor([&] { return X("xdotool", {"getactivewindow"}) == dialog; }))
        << "active: " << ActiveWindowName().toStdString();
}

TEST_P(ForegroundTest, LaunchersStartupIdGoesOnTheWindowAndItsFeedbackEnds)
{
    StartupWatch watch;
    ASSERT_TRUE(watch.isOpen());
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(static_cast<std::uint32_t>(first->processId())));
    const QString window = WindowOf(first, title());
    ASSERT_FALSE(window.isEmpty()) << StandardError(first).constData();
    PutOtherWindowInFront();

    // As a launcher makes it: unique, with the time of the user's request.
    const QByteArray id = "e2e-launcher-" + QByteArray::number(QCoreApplication::applicationPid()) + "-zembocalc-1_TIME"
                          + QByteArray::number(watch.ServerTime());
    SecondStartEndsWith("DESKTOP_STARTUP_ID", id);
    EXPECT_TRUE(WaitFor([&] { return X("xdotool", {"getactivewindow"}) == window; }))
        << "active: " << ActiveWindowName().toStdString();
    EXPECT_TRUE(X("xprop", {"-id", window, "_NET_STARTUP_ID"}).contains("\"" + QString::fromLatin1(id) + "\""));
    const QByteArray remove = "remove: ID=\"" + id + "\"";
    EXPECT_TRUE(WaitFor([&] { return watch.Messages().contains(remove); }, 5000))
        << "seen: " << watch.Messages().join(" | ").constData();
}

TEST_P(ForegroundTest, EachDisplayHasAnInstanceOfItsOwn)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(static_cast<std::uint32_t>(first->processId())));
    ASSERT_FALSE(WindowOf(first, title()).isEmpty());

    // The user's start on the other display opens a window there.
    QProcess* other = StartOnOtherDisplay("other");
    EXPECT_FALSE(WindowOf(other, title(), kOtherDisplay).isEmpty()) << StandardError(other).constData();
    EXPECT_EQ(other->state(), QProcess::Running);

    // And each display's next start hands over to the instance on it.
    SecondStartEnds();
    EXPECT_TRUE(justone_test::WaitForError(first, kFront));
    QProcess* again = StartOnOtherDisplay("again");
    ASSERT_TRUE(again->waitForFinished(15000));
    EXPECT_EQ(again->exitCode(), 0) << StandardError(again).constData();
    EXPECT_TRUE(justone_test::WaitForError(other, kFront));
    EXPECT_EQ(StandardError(first).count(kFront), 1);
}

TEST_P(ForegroundTest, GuardThatCannotBeSetUpOpensTheWindowWithoutABox)
{
    // Neither the runtime folder nor the cache can hold a private folder.
    rmdir(sandbox.runtimeFolder.toLocal8Bit().constData());
    QFile(sandbox.runtimeFolder).open(QIODevice::WriteOnly);
    QFile(sandbox.cacheFolder).open(QIODevice::WriteOnly);
    QProcess* unguarded = sandbox.Start("unguarded", true);
    const QString window = WindowOf(unguarded, title());
    ASSERT_FALSE(window.isEmpty()) << StandardError(unguarded).constData();
    EXPECT_TRUE(justone_test::WaitForError(unguarded, "OneInstance failed to create file mapping, Error #20"))
        << StandardError(unguarded).constData();
    const QString windows =
        X("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(unguarded->processId())});
    EXPECT_EQ(windows, window) << "only the main window is shown";
}

INSTANTIATE_TEST_SUITE_P(Programs, ForegroundTest, ::testing::ValuesIn(justone_test::Programs()),
                         [](const auto& info) { return justone_test::ProgramName(info.param); });

} // namespace

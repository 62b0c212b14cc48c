// SPDX-License-Identifier: GPL-3.0-or-later
// A second start brings the running program's window to the front, on a real X
// display (Xvfb :13) with a window manager.
#include "ProcessHelpers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <string>
#include <sys/stat.h>

using justone_test::Sandbox;
using justone_test::StandardError;

namespace {

const QString kDisplay = QStringLiteral(":13");
constexpr char kFront[] = "coming to the front";

QString X(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", kDisplay);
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
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QString ActiveWindowName() { return X("xdotool", {"getactivewindow", "getwindowname"}); }

// The visible top-level window called `name`, of `process` when given (a program
// that does not say its process id is found by name alone).
QString WindowOf(QProcess* process, const QString& name)
{
    QStringList search = {"search", "--all"};
    if (process)
        search << "--pid" << QString::number(process->processId());
    search << "--name" << "^" + name + "$";
    QString id;
    WaitFor([&] {
        id = X("xdotool", search).section('\n', 0, 0);
        return !id.isEmpty() && X("xwininfo", {"-id", id}).contains("IsViewable");
    });
    return id;
}

// Our own Xvfb on the display, with openbox managing it. Another server may hold
// the display for a while (an earlier test's, still ending, or another run's), so
// the set-up waits until its own server has the display; it never uses another's.
class Display : public ::testing::Environment {
public:
    void SetUp() override { problem_ = Start(); }
    void TearDown() override
    {
        for (QProcess* process : {&manager_, &server_}) {
            if (process->state() == QProcess::NotRunning)
                continue;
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
            server_.start("Xvfb", {kDisplay, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            if (!server_.waitForStarted())
                return "Xvfb could not be started: " + server_.errorString().toStdString();
            while (server_.state() == QProcess::Running && !server_.canReadLine()) {
                if (timer.elapsed() > kSetUpMs)
                    return lastError.isEmpty()
                               ? "Xvfb did not get ready on " + kDisplay.toStdString()
                               : kDisplay.toStdString() + " stayed in use by another server: " + lastError.toStdString();
                server_.waitForReadyRead(100);
            }
            if (server_.state() == QProcess::Running)
                break;
            lastError = QString::fromLocal8Bit(server_.readAllStandardError()).simplified();
            if (timer.elapsed() > kSetUpMs)
                return kDisplay.toStdString() + " stayed in use by another server: " + lastError.toStdString();
            QThread::msleep(100);
        }
        if (server_.readLine().trimmed() != kDisplay.mid(1).toLatin1())
            return "Xvfb took another display than " + kDisplay.toStdString();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", kDisplay);
        manager_.setProcessEnvironment(env);
        manager_.start("openbox", {"--sm-disable"});
        if (!manager_.waitForStarted())
            return "openbox could not be started: " + manager_.errorString().toStdString();
        // openbox manages the screen once it has set its supporting-window property.
        const bool managed = WaitFor(
            [&] {
                return manager_.state() != QProcess::Running
                       || X("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            kSetUpMs - int(timer.elapsed()));
        if (manager_.state() != QProcess::Running)
            return "openbox ended: " + QString::fromLocal8Bit(manager_.readAllStandardError()).toStdString();
        if (!managed)
            return "openbox did not manage " + kDisplay.toStdString();
        return {};
    }

    QProcess server_;
    QProcess manager_;
    std::string problem_ = "the display was not set up";
};

// A display that could not be set up fails each test instead of skipping it.
const auto* const display = static_cast<Display*>(::testing::AddGlobalTestEnvironment(new Display));

class ForegroundTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display->Problem().empty()) << display->Problem();
        sandbox.environment.insert("QT_QPA_PLATFORM", "xcb");
        sandbox.environment.insert("DISPLAY", kDisplay);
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
    QString program() const { return QString::fromStdString(GetParam()); }
    bool isDriver() const { return program() == QStringLiteral(ZEMBO_JUSTONE_DRIVER); }
    QString title() const { return isDriver() ? QStringLiteral("justone driver") : QStringLiteral("zemboCalc - zemboWare"); }

    Sandbox sandbox {program()};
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
    if (!isDriver())
        GTEST_SKIP() << "the dialog is opened through the driver's option";
    QProcess* first = sandbox.Start("first", true, {"--dialog"});
    ASSERT_TRUE(sandbox.WaitForId(static_cast<std::uint32_t>(first->processId())));
    const QString dialog = WindowOf(first, "justone dialog");
    ASSERT_FALSE(dialog.isEmpty());
    PutOtherWindowInFront();

    SecondStartEnds();
    EXPECT_TRUE(WaitFor([&] { return X("xdotool", {"getactivewindow"}) == dialog; }))
        << "active: " << ActiveWindowName().toStdString();
}

TEST_P(ForegroundTest, FailingStepShowsErrorBoxThenEndsWithExitCode1)
{
    chmod(sandbox.runtimeFolder.toLocal8Bit().constData(), 0755);
    QProcess* failing = sandbox.Start("failing", true);
    QString box;
    ASSERT_TRUE(WaitFor([&] {
        box = X("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(failing->processId())})
                  .section('\n', 0, 0);
        return !box.isEmpty();
    })) << StandardError(failing).constData();
    EXPECT_EQ(failing->state(), QProcess::Running) << "the box waits for the user";
    X("import", {"-display", kDisplay, "-window", "root", QFileInfo(sandbox.runtimeFolder).absolutePath() + "/box.png"});
    X("xdotool", {"windowactivate", "--sync", box});
    X("xdotool", {"key", "--window", box, "Return"});
    ASSERT_TRUE(failing->waitForFinished(10000));
    EXPECT_EQ(failing->exitCode(), 1);
    EXPECT_TRUE(StandardError(failing).contains("OneInstance failed to create file mapping, Error #13"));
}

std::vector<std::string> ProgramPaths()
{
    std::vector<std::string> paths;
    for (const QString& program : justone_test::Programs())
        paths.push_back(program.toStdString());
    return paths;
}

INSTANTIATE_TEST_SUITE_P(Programs, ForegroundTest, ::testing::ValuesIn(ProgramPaths()), [](const auto& info) {
    return QFileInfo(QString::fromStdString(info.param)).baseName().toStdString();
});

} // namespace

// A second start brings the running program's window to the front, on a real X
// display (Xvfb :13) with a window manager.
#include "ProcessHelpers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <sys/stat.h>

using justone_test::Sandbox;
using justone_test::StandardError;

namespace {

const QString kDisplay = QStringLiteral(":13");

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

class Display : public ::testing::Environment {
public:
    void SetUp() override
    {
        server_.start("Xvfb", {kDisplay, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(server_.waitForStarted());
        ASSERT_TRUE(WaitFor([] { return !X("xdpyinfo", {"-display", kDisplay}).isEmpty(); }));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", kDisplay);
        manager_.setProcessEnvironment(env);
        manager_.start("openbox", {});
        ASSERT_TRUE(manager_.waitForStarted());
        ASSERT_TRUE(WaitFor([] { return X("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); }));
    }
    void TearDown() override
    {
        for (QProcess* process : {&manager_, &server_}) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

private:
    QProcess server_;
    QProcess manager_;
};

const auto* const display = ::testing::AddGlobalTestEnvironment(new Display);

class ForegroundTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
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

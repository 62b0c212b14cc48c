// SPDX-License-Identifier: GPL-3.0-or-later
// The guard under load: floods of starts on busy CPUs, beside a stopped instance and
// beside a block filled with garbage; exactly one window each time. Real processes
// under the offscreen platform, run alone (they make every CPU busy).
#include "ProcessHelpers.h"
#include "platform/SharedBlock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using justone_test::Sandbox;
using justone_test::StandardError;
using justone_test::WaitForError;

namespace {

constexpr char kFront[] = "coming to the front";

std::uint32_t Pid(QProcess* process) { return static_cast<std::uint32_t>(process->processId()); }

// Every CPU busy, twice over, for as long as it lives: processes of their own, as a
// loaded machine runs them, so that the starts and the instance get the CPUs as
// slowly as any other program there.
class BusyCpus {
public:
    BusyCpus()
    {
        for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i) {
            const pid_t pid = fork();
            if (pid == 0)
                for (;;) asm volatile(""); // spins until the test ends it
            if (pid > 0) children_.push_back(pid);
        }
    }
    ~BusyCpus()
    {
        for (pid_t pid : children_) kill(pid, SIGKILL);
        for (pid_t pid : children_) waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> children_;
};

// Fewer under the address sanitizer, whose processes are each many times the size.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kFlood = 50;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kFlood = 50;
#else
constexpr int kFlood = 200;
#endif
#else
constexpr int kFlood = 200;
#endif

// Windows counted once every start has ended or opened its window; each start
// either hands over or is the one window.
void ExpectOutcome(const justone_test::FloodOutcome& outcome, int windows, const char* what)
{
    const auto at = [&](double share) {
        return outcome.handOverMs.empty()
                   ? qint64(0)
                   : outcome.handOverMs[std::size_t(share * double(outcome.handOverMs.size() - 1))];
    };
    std::printf("%s: %d window(s), %d handed over, %d gave up, of %d starts; hand-overs done after %lld ms (median), "
                "%lld ms (last)\n",
                what, outcome.windows, outcome.handedOver, outcome.gaveUp, kFlood, (long long)at(0.5),
                (long long)at(1.0));
    EXPECT_EQ(outcome.windows, windows) << what;
    EXPECT_EQ(outcome.gaveUp, 0) << what << ": " << outcome.gaveUpMessage.constData();
    EXPECT_EQ(outcome.unsettled, 0) << what;
}

class GuardUnderLoadTest : public ::testing::TestWithParam<std::string> {
protected:
    Sandbox sandbox{QString::fromStdString(GetParam())};
};

TEST_P(GuardUnderLoadTest, FloodOfStartsOnBusyCpusOpensOneWindow)
{
    justone_test::FloodOutcome outcome;
    {
        const BusyCpus busy;
        const std::vector<QProcess*> starts = sandbox.StartMany("flood", true, kFlood);
        outcome = justone_test::WaitForFlood(sandbox, starts);
    }
    ExpectOutcome(outcome, 1, "none running before");

    // And beside that one instance, a second flood opens none.
    {
        const BusyCpus busy;
        const std::vector<QProcess*> starts = sandbox.StartMany("again", true, kFlood);
        outcome = justone_test::WaitForFlood(sandbox, starts);
    }
    ExpectOutcome(outcome, 0, "one running");
}

TEST_P(GuardUnderLoadTest, StartsBesideAStoppedInstanceWaitForIt)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(first))) << StandardError(first).constData();
    // Stopped as a pad busy with a long line would hold it, while the starts arrive.
    const pid_t pid = pid_t(first->processId());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    const std::vector<QProcess*> starts = sandbox.StartMany("flood", true, kFlood);
    QThread::sleep(3);
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    ExpectOutcome(justone_test::WaitForFlood(sandbox, starts), 0, "instance stopped for 3 s");
    EXPECT_TRUE(WaitForError(first, kFront));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_P(GuardUnderLoadTest, GarbageInTheBlockOfALiveInstanceOpensNoSecondWindow)
{
    QProcess* first = sandbox.Start("first", true);
    ASSERT_TRUE(sandbox.WaitForId(Pid(first))) << StandardError(first).constData();
    struct Case {
        const char* name;
        std::uint32_t id;
    };
    const Case cases[] = {
        {"random bytes", 0},
        {"a live process that is no instance", static_cast<std::uint32_t>(getpid())},
    };
    for (const Case& c : cases) {
        QByteArray garbage(platform::SharedBlock::kSize, Qt::Uninitialized);
        for (char& byte : garbage) byte = char(QRandomGenerator::global()->bounded(256));
        if (c.id != 0) std::memcpy(garbage.data(), &c.id, sizeof c.id);
        QFile block(sandbox.blockFolder + "/zemboCalc");
        ASSERT_TRUE(block.open(QIODevice::ReadWrite));
        ASSERT_EQ(block.write(garbage), garbage.size());
        block.close();
        const std::vector<QProcess*> starts = sandbox.StartMany(c.name, true, kFlood);
        ExpectOutcome(justone_test::WaitForFlood(sandbox, starts), 0, c.name);
    }
    EXPECT_EQ(first->state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Programs, GuardUnderLoadTest, ::testing::ValuesIn(justone_test::Programs()),
                         [](const auto& info) { return justone_test::ProgramName(info.param); });

} // namespace

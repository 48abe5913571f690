#include "thread/thread.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>

using qor::TThread;

namespace {

// Calls Fn on the worker, then loops until told to stop.
class LambdaThread final : public TThread {
public:
    explicit LambdaThread(std::function<void(LambdaThread&)> body) : body_(std::move(body)) {}
    ~LambdaThread() override { Stop(); }
    void Sync(const std::function<void()>& fn) { Synchronize(fn); }
    bool Pause(int ms) { return WaitForTerminate(ms); }
    using TThread::NameThread;

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(LambdaThread&)> body_;
};

} // namespace

TEST(ThreadTest, SynchronizedCallRunsOnTheGuiThreadWhileTheWorkerWaits) {
    TThread::SetMainThread();
    const auto gui = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<int> step{0};
    LambdaThread t([&](LambdaThread& self) {
        self.Sync([&] {
            ranOn = std::this_thread::get_id();
            step = 1;
        });
        // The worker resumes only after the call has run.
        if (step == 1) step = 2;
    });
    t.Start();
    // The event loop serves the call.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!t.Finished() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    t.WaitFor();
    EXPECT_EQ(ranOn, gui);
    EXPECT_EQ(step.load(), 2);
}

TEST(ThreadTest, StoppingAWorkerThatKeepsSynchronizingNeverDeadlocks) {
    TThread::SetMainThread();
    int served = 0; // touched on the GUI thread only
    std::atomic<int> ticks{0};
    for (int round = 0; round < 20; ++round) {
        LambdaThread t([&](LambdaThread& self) {
            while (!self.Terminated()) {
                self.Sync([&] { ++served; });
                ++ticks;
                self.Pause(1);
            }
            // A call that arrives after the terminate flag is still served by the wait.
            self.Sync([&] { ++served; });
        });
        t.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 3));
        t.Stop(); // no event loop runs here: the wait itself serves the calls
        EXPECT_TRUE(t.Finished());
    }
    EXPECT_GE(served, 20);
}

TEST(ThreadTest, TerminateWakesThePauseAndDestructionStopsTheWorker) {
    TThread::SetMainThread();
    std::atomic<bool> woke{false};
    auto start = std::chrono::steady_clock::now();
    {
        LambdaThread t([&](LambdaThread& self) { woke = self.Pause(60000); });
        t.Start();
    } // destructor: terminate and wait
    EXPECT_TRUE(woke.load());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ThreadTest, ExceptionsAreAbsorbedOrCarriedBack) {
    TThread::SetMainThread();
    std::atomic<bool> caught{false};
    LambdaThread t([&](LambdaThread& self) {
        try {
            self.Sync([] { throw std::runtime_error("inside"); });
        } catch (const std::runtime_error& e) {
            caught = std::string(e.what()) == "inside";
        }
        throw std::runtime_error("leaves Execute");
    });
    t.Start();
    t.WaitFor();
    EXPECT_TRUE(caught.load());
    ASSERT_TRUE(t.FatalException());
    EXPECT_THROW(std::rethrow_exception(t.FatalException()), std::runtime_error);
}

TEST(ThreadTest, WorkerNamesItselfAndUnstartedThreadsAreHarmless) {
    TThread::SetMainThread();
    std::string name;
    LambdaThread t([&](LambdaThread& self) {
        self.NameThread("Climber");
        char buf[32] = {};
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        name = buf;
    });
    t.Start();
    t.WaitFor();
    EXPECT_EQ(name, "Climber");

    LambdaThread never([](LambdaThread&) {});
    never.WaitFor(); // not started: returns at once
    EXPECT_FALSE(never.Started());
}

// Nobody serves the worker's first call (no event loop runs): it waits for EndAll, which must
// release it without running the call, serve no later one, and stop the worker. 0 when so.
[[noreturn]] void endAllAndExit() {
    TThread::SetMainThread();
    std::atomic<bool> waiting{false}, ran{false}, released{false};
    LambdaThread t([&](LambdaThread& self) {
        waiting = true;
        self.Sync([&] { ran = true; });
        released = true;
        self.Sync([&] { ran = true; }); // after the end: returns at once
        while (!self.Pause(10)) {
        }
    });
    t.Start();
    while (!waiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TThread::EndAll();
    std::_Exit(t.Finished() && released && !ran ? 0 : 1);
}

// EndAll cannot be undone, so it runs in a child of its own.
TEST(ThreadDeathTest, EndAllReleasesAWaitingWorkerWithoutItsCallAndStopsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endAllAndExit(), ::testing::ExitedWithCode(0), "");
}

#include "thread/thread.h"

#include <QCoreApplication>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <system_error>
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

// Makes the creation of threads fail while it lives.
struct NoThreadsToGive {
    NoThreadsToGive() { qor::injectedThreadFaults().create = EAGAIN; }
    ~NoThreadsToGive() { qor::injectedThreadFaults() = {}; }
    NoThreadsToGive(const NoThreadsToGive&) = delete;
    NoThreadsToGive& operator=(const NoThreadsToGive&) = delete;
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

TEST(ThreadTest, AThreadThatCannotBeMadeReportsItToTheCallerAndStaysUnstarted) {
    TThread::SetMainThread();
    std::atomic<bool> ran{false};
    LambdaThread t([&](LambdaThread&) { ran = true; });
    {
        const NoThreadsToGive none;
        try {
            t.Start();
            ADD_FAILURE() << "Start did not throw";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code(), std::errc::resource_unavailable_try_again);
        }
        EXPECT_FALSE(t.Started());
        t.WaitFor(); // nothing to wait for: returns at once
    }
    // Nothing of the failed start is left in the way: once threads can be made, it starts.
    t.Start();
    t.WaitFor();
    EXPECT_TRUE(ran.load());
}

// Starts that failed leave nothing for the program's end: EndAll, which stops every running
// worker, must touch neither a failed thread that still exists nor one already freed (the
// sanitizer build sees such a touch). 0 when so.
[[noreturn]] void failedStartsThenEndAll() {
    TThread::SetMainThread();
    LambdaThread kept([](LambdaThread&) {});
    auto freed = std::make_unique<LambdaThread>([](LambdaThread&) {});
    int threw = 0;
    {
        const NoThreadsToGive none;
        for (LambdaThread* t : {&kept, freed.get()}) {
            try {
                t->Start();
            } catch (const std::system_error&) {
                ++threw;
            }
        }
    }
    freed.reset();
    TThread::EndAll();
    std::_Exit(threw == 2 && !kept.Started() && !kept.Terminated() ? 0 : 1);
}

TEST(ThreadDeathTest, TheProgramsEndFindsNoTraceOfAThreadThatCouldNotBeMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(failedStartsThenEndAll(), ::testing::ExitedWithCode(0), "");
}

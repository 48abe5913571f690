// Worker thread with a synchronised call into the user-interface thread and a wait that keeps
// serving such calls, so a worker blocked in Synchronize and a GUI thread waiting for that
// worker never deadlock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace qor {

class TThread {
public:
    TThread();
    // Stops the worker (terminate, then wait). A derived class must call Stop() in its own
    // destructor, before its members go away under a running Execute.
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts Execute on a new thread; once only. When the thread cannot be made, the error
    // (std::system_error) comes out of this call and the object stays as it was: not started,
    // and nothing waits for it.
    void Start();
    // Asks Execute to end: sets the flag and wakes WaitForTerminate.
    void Terminate();
    // Waits until Execute has returned. On the user-interface thread it runs the synchronised
    // calls that come in meanwhile.
    void WaitFor();
    void Stop() {
        Terminate();
        WaitFor();
    }

    bool Terminated() const { return terminated_.load(std::memory_order_acquire); }
    bool Started() const { return started_; }
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // An exception that left Execute (the thread routine absorbs it).
    std::exception_ptr FatalException() const;

    // Runs the synchronised calls that workers have queued; user-interface thread only. Called
    // from the event loop and by WaitFor.
    static void CheckSynchronize();
    // The thread that serves synchronised calls: the one that made the first TThread (or that
    // called SetMainThread).
    static void SetMainThread();
    static bool IsMainThread();
    // For a program that ends from inside its event loop (an exit() there, as when the display
    // went away), before its globals go: the user-interface thread serves no more synchronised
    // calls (a waiting or later Synchronize returns without its call having run), and every
    // running worker is told to terminate and waited for. User-interface thread only.
    static void EndAll();

protected:
    virtual void Execute() = 0;

    // Runs Fn on the user-interface thread and returns once it has run there; an exception that
    // Fn throws comes back out of this call. Called on the GUI thread, it runs Fn at once. After
    // EndAll it returns without running Fn.
    void Synchronize(const std::function<void()>& Fn);

    // Sleeps up to Ms milliseconds; returns early (true) when Terminate is called.
    bool WaitForTerminate(int Ms);

    // Names the calling thread for debuggers and tools (at most 15 characters are kept).
    static void NameThread(const char* Name);

private:
    void run();

    std::thread thread_;
    bool started_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::exception_ptr fatal_;
};

// Failures that tests make happen where they cannot make them for real: the errno that creating
// a thread then fails with, as std::thread reports it when the system has no thread to give; 0
// for none. Not for the programs.
struct InjectedThreadFaults {
    int create = 0;
};
InjectedThreadFaults& injectedThreadFaults();

} // namespace qor

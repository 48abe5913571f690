#include "thread.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <chrono>
#include <deque>
#include <pthread.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace qor {

namespace {
bool IsMainThreadUnlocked();

struct SyncCall {
    const std::function<void()>* fn = nullptr;
    std::exception_ptr error;
    bool done = false;
};

// One queue for the program, as there is one user-interface thread.
struct SyncQueue {
    std::mutex mutex;
    std::condition_variable changed; // a call queued, a call done, or a worker finished
    std::deque<SyncCall*> calls;
    std::thread::id mainThread;
    bool mainSet = false;
    bool serving = true;           // false once EndAll has run
    std::vector<TThread*> running; // started and not yet waited for
};

// Never destroyed: a worker may still wait on it while an exit() destroys the program's statics,
// and a condition variable destroyed under a waiter blocks the exit for ever.
SyncQueue& queue() {
    static SyncQueue& q = *new SyncQueue;
    return q;
}

// Wakes the event loop for queued calls. Workers only write to the event counter, so they touch
// nothing of Qt's; the loop's notifier reads it on the user-interface thread.
int wakeFd = -1;
QSocketNotifier* wakeNotifier = nullptr; // user-interface thread only

void ensureWaker() {
    if (wakeFd < 0) wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    auto* app = QCoreApplication::instance();
    if (wakeFd < 0 || wakeNotifier || !app || app->thread() != QThread::currentThread()) return;
    wakeNotifier = new QSocketNotifier(wakeFd, QSocketNotifier::Read, app);
    QObject::connect(wakeNotifier, &QSocketNotifier::activated, [] {
        uint64_t count;
        while (::read(wakeFd, &count, sizeof count) > 0) {
        }
        TThread::CheckSynchronize();
    });
    QObject::connect(wakeNotifier, &QObject::destroyed, [] { wakeNotifier = nullptr; });
}

void wake() {
    if (wakeFd < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
}

void ensureMainThread() {
    auto& q = queue();
    {
        std::lock_guard lock(q.mutex);
        if (!q.mainSet) {
            q.mainThread = std::this_thread::get_id();
            q.mainSet = true;
        }
    }
    if (IsMainThreadUnlocked()) ensureWaker();
}

} // namespace

void TThread::SetMainThread() {
    auto& q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.mainThread = std::this_thread::get_id();
        q.mainSet = true;
    }
    ensureWaker();
}

bool TThread::IsMainThread() {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    return q.mainSet && q.mainThread == std::this_thread::get_id();
}

namespace {
bool IsMainThreadUnlocked() {
    return TThread::IsMainThread();
}
} // namespace

TThread::TThread() {
    ensureMainThread();
}

TThread::~TThread() {
    Stop();
}

InjectedThreadFaults& injectedThreadFaults() {
    static InjectedThreadFaults faults;
    return faults;
}

void TThread::Start() {
    if (started_) return;
    auto& q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.running.push_back(this);
    }
    started_ = true;
    try {
        if (const int error = injectedThreadFaults().create)
            throw std::system_error(error, std::generic_category());
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        // No thread runs: the program's end must not wait for this object, which its owner may
        // free at once.
        started_ = false;
        std::lock_guard lock(q.mutex);
        std::erase(q.running, this);
        throw;
    }
}

void TThread::run() {
    try {
        Execute();
    } catch (...) {
        std::lock_guard lock(mutex_);
        fatal_ = std::current_exception();
    }
    auto& q = queue();
    {
        std::lock_guard lock(q.mutex);
        finished_.store(true, std::memory_order_release);
    }
    q.changed.notify_all();
}

void TThread::Terminate() {
    {
        std::lock_guard lock(mutex_);
        terminated_.store(true, std::memory_order_release);
    }
    wake_.notify_all();
}

bool TThread::WaitForTerminate(int Ms) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, std::chrono::milliseconds(Ms), [this] { return Terminated(); });
}

std::exception_ptr TThread::FatalException() const {
    std::lock_guard lock(mutex_);
    return fatal_;
}

void TThread::WaitFor() {
    if (!started_ || !thread_.joinable()) return;
    if (IsMainThread()) {
        auto& q = queue();
        for (;;) {
            CheckSynchronize();
            std::unique_lock lock(q.mutex);
            if (finished_.load(std::memory_order_acquire)) break;
            q.changed.wait(lock, [&] { return !q.calls.empty() || finished_.load(); });
        }
    }
    thread_.join();
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    std::erase(q.running, this);
}

void TThread::EndAll() {
    auto& q = queue();
    std::vector<TThread*> running;
    {
        std::lock_guard lock(q.mutex);
        q.serving = false;
        // Released without running: the windows they would touch are no longer served.
        for (SyncCall* call : q.calls)
            call->done = true;
        q.calls.clear();
        running = q.running;
    }
    q.changed.notify_all();
    for (TThread* t : running)
        t->Terminate();
    for (TThread* t : running)
        t->WaitFor();
}

void TThread::CheckSynchronize() {
    auto& q = queue();
    for (;;) {
        SyncCall* call = nullptr;
        {
            std::lock_guard lock(q.mutex);
            if (q.calls.empty()) return;
            call = q.calls.front();
            q.calls.pop_front();
        }
        std::exception_ptr error;
        try {
            (*call->fn)();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(q.mutex);
            call->error = error;
            call->done = true;
        }
        q.changed.notify_all();
    }
}

void TThread::Synchronize(const std::function<void()>& Fn) {
    if (IsMainThread()) {
        Fn();
        return;
    }
    auto& q = queue();
    SyncCall call;
    call.fn = &Fn;
    {
        std::lock_guard lock(q.mutex);
        if (!q.serving) return;
        q.calls.push_back(&call);
    }
    q.changed.notify_all();
    // Wake the event loop; a GUI thread inside WaitFor is woken by the notification above.
    wake();
    std::unique_lock lock(q.mutex);
    q.changed.wait(lock, [&] { return call.done; });
    if (call.error) std::rethrow_exception(call.error);
}

void TThread::NameThread(const char* Name) {
    char buf[16] = {};
    for (int i = 0; i < 15 && Name[i]; ++i)
        buf[i] = Name[i];
    pthread_setname_np(pthread_self(), buf);
}

} // namespace qor

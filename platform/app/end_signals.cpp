#include "end_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace qor {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCount = int(std::size(kEndSignals));

// The handler may only write: the byte wakes the event loop, which does the rest. The pipe is
// made once and never closed, so a handler still running on another thread while the actions
// are restored never writes into a descriptor that was reused.
int endPipe[2] = {-1, -1};

struct EndState {
    struct sigaction previous[kCount] = {};
    bool caught[kCount] = {};
    bool requested = false;
    int first = 0;
    std::unique_ptr<QSocketNotifier> notifier;
};

// Never destroyed: an exit() from inside the event loop must not take the notifier down with
// the event dispatcher already gone.
EndState& state() {
    static EndState& s = *new EndState;
    return s;
}

extern "C" void onEndSignal(int Signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(Signal);
    [[maybe_unused]] const ssize_t n = ::write(endPipe[1], &byte, 1);
    errno = saved;
}

bool ensurePipe() {
    if (endPipe[0] >= 0) return true;
    return ::pipe2(endPipe, O_NONBLOCK | O_CLOEXEC) == 0;
}

void onEndRequest() {
    EndState& s = state();
    unsigned char bytes[64];
    ssize_t n;
    while ((n = ::read(endPipe[0], bytes, sizeof bytes)) > 0)
        if (s.first == 0) s.first = bytes[0];
    // A second signal, during the end the first one began, changes nothing.
    if (s.first == 0 || s.requested) return;
    s.requested = true;
    // Ends every running loop, nested ones included, and lets no nested one start again.
    QCoreApplication::exit(0);
}

} // namespace

TEndSignals::TEndSignals() {
    EndState& s = state();
    s.requested = false;
    s.first = 0;
    if (!ensurePipe() || !QCoreApplication::instance()) return;
    // Bytes of an earlier program block that nobody read any more.
    unsigned char bytes[64];
    while (::read(endPipe[0], bytes, sizeof bytes) > 0) {
    }
    s.notifier = std::make_unique<QSocketNotifier>(endPipe[0], QSocketNotifier::Read);
    QObject::connect(s.notifier.get(), &QSocketNotifier::activated, [] { onEndRequest(); });

    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes of the stores go on rather than fail.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kCount; ++i) {
        s.caught[i] = false;
        if (::sigaction(kEndSignals[i], nullptr, &s.previous[i]) != 0) continue;
        // Ignored at start (nohup, a background job): the user asked for that.
        if (s.previous[i].sa_handler == SIG_IGN) continue;
        s.caught[i] = ::sigaction(kEndSignals[i], &action, nullptr) == 0;
    }
    installed_ = true;
}

TEndSignals::~TEndSignals() {
    restore();
}

void TEndSignals::restore() {
    if (!installed_) return;
    installed_ = false;
    EndState& s = state();
    for (int i = 0; i < kCount; ++i)
        if (s.caught[i]) {
            ::sigaction(kEndSignals[i], &s.previous[i], nullptr);
            s.caught[i] = false;
        }
    s.notifier.reset();
}

bool TEndSignals::Requested() {
    return state().requested;
}

void TEndSignals::RaiseAgain() {
    restore();
    const int signal = state().first;
    if (signal == 0) return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
}

} // namespace qor

// The desktop's requests to end the program: SIGTERM at logout and shutdown, SIGHUP when the
// terminal that started it closes, SIGINT for Ctrl+C. Their default actions end the process at
// once, with nothing written; while a TEndSignals lives they end the event loops instead, so the
// program ends the way closing its window does.
#pragma once

namespace qor {

class TEndSignals {
public:
    // Catches the three signals, each unless it was ignored when the program started (nohup, a
    // background job). The application object must exist; user-interface thread only.
    TEndSignals();
    // Gives the signals their earlier actions back.
    ~TEndSignals();
    TEndSignals(const TEndSignals&) = delete;
    TEndSignals& operator=(const TEndSignals&) = delete;

    // An ending signal came: every running event loop, nested ones too, was told to end, and
    // Qt's nested loops entered from then on return at once. The main loop does not know it
    // (QCoreApplication::exec starts afresh), so whoever would enter it asks here first.
    static bool Requested();

    // Once the work is written: gives the signals their earlier actions back and, when an ending
    // signal came, raises it again, so the process ends as that signal ends it. Returns when none
    // came (or when its earlier action does not end the process).
    void RaiseAgain();

private:
    void restore();
    bool installed_ = false;
};

} // namespace qor

// The main block of Kesta1, shared by the program and its end-to-end test.
#pragma once

#include <functional>

class TfrmKesta;

// Creates the window as the main form, shows it, runs MessageLoop (the program passes the
// application's event loop), destroys the window and then runs the framework's finalisation.
// An application object must exist. Returns what MessageLoop returned.
int RunKesta1(const std::function<int(TfrmKesta&)>& MessageLoop);

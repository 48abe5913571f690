// Temporary: weak stand-ins until the help window's showing lands; the real ones win at link.
#include "help_window.h"

__attribute__((weak)) void ShowStatement(bool) {}
__attribute__((weak)) void ShowUserManual(bool) {}

// The main block of Brivo1 and Brivo2, shared by the programs and their end-to-end tests.
#pragma once

#include <functional>

#include "brivo_variant.h"

class TfrmBrivo;

// Creates the window of Variant (its creation handler runs), shows it, runs MessageLoop (empty:
// the application's event loop), destroys the window and runs the framework's finalisation.
// An application object must exist. Returns what the loop returned.
int RunBrivo(const TVariant& Variant, const std::function<int(TfrmBrivo&)>& MessageLoop = {});

// Text helpers of the window: captions from the task localisation, numbers in the user's format.
#pragma once

#include <QString>
#include <string>

#include "localization.h"

namespace kestatext {

// Lookup through a localisation that may be absent (" - " then, as for a missing file).
std::string lookup(TQORLocalization* Localization, const std::string& Key);
// "%s %.2f": the caption, a blank, the value with two decimals and the locale's separator.
std::string captionAndNumber(const std::string& Caption, long double Value);
// Bytes of the code page to the screen.
QString screen(const std::string& Bytes);

} // namespace kestatext

// Texts of the task windows: lookups in a localisation that may be absent, code-page bytes as
// screen text, and numbers in the user's format.
#pragma once

#include <QString>
#include <cstddef>
#include <string>

#include "localization.h"
#include "shell/control_text.h"

namespace qortext {

// Lookup of Key in Localization; " - " when there is none, as for a missing file or key.
std::string lookup(const TQORLocalization* Localization, const std::string& Key);
// Bytes of the system code page as screen text.
QString screen(const std::string& Bytes);

// The longest text a control is given, in characters (the platform's bound, which message boxes
// and file dialogs keep too).
inline constexpr std::size_t MaxControlText = shell::MaxControlText;
// Bytes of the system code page cut to MaxControlText, as screen text: the text of a control.
QString controlText(const std::string& Bytes);
// Both at once: the looked-up text as a control's text.
QString controlText(const TQORLocalization* Localization, const std::string& Key);

// Value in fixed notation with Decimals decimals (correctly rounded from its binary value) and
// the user's decimal separator (from QLocale()). Never depends on the C library's locale.
std::string formatFixed(long double Value, int Decimals);
// "%s %.Nf": the caption, a blank, then formatFixed(Value, Decimals).
std::string captionAndNumber(const std::string& Caption, long double Value, int Decimals = 2);

} // namespace qortext

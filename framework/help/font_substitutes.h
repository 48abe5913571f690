// Fonts named by our layouts and help texts, mapped to installed fonts of equal or close metrics.
#pragma once

namespace qorhelp {
// Tahoma, Verdana, Arial, Times New Roman and Courier New. Call once at start-up after the
// application object exists (the help window's constructor calls it as well); later calls do
// nothing.
void installFontSubstitutes();
} // namespace qorhelp

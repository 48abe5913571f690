// Fonts named by our layouts and help texts, mapped to installed fonts of equal or close metrics.
#pragma once

namespace qor {
// Tahoma, Verdana, Arial, Times New Roman and Courier New. The application object calls it
// in its constructor, before any window resolves a font; later calls do nothing.
void installFontSubstitutes();
} // namespace qor

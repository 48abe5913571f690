// The bound on the text that a control, a message box or a dialog is given.
#pragma once

#include <cstddef>
#include <string_view>

namespace shell {

// The longest text a control is given, in characters: far more than any control shows on a
// screen, so every real caption is shown whole, while a caption of megabytes does not make each
// measuring, layout and paint of its control work through all of it.
inline constexpr std::size_t MaxControlText = 4096;

// The first MaxControlText characters of code-page bytes (one byte is one character).
constexpr std::string_view controlBytes(std::string_view Bytes) {
    return Bytes.substr(0, MaxControlText);
}

} // namespace shell

// Localisation texts whose values are made long: what a program must show quickly and whole.
#pragma once

#include <cstddef>
#include <string>

namespace qortest {

// Texts with every value but the help texts themselves (the statement and the manual) replaced
// by Word repeated to Bytes bytes: the help window's caption and labels become long too.
inline std::string withLongValues(const std::string& Texts, const std::string& Word,
                                  std::size_t Bytes = std::size_t{1} << 20) {
    std::string filler;
    while (filler.size() < Bytes)
        filler += Word;
    filler.resize(Bytes);
    std::string out, section;
    std::size_t at = 0;
    while (at < Texts.size()) {
        std::size_t end = Texts.find('\n', at);
        end = end == std::string::npos ? Texts.size() : end + 1;
        std::string line = Texts.substr(at, end - at);
        at = end;
        if (line.starts_with("[")) section = line.substr(0, line.find(']') + 1);
        const std::size_t eq = line.find('=');
        const bool helpText = section == "[/help/]" &&
                              (line.starts_with("statement=") || line.starts_with("usermanual="));
        if (!helpText && eq != std::string::npos) line = line.substr(0, eq + 1) + filler + "\r\n";
        out += line;
    }
    return out;
}

} // namespace qortest

/*
 * Parses INI text into ordered sections of lines, finds and sets values by section and name
 * regardless of case, and writes the document back with CRLF line ends. One index maps upper-cased
 * section names to section positions, and each section has another that maps upper-cased line
 * names to line positions. appendLine and set keep both indexes in step with the vectors.
 * Comments, blank lines and lines before the first section are lost on parse.
 */
#include "ini_document.h"

#include "codepage.h"

namespace {

std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

} // namespace

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);

    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::string_view raw =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (end == std::string_view::npos)
            pos = text.size();
        else
            pos = end +
                  ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);

        std::string_view line = trim(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string name(trim(line.substr(1, line.size() - 2)));
            doc.sections_.push_back(Section{name, {}});
            doc.lineIndex_.emplace_back();
            // A duplicate section name creates a new section and the index is overwritten to point
            // to it, so find and set see only the last one, while serialize still writes both.
            doc.sectionIndex_[cp1251::upperCase(name)] = doc.sections_.size() - 1;
            continue;
        }
        if (doc.sections_.empty()) continue; // lines before the first section are dropped
        Line l;
        if (auto eq = line.find('='); eq != std::string_view::npos) {
            l.name = trim(line.substr(0, eq));
            l.value = trim(line.substr(eq + 1));
        } else {
            l.name = line;
            // Lines without '=' are written back as they stand, but appendLine does not index
            // them, so find never reaches them.
            l.hasEquals = false;
        }
        doc.appendLine(doc.sections_.size() - 1, std::move(l));
    }
    return doc;
}

std::string IniDocument::serialize() const {
    std::string out;
    std::size_t total = 0;
    for (const auto& s : sections_) {
        // Reserve estimate: the brackets, the CRLF after the header and the blank CRLF after the
        // section make 6 characters; the '=' and CRLF make 3 per line.
        total += s.name.size() + 6;
        for (const auto& l : s.lines)
            total += l.name.size() + l.value.size() + 3;
    }
    out.reserve(total);
    for (const auto& s : sections_) {
        out += '[';
        out += s.name;
        out += "]\r\n";
        for (const auto& l : s.lines) {
            out += l.name;
            if (l.hasEquals) {
                out += '=';
                out += l.value;
            }
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

void IniDocument::appendLine(std::size_t section, Line line) {
    auto& s = sections_[section];
    // A later line with the same name takes over the index entry, so find returns the last
    // duplicate.
    if (line.hasEquals) lineIndex_[section][cp1251::upperCase(line.name)] = s.lines.size();
    s.lines.push_back(std::move(line));
}

std::optional<std::string_view> IniDocument::find(std::string_view section,
                                                  std::string_view name) const {
    auto si = sectionIndex_.find(cp1251::upperCase(section));
    if (si == sectionIndex_.end()) return std::nullopt;
    const auto& idx = lineIndex_[si->second];
    auto li = idx.find(cp1251::upperCase(name));
    if (li == idx.end()) return std::nullopt;
    return std::string_view(sections_[si->second].lines[li->second].value);
}

void IniDocument::set(std::string_view section, std::string_view name, std::string_view value) {
    std::string upperSection = cp1251::upperCase(section);
    auto si = sectionIndex_.find(upperSection);
    std::size_t s;
    if (si == sectionIndex_.end()) {
        sections_.push_back(Section{std::string(section), {}});
        lineIndex_.emplace_back();
        s = sections_.size() - 1;
        sectionIndex_.emplace(std::move(upperSection), s);
    } else {
        s = si->second;
    }
    auto& idx = lineIndex_[s];
    auto li = idx.find(cp1251::upperCase(name));
    if (li != idx.end()) {
        Line& l = sections_[s].lines[li->second];
        // An existing line keeps its place and takes the caller's spelling of the name.
        l.name = name;
        l.value = value;
        return;
    }
    appendLine(s, Line{std::string(name), std::string(value), true});
}

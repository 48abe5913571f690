// In-memory INI document: ordered sections of ordered lines, duplicates kept, lookups going to
// the last of several equal names, letter case folded by the system code page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniDocument {
public:
    struct Line {
        std::string name; // for a line without "=", its whole text
        std::string value;
        bool hasEquals = true;
        bool operator==(const Line&) const = default;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        bool operator==(const Section& o) const { return name == o.name && lines == o.lines; }
    };

    // Parses 8-bit text by the store's reading rules.
    static IniDocument parse(std::string_view text);
    // The normal form: CR LF line ends, an empty line after each section.
    std::string serialize() const;

    // The stored text of the last line Name in the last section Section, if any.
    std::optional<std::string_view> find(std::string_view section, std::string_view name) const;
    // Replaces the last line of that name in place, or appends it (and the section) at the end.
    void set(std::string_view section, std::string_view name, std::string_view value);

    const std::vector<Section>& sections() const { return sections_; }
    bool operator==(const IniDocument& o) const { return sections_ == o.sections_; }

private:
    void appendLine(std::size_t section, Line line);

    std::vector<Section> sections_;
    std::vector<std::unordered_map<std::string, std::size_t>>
        lineIndex_;                                             // per section: name -> last
    std::unordered_map<std::string, std::size_t> sectionIndex_; // name -> last section
};

// In-memory INI document: ordered sections of ordered lines, duplicates kept, lookups going to
// the last of several equal names, letter case folded by the system code page.
//
// A store may hold millions of lines, so a parsed text is kept whole and each line only points
// into it; a line written later keeps its own text. The lookups go by hashes of the folded names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniDocument {
public:
    struct LineText {
        std::string_view name; // for a line without "=", its whole text
        std::string_view value;
        bool hasEquals = true;
    };

    // Parses 8-bit text by the store's reading rules. A text of 1 GiB or more throws
    // std::length_error (stores are far smaller).
    static IniDocument parse(std::string_view text);
    static IniDocument parse(std::string&& text);
    // The normal form: CR LF line ends, an empty line after each section.
    std::string serialize() const;
    // The same text handed piece by piece to put(std::string_view), built nowhere.
    template <class Put> void writeNormalForm(Put&& put) const {
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            put(std::string_view("["));
            put(sectionName(s));
            put(std::string_view("]\r\n"));
            for (std::size_t i = 0; i < lineCount(s); ++i) {
                const LineText l = line(s, i);
                put(l.name);
                if (l.hasEquals) {
                    put(std::string_view("="));
                    put(l.value);
                }
                put(std::string_view("\r\n"));
            }
            put(std::string_view("\r\n"));
        }
    }

    // The stored text of the last line Name in the last section Section, if any.
    std::optional<std::string_view> find(std::string_view section, std::string_view name) const;
    // Replaces the last line of that name in place, or appends it (and the section) at the end.
    void set(std::string_view section, std::string_view name, std::string_view value);

    // The sections and their lines in order.
    std::size_t sectionCount() const { return sections_.size(); }
    std::string_view sectionName(std::size_t section) const;
    std::size_t lineCount(std::size_t section) const {
        return sections_[section].parsed + sections_[section].added.size();
    }
    LineText line(std::size_t section, std::size_t index) const;

    bool operator==(const IniDocument& o) const;

private:
    // A piece of text, or a line: in text_ or, when owned, in owned_[name] (name and value one
    // after the other). A parsed line's value is found again after its "="; the flags ride in
    // the top bits of nameLength.
    struct Line {
        uint32_t name = 0;
        uint32_t nameLength = 0;
        uint32_t valueLength = 0;
    };
    // For each folded name the position of the last entry of that name: an open-addressing
    // table for what is written after parsing, which is little.
    class NameIndex {
    public:
        // Position of the entry whose hash is hash and for which same(position) holds.
        template <class Same> std::optional<uint32_t> find(uint32_t hash, Same same) const;
        // Points that name at position, replacing the entry that same() recognises.
        template <class Same> void put(uint32_t hash, uint32_t position, Same same);

    private:
        struct Entry {
            uint32_t hash = 0;
            uint32_t position = 0; // plus one: 0 marks a free entry
        };
        void grow();
        std::vector<Entry> entries_;
        std::size_t used_ = 0;
    };
    struct HashPosition {
        uint32_t hash;
        uint32_t position;
    };
    struct Section {
        Line title;         // its name, as a line without value
        uint32_t first = 0; // its parsed lines: lines_[first, first + parsed)
        uint32_t parsed = 0;
        // The last parsed line with "=" of each folded name, by the leading bits of the hashes of
        // the names: sorted once, so that a parsed file of millions of lines is indexed in a few
        // passes over memory instead of a random access per line. The earlier lines of a name are
        // never reached, so a name repeated a million times costs what one line does. Empty for a
        // few lines, which are looked through instead.
        std::vector<HashPosition> sorted;
        std::vector<Line> added; // lines written after parsing, after the parsed ones
        NameIndex addedIndex;
    };

    std::string_view nameOf(const Line& l) const;
    std::string_view valueOf(const Line& l) const;
    const Line& lineOf(const Section& s, uint32_t position) const;
    Line& lineOf(Section& s, uint32_t position);
    std::optional<uint32_t> findSection(std::string_view name, uint32_t hash) const;
    std::optional<uint32_t> findLine(const Section& s, std::string_view name, uint32_t hash) const;
    // Leaves, of entries sorted by key, the one of the last line of each name, still sorted.
    void keepLastOfEachName(const Section& s, std::vector<HashPosition>& entries) const;
    void appendSection(Line title, uint32_t hash);
    // An owned line (or title) holding name and value.
    Line ownLine(std::string_view name, std::string_view value, bool hasEquals);

    std::string text_;               // the parsed text
    std::vector<Line> lines_;        // its lines, section after section
    std::vector<std::string> owned_; // texts written after parsing
    std::vector<Section> sections_;
    NameIndex sectionIndex_;
};

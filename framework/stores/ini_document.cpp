#include "ini_document.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "shell/codepage.h"
#include "store_file.h"

namespace {

constexpr uint32_t kOwned = 1u << 31;
constexpr uint32_t kNoEquals = 1u << 30;
constexpr uint32_t kLengthMask = kNoEquals - 1;
constexpr std::size_t kMaxText = kNoEquals; // every piece's length fits below the flags
// A section of at most this many parsed lines is looked through rather than indexed.
constexpr uint32_t kLookedThrough = 8;
// What parsing first reserves room for is one line for every so many bytes at most ("x#12=3"
// and its CR LF); a file of shorter lines makes more room as it goes.
constexpr std::size_t kUsualLineBytes = 8;

unsigned char byteOf(char c) {
    return static_cast<unsigned char>(c);
}

// The code page's upper-case folding of every byte, looked up without a call per byte.
const std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b)
        t[b] = cp1251::upperByte(static_cast<unsigned char>(b));
    return t;
}();

// The bytes the reading of a line stops at: its ends and "=".
const std::array<bool, 256> kLineMarks = [] {
    std::array<bool, 256> t{};
    t['\r'] = t['\n'] = t['='] = true;
    return t;
}();

uint32_t foldedHash(std::string_view s) {
    uint32_t h = 2166136261u; // FNV-1a
    for (char c : s) {
        h ^= kFold[byteOf(c)];
        h *= 16777619u;
    }
    // Mixed, so that names differing only in their last characters spread over the table.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

bool sameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kFold[byteOf(a[i])] != kFold[byteOf(b[i])]) return false;
    return true;
}

bool lessFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (kFold[byteOf(a[i])] != kFold[byteOf(b[i])])
            return kFold[byteOf(a[i])] < kFold[byteOf(b[i])];
    return a.size() < b.size();
}

std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && byteOf(s[b]) <= 32)
        ++b;
    while (e > b && byteOf(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

// Name and value one after the other, made apart from the document: either may be its text.
std::string joined(std::string_view name, std::string_view value) {
    std::string both;
    both.reserve(name.size() + value.size());
    both.append(name).append(value);
    return both;
}

std::size_t countOf(std::string_view text, char c) {
    std::size_t n = 0;
    for (std::size_t at = text.find(c); at != std::string_view::npos; at = text.find(c, at + 1))
        ++n;
    return n;
}

// Room for n entries, backed by large pages where the system gives them.
template <class T> void reserveLarge(std::vector<T>& v, std::size_t n) {
    v.reserve(n);
    storefile::preferLargePages(v.data(), v.capacity() * sizeof(T));
}

// Grows as push_back would, the new room backed by large pages too.
template <class T> [[gnu::noinline]] void growLarge(std::vector<T>& v) {
    reserveLarge(v, std::max<std::size_t>(64, 2 * v.capacity()));
}

// Inline, as it runs for every line.
template <class T> [[gnu::always_inline]] inline void pushLarge(std::vector<T>& v, const T& entry) {
    if (v.size() == v.capacity()) growLarge(v);
    v.push_back(entry);
}

uint32_t lengthOf(std::string_view s) {
    if (s.size() >= kMaxText) throw std::length_error("store text too large");
    return static_cast<uint32_t>(s.size());
}

// The part of a hash that the parsed lines are sorted by: 22 bits leave few names of one key
// even among millions.
constexpr int kKeyShift = 10;
uint32_t sortKey(uint32_t hash) {
    return hash >> kKeyShift;
}

// Sorts by key (entries of one key in any order). A long list goes into buckets by the leading
// half of the key first, in place, so that no second list of its size is made; then each bucket,
// small enough for the cache, by the other half through a buffer of its own size.
template <class Entry> void sortByKey(std::vector<Entry>& entries) {
    constexpr int kLowBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kLowBits; // of either half
    const auto low = [](const Entry& e) { return sortKey(e.hash) & (kBuckets - 1); };
    const auto high = [](const Entry& e) { return sortKey(e.hash) >> kLowBits; };
    if (entries.size() < 4 * kBuckets) {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return sortKey(a.hash) < sortKey(b.hash); });
        return;
    }
    std::vector<uint32_t> start(kBuckets + 1);
    for (const Entry& e : entries)
        ++start[high(e) + 1];
    for (std::size_t b = 1; b <= kBuckets; ++b)
        start[b] += start[b - 1];
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    // Each entry out of place goes home, taking out the one there, until the round closes.
    for (std::size_t b = 0; b < kBuckets; ++b) {
        while (next[b] < start[b + 1]) {
            Entry e = entries[next[b]];
            for (std::size_t d = high(e); d != b; d = high(e))
                std::swap(e, entries[next[d]++]);
            entries[next[b]++] = e;
        }
    }
    std::vector<Entry> bucket;
    std::vector<uint32_t> at(kBuckets + 1);
    for (std::size_t b = 0; b < kBuckets; ++b) {
        const auto first = entries.begin() + start[b], last = entries.begin() + start[b + 1];
        bucket.assign(first, last);
        std::fill(at.begin(), at.end(), 0);
        for (const Entry& e : bucket)
            ++at[low(e) + 1];
        for (std::size_t k = 1; k <= kBuckets; ++k)
            at[k] += at[k - 1];
        for (const Entry& e : bucket)
            first[at[low(e)]++] = e;
    }
}

} // namespace

template <class Same>
std::optional<uint32_t> IniDocument::NameIndex::find(uint32_t hash, Same same) const {
    if (entries_.empty()) return std::nullopt;
    const std::size_t mask = entries_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Entry& e = entries_[i];
        if (e.position == 0) return std::nullopt;
        if (e.hash == hash && same(e.position - 1)) return e.position - 1;
    }
}

template <class Same>
void IniDocument::NameIndex::put(uint32_t hash, uint32_t position, Same same) {
    if ((used_ + 1) * 4 > entries_.size() * 3) grow();
    const std::size_t mask = entries_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Entry& e = entries_[i];
        if (e.position == 0) {
            e = {hash, position + 1};
            ++used_;
            return;
        }
        if (e.hash == hash && same(e.position - 1)) {
            e.position = position + 1;
            return;
        }
    }
}

void IniDocument::NameIndex::grow() {
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(old.empty() ? 8 : old.size() * 2, Entry{});
    const std::size_t mask = entries_.size() - 1;
    for (const Entry& e : old) {
        if (e.position == 0) continue;
        std::size_t i = e.hash & mask;
        while (entries_[i].position != 0)
            i = (i + 1) & mask;
        entries_[i] = e;
    }
}

IniDocument IniDocument::parse(std::string_view text) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    return parse(std::string(text));
}

IniDocument IniDocument::parse(std::string&& text) {
    if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    lengthOf(text);
    IniDocument doc;
    doc.text_ = std::move(text);
    const std::string_view all(doc.text_);
    const auto offset = [&all](std::string_view piece) {
        return static_cast<uint32_t>(piece.data() - all.data());
    };
    // Room for every line at once where lines end in LF (a file of CR alone grows as it goes),
    // but for no more lines than the shortest usual ones would make: a file of blank lines must
    // not take many times its size before any line is kept.
    const std::size_t estimate = std::min(1 + countOf(all, '\n'), 1 + all.size() / kUsualLineBytes);
    reserveLarge(doc.lines_, estimate);

    std::vector<HashPosition> named; // the current section's lines with "="
    reserveLarge(named, estimate);
    const auto finishSection = [&] {
        if (doc.sections_.empty()) return;
        Section& s = doc.sections_.back();
        if (s.parsed > kLookedThrough) {
            sortByKey(named);
            doc.keepLastOfEachName(s, named);
            // A section of most of the file takes the buffer itself; a small one a copy.
            if (named.size() * 2 >= named.capacity())
                s.sorted.swap(named);
            else
                s.sorted.assign(named.begin(), named.end());
        }
        named.clear();
    };

    const char* const stop = all.data() + all.size();
    for (const char* p = all.data(); p < stop;) {
        // One line, up to CR, LF or CR LF, its first "=" noted on the way; then trimmed (which
        // leaves the "=").
        const char* begin = p;
        const char* eq = nullptr;
        for (;; ++p) {
            while (p < stop && !kLineMarks[byteOf(*p)])
                ++p;
            if (p == stop || *p != '=') break;
            if (!eq) eq = p;
        }
        const char* end = p;
        if (p < stop) p += (*p == '\r' && p + 1 < stop && p[1] == '\n') ? 2 : 1;
        while (begin < end && byteOf(*begin) <= 32)
            ++begin;
        while (end > begin && byteOf(end[-1]) <= 32)
            --end;
        const std::string_view line(begin, static_cast<std::size_t>(end - begin));

        if (line.empty() || line.front() == ';') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            finishSection();
            const std::string_view name = trim(line.substr(1, line.size() - 2));
            doc.appendSection({offset(name), lengthOf(name) | kNoEquals, 0}, foldedHash(name));
            doc.sections_.back().first = static_cast<uint32_t>(doc.lines_.size());
            continue;
        }
        if (doc.sections_.empty()) continue; // lines before the first section are dropped
        Section& section = doc.sections_.back();
        if (eq) {
            const auto at = static_cast<std::size_t>(eq - begin);
            const std::string_view name = trim(line.substr(0, at));
            const std::string_view value = trim(line.substr(at + 1));
            pushLarge(named, {foldedHash(name), section.parsed});
            pushLarge(doc.lines_, {offset(name), lengthOf(name), lengthOf(value)});
        } else {
            pushLarge(doc.lines_, {offset(line), lengthOf(line) | kNoEquals, 0});
        }
        ++section.parsed;
    }
    finishSection();
    return doc;
}

std::string IniDocument::serialize() const {
    std::size_t total = 0;
    writeNormalForm([&total](std::string_view piece) { total += piece.size(); });
    std::string out;
    out.reserve(total);
    writeNormalForm([&out](std::string_view piece) { out += piece; });
    return out;
}

std::string_view IniDocument::nameOf(const Line& l) const {
    const uint32_t length = l.nameLength & kLengthMask;
    if (l.nameLength & kOwned) return std::string_view(owned_[l.name]).substr(0, length);
    return std::string_view(text_).substr(l.name, length);
}

std::string_view IniDocument::valueOf(const Line& l) const {
    if (l.nameLength & kOwned)
        return std::string_view(owned_[l.name]).substr(l.nameLength & kLengthMask, l.valueLength);
    if (l.valueLength == 0) return {};
    // After the name only blanks up to the "=", after it only blanks up to the value.
    std::size_t at = l.name + (l.nameLength & kLengthMask);
    while (text_[at] != '=')
        ++at;
    do
        ++at;
    while (byteOf(text_[at]) <= 32);
    return std::string_view(text_).substr(at, l.valueLength);
}

std::string_view IniDocument::sectionName(std::size_t section) const {
    return nameOf(sections_[section].title);
}

const IniDocument::Line& IniDocument::lineOf(const Section& s, uint32_t position) const {
    return position < s.parsed ? lines_[s.first + position] : s.added[position - s.parsed];
}

IniDocument::Line& IniDocument::lineOf(Section& s, uint32_t position) {
    return position < s.parsed ? lines_[s.first + position] : s.added[position - s.parsed];
}

IniDocument::LineText IniDocument::line(std::size_t section, std::size_t index) const {
    const Line& l = lineOf(sections_[section], static_cast<uint32_t>(index));
    return {nameOf(l), valueOf(l), !(l.nameLength & kNoEquals)};
}

std::optional<uint32_t> IniDocument::findSection(std::string_view name, uint32_t hash) const {
    return sectionIndex_.find(
        hash, [&](uint32_t p) { return sameFolded(nameOf(sections_[p].title), name); });
}

std::optional<uint32_t> IniDocument::findLine(const Section& s, std::string_view name,
                                              uint32_t hash) const {
    const auto same = [&](uint32_t p) {
        const Line& l = lineOf(s, p);
        return !(l.nameLength & kNoEquals) && sameFolded(nameOf(l), name);
    };
    // A line written later comes after every parsed one.
    if (const auto added = s.addedIndex.find(hash, [&](uint32_t k) { return same(s.parsed + k); }))
        return s.parsed + *added;
    if (s.parsed <= kLookedThrough) {
        for (uint32_t p = s.parsed; p-- > 0;)
            if (same(p)) return p;
        return std::nullopt;
    }
    // Each name is there once, with its last line.
    const uint32_t key = sortKey(hash);
    auto it =
        std::lower_bound(s.sorted.begin(), s.sorted.end(), key,
                         [](const HashPosition& e, uint32_t k) { return sortKey(e.hash) < k; });
    for (; it != s.sorted.end() && sortKey(it->hash) == key; ++it)
        if (it->hash == hash && same(it->position)) return it->position;
    return std::nullopt;
}

void IniDocument::keepLastOfEachName(const Section& s, std::vector<HashPosition>& entries) const {
    const auto nameAt = [&](const HashPosition& e) { return nameOf(lines_[s.first + e.position]); };
    const std::size_t n = entries.size();
    std::size_t kept = 0;
    for (std::size_t b = 0, e = 1; b < n; b = e++) {
        // Mostly the only line of its key.
        const uint32_t key = sortKey(entries[b].hash);
        if (e == n || sortKey(entries[e].hash) != key) {
            entries[kept++] = entries[b];
            continue;
        }
        while (e < n && sortKey(entries[e].hash) == key)
            ++e;
        // Else one name many times over: its last line stays.
        HashPosition last = entries[b];
        bool oneName = true;
        for (std::size_t i = b + 1; i < e && oneName; ++i) {
            oneName = entries[i].hash == last.hash && sameFolded(nameAt(entries[i]), nameAt(last));
            last.position = std::max(last.position, entries[i].position);
        }
        if (oneName) {
            entries[kept++] = last;
            continue;
        }
        // Or a few names that differ in their hashes as well: all stay.
        bool distinct = e - b <= 8;
        for (std::size_t i = b; i + 1 < e && distinct; ++i)
            for (std::size_t j = i + 1; j < e && distinct; ++j)
                distinct = entries[i].hash != entries[j].hash;
        if (distinct) {
            for (std::size_t i = b; i < e; ++i)
                entries[kept++] = entries[i];
            continue;
        }
        // Else by hash and name, each name's last line first.
        const auto first = entries.begin() + static_cast<std::ptrdiff_t>(b);
        const auto end = entries.begin() + static_cast<std::ptrdiff_t>(e);
        std::sort(first, end, [&](const HashPosition& x, const HashPosition& y) {
            if (x.hash != y.hash) return x.hash < y.hash;
            const std::string_view nx = nameAt(x), ny = nameAt(y);
            if (!sameFolded(nx, ny)) return lessFolded(nx, ny);
            return x.position > y.position;
        });
        for (auto it = first; it != end; ++it)
            if (it == first || it[-1].hash != it->hash || !sameFolded(nameAt(it[-1]), nameAt(*it)))
                entries[kept++] = *it;
    }
    entries.resize(kept);
}

void IniDocument::appendSection(Line title, uint32_t hash) {
    const auto position = static_cast<uint32_t>(sections_.size());
    sections_.push_back(Section{title, 0, 0, {}, {}, {}});
    const std::string_view name = nameOf(title);
    sectionIndex_.put(hash, position,
                      [&](uint32_t p) { return sameFolded(nameOf(sections_[p].title), name); });
}

IniDocument::Line IniDocument::ownLine(std::string_view name, std::string_view value,
                                       bool hasEquals) {
    const uint32_t nameLength = lengthOf(name), valueLength = lengthOf(value);
    owned_.push_back(joined(name, value));
    return {static_cast<uint32_t>(owned_.size() - 1),
            nameLength | kOwned | (hasEquals ? 0 : kNoEquals), valueLength};
}

std::optional<std::string_view> IniDocument::find(std::string_view section,
                                                  std::string_view name) const {
    const auto s = findSection(section, foldedHash(section));
    if (!s) return std::nullopt;
    const Section& sec = sections_[*s];
    const auto l = findLine(sec, name, foldedHash(name));
    if (!l) return std::nullopt;
    return valueOf(lineOf(sec, *l));
}

void IniDocument::set(std::string_view section, std::string_view name, std::string_view value) {
    const uint32_t sectionHash = foldedHash(section);
    std::optional<uint32_t> s = findSection(section, sectionHash);
    if (!s) {
        appendSection(ownLine(section, {}, false), sectionHash);
        s = static_cast<uint32_t>(sections_.size() - 1);
    }
    Section& sec = sections_[*s];
    const uint32_t hash = foldedHash(name);
    if (const auto l = findLine(sec, name, hash)) {
        Line& line = lineOf(sec, *l);
        if (line.nameLength & kOwned) {
            // Its own text again: a line written over and over takes no more room.
            std::string both = joined(name, value);
            line.nameLength = lengthOf(name) | kOwned;
            line.valueLength = lengthOf(value);
            owned_[line.name] = std::move(both);
        } else {
            line = ownLine(name, value, true);
        }
        return;
    }
    const auto k = static_cast<uint32_t>(sec.added.size());
    sec.added.push_back(ownLine(name, value, true));
    sec.addedIndex.put(hash, k,
                       [&](uint32_t other) { return sameFolded(nameOf(sec.added[other]), name); });
}

bool IniDocument::operator==(const IniDocument& o) const {
    if (sectionCount() != o.sectionCount()) return false;
    for (std::size_t s = 0; s < sectionCount(); ++s) {
        if (sectionName(s) != o.sectionName(s) || lineCount(s) != o.lineCount(s)) return false;
        for (std::size_t i = 0; i < lineCount(s); ++i) {
            const LineText a = line(s, i), b = o.line(s, i);
            if (a.name != b.name || a.value != b.value || a.hasEquals != b.hasEquals) return false;
        }
    }
    return true;
}

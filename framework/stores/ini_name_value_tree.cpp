/*
 * Serves a key-value store out of an IniDocument kept in a file. Each key is made full by
 * MakeFullKey, then cut by SplitKey into a section and a name, and every Read and Write goes
 * through lookup or store to the document's find or set. The constructor reads and parses the
 * file, notes a digest of what was read, and keeps the bytes of a file cut at a NUL to be written
 * aside before the first write. writeFile compares the normal form's digest with what is on disk,
 * writes only when they differ, and then records the new digest.
 */
#include "ini_name_value_tree.h"

#include <stdexcept>

#include "shell/system_locale.h"
#include "store_file.h"
#include "value_text.h"

TIniNameValueTree::TIniNameValueTree(const std::string& FileName, Access access,
                                     storefile::ReadLock lock)
    : fileName_(FileName), access_(access) {
    std::optional<std::string> bytes;
    // Without a file name nothing is read, and the document starts empty.
    if (!FileName.empty()) bytes = storefile::read(FileName, lock);
    // Reading stops at a NUL byte: whatever followed it would be gone with the first write.
    const bool cut = bytes && bytes->find('\0') != std::string::npos;
    const bool writes = access_ == Access::ReadWrite && !FileName.empty();
    // Only a writable file read whole gets a digest; a cut file has none, so its first write is
    // never skipped as unchanged.
    if (writes && bytes && !cut) onDisk_ = textdigest::of(*bytes);
    if (!bytes)
        IniFile = std::make_unique<IniDocument>();
    else if (cut)
        IniFile = std::make_unique<IniDocument>(IniDocument::parse(std::string_view(*bytes)));
    else
        IniFile = std::make_unique<IniDocument>(IniDocument::parse(std::move(*bytes)));
    if (!writes) return;
    // A program that wrote this store before may have been killed in the middle of it.
    storefile::removeStaleTemporaries(FileName);
    if (cut) unreadOriginal_ = std::move(bytes);
}

TIniNameValueTree::~TIniNameValueTree() {
    // Not through the virtual Flush: no override can run on a store being destroyed.
    if (access_ == Access::ReadWrite) writeFile();
}

std::string TIniNameValueTree::MakeFullKey(const std::string& Key, int32_t Index,
                                           const std::string& Prefix) const {
    // An empty Prefix falls back to RootPath.
    const std::string& prefix = Prefix.empty() ? RootPath : Prefix;
    std::string key = Key;
    // The index goes before a trailing "/": Key "Colors/" with Index 3 becomes "Colors#3/", and
    // Key "x" with Index 12 becomes "x#12".
    if (Index != 0) {
        const bool folder = !key.empty() && key.back() == '/';
        if (folder) key.pop_back();
        key += '#';
        key += std::to_string(Index);
        if (folder) key += '/';
    }
    // A key that starts with "/" or "#" is taken as already full and gets no prefix.
    if (!key.empty() && (key.front() == '/' || key.front() == '#')) return key;
    return prefix + key;
}

void TIniNameValueTree::SplitKey(const std::string& FullKey, std::string& Section,
                                 std::string& Name) {
    Section.clear();
    Name.clear();
    // The name follows the last "/", or the "/" before it when the key ends in "/". "/a/b/c" gives
    // section "/a/b/" and name "c", and "/a/b/" gives "/a/" and "b/". A key with no "/", or only a
    // trailing one, leaves both empty.
    std::size_t p = FullKey.rfind('/');
    if (p == std::string::npos) return;
    if (p + 1 == FullKey.size() && p > 0) {
        std::size_t q = FullKey.rfind('/', p - 1);
        if (q != std::string::npos) p = q;
    }
    if (p + 1 == FullKey.size()) return;
    Section = FullKey.substr(0, p + 1);
    Name = FullKey.substr(p + 1);
}

std::optional<std::string_view> TIniNameValueTree::lookup(const std::string& Key,
                                                          int32_t Index) const {
    std::string section, name;
    SplitKey(MakeFullKey(Key, Index, ""), section, name);
    return IniFile->find(section, name);
}

void TIniNameValueTree::store(const std::string& Key, int32_t Index, const std::string& text) {
    std::string section, name;
    SplitKey(MakeFullKey(Key, Index, ""), section, name);
    IniFile->set(section, name, text);
}

std::string TIniNameValueTree::ReadString(const std::string& Key, const std::string& Default,
                                          int32_t Index) const {
    // An empty key returns the default without a lookup, as every Read here does.
    if (Key.empty()) return Default;
    auto v = lookup(Key, Index);
    return v ? std::string(*v) : Default;
}

int32_t TIniNameValueTree::ReadInteger(const std::string& Key, int32_t Default,
                                       int32_t Index) const {
    if (Key.empty()) return Default;
    auto v = lookup(Key, Index);
    if (!v) return Default;
    // A value that does not parse as an integer gives the default too.
    return valuetext::parseInteger(*v).value_or(Default);
}

bool TIniNameValueTree::ReadBool(const std::string& Key, bool Default, int32_t Index) const {
    if (Key.empty()) return Default;
    // Any nonzero integer reads as true; a value that is not an integer gives the default.
    return ReadInteger(Key, Default ? 1 : 0, Index) != 0;
}

TDateTime TIniNameValueTree::ReadDate(const std::string& Key, TDateTime Default,
                                      int32_t Index) const {
    if (Key.empty()) return Default;
    auto v = lookup(Key, Index);
    // An empty value counts as missing, so the default comes back.
    if (!v || v->empty()) return Default;
    return valuetext::parseDate(*v).value_or(Default);
}

TDateTime TIniNameValueTree::ReadTime(const std::string& Key, TDateTime Default,
                                      int32_t Index) const {
    if (Key.empty()) return Default;
    auto v = lookup(Key, Index);
    if (!v || v->empty()) return Default;
    return valuetext::parseTime(*v).value_or(Default);
}

TDateTime TIniNameValueTree::ReadDateTime(const std::string& Key, TDateTime Default,
                                          int32_t Index) const {
    if (Key.empty()) return Default;
    auto v = lookup(Key, Index);
    if (!v || v->empty()) return Default;
    return valuetext::parseDateTime(*v).value_or(Default);
}

long double TIniNameValueTree::ReadFloat(const std::string& Key, long double Default,
                                         int32_t Index) const {
    if (Key.empty()) return Default;
    // The document works in doubles: the default comes back rounded to one.
    const double def = static_cast<double>(Default);
    auto v = lookup(Key, Index);
    if (!v || v->empty()) return def;
    auto f = valuetext::parseFloat(*v, syslocale::decimalSeparator());
    // A parsed value is rounded through a double as well, like the default.
    return f ? static_cast<long double>(static_cast<double>(*f)) : def;
}

void TIniNameValueTree::WriteString(const std::string& Key, const std::string& Value,
                                    int32_t Index) {
    if (Key.empty()) return;
    store(Key, Index, Value);
}

void TIniNameValueTree::WriteInteger(const std::string& Key, int32_t Value, int32_t Index) {
    if (Key.empty()) return;
    store(Key, Index, valuetext::formatInteger(Value));
}

void TIniNameValueTree::WriteBool(const std::string& Key, bool Value, int32_t Index) {
    if (Key.empty()) return;
    store(Key, Index, Value ? "1" : "0");
}

void TIniNameValueTree::WriteDate(const std::string& Key, TDateTime Value, int32_t Index) {
    if (Key.empty()) return;
    store(Key, Index, valuetext::formatDate(Value));
}

void TIniNameValueTree::WriteTime(const std::string& Key, TDateTime Value, int32_t Index) {
    if (Key.empty()) return;
    store(Key, Index, valuetext::formatTime(Value));
}

void TIniNameValueTree::WriteDateTime(const std::string& Key, TDateTime Value, int32_t Index) {
    if (Key.empty()) return;
    store(Key, Index, valuetext::formatDateTime(Value));
}

void TIniNameValueTree::WriteFloat(const std::string& Key, long double Value, int32_t Index) {
    if (Key.empty()) return;
    store(Key, Index,
          valuetext::formatFloat(static_cast<double>(Value), syslocale::decimalSeparator()));
}

bool TIniNameValueTree::KeepFileOnNextWrite() {
    if (access_ == Access::ReadOnly || fileName_.empty()) return false;
    if (unreadOriginal_) return true; // the file as first read is kept already
    try {
        // The file is read again here, without a lock; a throw or a failed read leaves nothing
        // kept and returns false.
        unreadOriginal_ = storefile::read(fileName_);
    } catch (const std::exception&) {
        return false;
    }
    return unreadOriginal_.has_value();
}

bool TIniNameValueTree::Flush() {
    return writeFile();
}

bool TIniNameValueTree::writeFile() {
    // A read-only or nameless store never writes.
    if (access_ == Access::ReadOnly || fileName_.empty()) return false;
    std::optional<textdigest::Digest> now;
    // Kept once beside the file before it is first written over; without that copy nothing is
    // written.
    if (unreadOriginal_) {
        // If the backup fails, nothing is written and the kept bytes stay, so the next write tries
        // the backup again.
        if (!storefile::writeBackup(fileName_, *unreadOriginal_)) return false;
        unreadOriginal_.reset();
    } else if (onDisk_) {
        // Told apart without building the text, which may be tens of megabytes.
        textdigest::Hasher h;
        IniFile->writeNormalForm([&h](std::string_view piece) { h.add(piece); });
        now = h.finish();
        // An unchanged document counts as written without touching the file.
        if (*now == *onDisk_) return true;
    }
    const std::string text = IniFile->serialize();
    // Until the write is known to be whole, the file may hold anything.
    onDisk_.reset();
    if (!storefile::write(fileName_, text)) return false;
    // The digest from the comparison is reused when there was one; after a backup there is none,
    // so it is taken from the text.
    onDisk_ = now ? *now : textdigest::of(text);
    return true;
}

/*
 * Backs a TNameValueTree with one INI file. The constructor reads the file whole into an
 * IniDocument. Each typed read or write turns its key into a section and a name (MakeFullKey, then
 * SplitKey) and goes to the document as text, formatted or parsed through valuetext. Nothing
 * reaches the file until Flush serializes the whole document and replaces the file through
 * writeFileAtomically; a store opened for reading and writing flushes once more when destroyed.
 */
#include "ini_name_value_tree.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "system_locale.h"
#include "value_text.h"

namespace fs = std::filesystem;

namespace {

// The file's bytes; nullopt when there is no such file (a folder of that name counts as none).
// Throws when the file is there but cannot be read.
std::optional<std::string> readWholeFile(const std::string& fileName) {
    // A missing file, or a missing folder on the path, means an empty store rather than an error;
    // any other failure to open throws, so no empty document stands in for a file that exists.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        throw std::runtime_error("Cannot open file \"" + fileName + "\"");
    }
    struct stat st {};
    // Opening a folder for reading can succeed, so fstat is what tells it apart from a file.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        // Reads until read returns 0; a read broken by a signal (EINTR) is retried, and any other
        // error closes the descriptor and throws.
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            throw std::runtime_error("Cannot read file \"" + fileName + "\"");
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

// write may take fewer bytes than asked, so this loops from offset done until every byte went;
// false on the first error other than EINTR.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool writeFileAtomically(const std::string& fileName, const std::string& bytes) {
    std::error_code ec;
    fs::path target(fileName);
    // Write through a link to the file it names, so that the link stays.
    if (fs::is_symlink(target, ec)) {
        // A relative link target is taken against the link's own folder: link "cfg/a.ini" pointing
        // to "b.ini" gives "cfg/b.ini".
        fs::path to = fs::read_symlink(target, ec);
        if (ec) return false;
        target = to.is_absolute() ? to : target.parent_path() / to;
    }
    if (fs::is_directory(target, ec)) return false;

    // An existing file keeps its permission bits; a new one gets 0666 less the umask, so a mask of
    // 022 gives 0644.
    mode_t mode = 0666;
    struct stat st {};
    bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed) {
        // The rename would replace even a file the user may not write; written in place, such a
        // file stays as it is, and so it does here.
        if (::access(target.c_str(), W_OK) != 0) return false;
        mode = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is set to 0 and put back at once.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The temporary file sits in the target's folder, so the rename stays on one file system and
    // swaps the file in one step.
    std::string tmpl = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    // mkstemp fills in the XXXXXX and creates the file for its owner only, hence the fchmod to the
    // mode chosen above.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    // fsync puts the bytes on disk before the rename drops the old file; a failed close counts as
    // a failed write too.
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmpl.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tmpl.c_str());
    return ok;
}

TIniNameValueTree::TIniNameValueTree(const std::string& FileName, Access access)
    : fileName_(FileName), access_(access) {
    std::optional<std::string> bytes;
    // An empty file name gives an empty document that Flush never writes; a read error propagates
    // out of the constructor.
    if (!FileName.empty()) bytes = readWholeFile(FileName);
    IniFile = std::make_unique<IniDocument>(bytes ? IniDocument::parse(*bytes) : IniDocument());
}

TIniNameValueTree::~TIniNameValueTree() {
    if (access_ == Access::ReadWrite) Flush();
}

// A nonzero Index is appended as "#n", before a final slash if there is one: "line" with 2 gives
// "line#2", "dir/" with 3 gives "dir#3/". A key starting with '/' or '#' is taken as full; any
// other gets Prefix, or RootPath when Prefix is empty.
std::string TIniNameValueTree::MakeFullKey(const std::string& Key, int32_t Index,
                                           const std::string& Prefix) const {
    const std::string& prefix = Prefix.empty() ? RootPath : Prefix;
    std::string key = Key;
    if (Index != 0) {
        if (!key.empty() && key.back() == '/') {
            key.pop_back();
            key += '#' + std::to_string(Index) + '/';
        } else {
            key += '#' + std::to_string(Index);
        }
    }
    if (!key.empty() && (key.front() == '/' || key.front() == '#')) return key;
    return prefix + key;
}

// The section runs up to and including the last slash, the name is the rest: "/a/b/c" gives
// "/a/b/" and "c". A key ending in a slash is split one slash earlier: "/a/b/" gives "/a/" and
// "b/". With no slash, or "/" or "x/", both stay empty.
void TIniNameValueTree::SplitKey(const std::string& FullKey, std::string& Section,
                                 std::string& Name) {
    Section.clear();
    Name.clear();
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

// Both lookup and store pass an empty Prefix, so a relative key lands under RootPath; the document
// answers with the last line of that name in the last section of that name.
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
    // Every Read method returns Default for an empty key, and every Write method ignores it.
    if (Key.empty()) return Default;
    auto v = lookup(Key, Index);
    return v ? std::string(*v) : Default;
}

int32_t TIniNameValueTree::ReadInteger(const std::string& Key, int32_t Default, int32_t Index) const {
    if (Key.empty()) return Default;
    auto v = lookup(Key, Index);
    if (!v) return Default;
    return valuetext::parseInteger(*v).value_or(Default);
}

bool TIniNameValueTree::ReadBool(const std::string& Key, bool Default, int32_t Index) const {
    if (Key.empty()) return Default;
    // Default goes in as 1 or 0, and any nonzero stored integer reads as true, so "5" gives true.
    return ReadInteger(Key, Default ? 1 : 0, Index) != 0;
}

TDateTime TIniNameValueTree::ReadDate(const std::string& Key, TDateTime Default, int32_t Index) const {
    if (Key.empty()) return Default;
    auto v = lookup(Key, Index);
    // ReadString returns an empty stored value as it is, but the date, time and float reads treat
    // it like a missing one.
    if (!v || v->empty()) return Default;
    return valuetext::parseDate(*v).value_or(Default);
}

TDateTime TIniNameValueTree::ReadTime(const std::string& Key, TDateTime Default, int32_t Index) const {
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
    // Reading here and formatting in WriteFloat both take the system locale's decimal separator;
    // the parsed value is rounded to a double as well.
    auto f = valuetext::parseFloat(*v, syslocale::decimalSeparator());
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

bool TIniNameValueTree::Flush() {
    if (access_ == Access::ReadOnly || fileName_.empty()) return false;
    return writeFileAtomically(fileName_, IniFile->serialize());
}

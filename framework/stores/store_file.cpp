#include "store_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <signal.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace storefile {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
// A temporary file's name: "." name ".tmp-" pid "-" and six random characters; for a name too
// long for that, "." its first bytes "~" a hash of it all ".tmp~" pid ... The marks differ in
// their last character, so no temporary name of one form is ever one of the other.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::string_view kShortenedMark = ".tmp~";
constexpr std::size_t kPidChars = 10;   // the most a pid_t takes
constexpr std::size_t kRandomChars = 6; // mkstemp's XXXXXX
constexpr std::size_t kTailChars = kPidChars + 1 + kRandomChars;
constexpr std::size_t kHashChars = 16;

[[noreturn]] void cannot(const char* what, const std::string& fileName) {
    throw std::runtime_error(std::string(what) + " \"" + fileName + "\"");
}

// The file a name finally stands for: every link of a chain followed, each relative to the
// folder it lies in. Nothing for a loop or a chain longer than the system follows.
std::optional<fs::path> finalFile(const std::string& fileName) {
    fs::path p(fileName);
    std::error_code ec;
    for (int i = 0; i <= kMaxLinks; ++i) {
        if (!fs::is_symlink(p, ec)) return p;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) return std::nullopt;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return std::nullopt;
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The longest name the folder takes.
std::size_t nameMax(const fs::path& folder) {
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : 255;
}

// A hash of a name that every process computes alike: FNV-1a, its bits mixed at the end.
std::uint64_t nameHash(std::string_view name) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3u;
    }
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9u;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebu;
    return h ^ (h >> 31);
}

// How the name of each temporary file of the file `name` begins, in a folder whose names may
// be `max` bytes long: the whole name where the temporary name then fits, else as much of it as
// fits and a hash of the whole (two long names alike that far differ in their hashes).
std::string temporaryHead(std::string_view name, std::size_t max) {
    std::string head(1, '.');
    if (head.size() + name.size() + kTemporaryMark.size() + kTailChars <= max) {
        head += name;
        head += kTemporaryMark;
        return head;
    }
    const std::size_t fixed = head.size() + 1 + kHashChars + kShortenedMark.size() + kTailChars;
    head += name.substr(0, max > fixed ? max - fixed : 0);
    head += '~';
    static constexpr char kHex[] = "0123456789abcdef";
    const std::uint64_t h = nameHash(name);
    for (int shift = 60; shift >= 0; shift -= 4)
        head += kHex[(h >> shift) & 0xf];
    head += kShortenedMark;
    return head;
}

std::string prefixFor(const fs::path& file, long pid) {
    const fs::path folder = folderOf(file);
    std::string name = temporaryHead(file.filename().string(), nameMax(folder));
    name += std::to_string(pid);
    name += '-';
    return (folder / name).string();
}

// Writes every byte of data at offset `at`, whatever the file's position.
bool writeAt(int fd, const char* data, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes every byte from the start of the file.
bool writeAll(int fd, const std::string& bytes) {
    return writeAt(fd, bytes.data(), bytes.size(), 0);
}

// Fills the bytes from `from` up to `to` with line ends, which a reader passes over as blank
// lines.
bool fillWithLineEnds(int fd, off_t from, off_t to) {
    // A constant, not a string: a store written from an exit() handler may come here after the
    // statics made during the run are gone.
    static constexpr auto lineEnds = [] {
        std::array<char, 64 << 10> a{};
        a.fill('\n');
        return a;
    }();
    for (off_t at = from; at < to;) {
        const std::size_t size =
            static_cast<std::size_t>(std::min<off_t>(to - at, static_cast<off_t>(lineEnds.size())));
        if (!writeAt(fd, lineEnds.data(), size, at)) return false;
        at += static_cast<off_t>(size);
    }
    return true;
}

enum class Outcome { Written, Failed, FolderRefused, NoSpace };

// The folder takes no new file: no right to write it, or a read-only mount.
bool folderRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// No room for a whole second copy of the text (no space, no inode, the quota): the file's own
// blocks may still take it.
bool lacksSpace(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// Writes bytes into a new temporary file beside `file`, named after it, and renames that to
// `as` once every byte is on disk. The writer holds a lock on its temporary file while it works,
// so that a cleaner can tell a live write from one that a crash left behind.
Outcome writeThroughTemporary(const fs::path& file, const std::string& bytes, const fs::path& as,
                              mode_t mode) {
    std::string name = prefixFor(file, static_cast<long>(::getpid())) + "XXXXXX";
    int fd = -1;
    if (const int fault = injectedFaults().temporaryFile)
        errno = fault;
    else
        fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        if (folderRefuses(errno)) return Outcome::FolderRefused;
        return lacksSpace(errno) ? Outcome::NoSpace : Outcome::Failed;
    }
    // Where the file system has no locks no cleaner can take one either, so the file is safe.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    int error = 0;
    const auto step = [&error](bool done) {
        if (!done) error = errno;
        return done;
    };
    bool ok = false;
    if (const int fault = injectedFaults().temporaryWrite) {
        errno = fault;
        step(false);
    } else {
        ok = step(writeAll(fd, bytes)) && step(::fchmod(fd, mode) == 0) && step(::fsync(fd) == 0);
    }
    // Renamed before closing, so the lock is held until the name is gone; once fsync has
    // succeeded the bytes are on disk whatever close says.
    if (ok) ok = step(::rename(name.c_str(), as.c_str()) == 0);
    // Gone before any write in place, which may need the blocks it took.
    if (!ok) ::unlink(name.c_str());
    ::close(fd);
    if (ok) return Outcome::Written;
    return lacksSpace(error) ? Outcome::NoSpace : Outcome::Failed;
}

// Where nothing can be reserved, a rewrite needs no new block only within the blocks the file
// holds: its last block is held whole, but a file with holes (or packed smaller) may lack any of
// them. Blocks that the file system keeps for its own (indirect blocks) hold no text.
bool fitsHeldBlocks(const struct stat& old, std::size_t length) {
    const off_t held = static_cast<off_t>(old.st_blocks) * 512;
    if (held < old.st_size) return false;
    const off_t block = old.st_blksize > 0 ? old.st_blksize : 512;
    const off_t wholeBlocks = (old.st_size + block - 1) / block * block;
    return static_cast<off_t>(length) <= std::max(old.st_size, std::min(held, wholeBlocks));
}

// Makes sure the disk holds the blocks for `length` bytes of an open file that was `old`, so that
// writing them cannot stop half-way for want of space or quota. The file keeps its length and its
// bytes: until the new text is written it reads as it was, and a crash before then leaves no
// tail of zeros. The system call itself, not the C library's posix_fallocate: where the file
// system cannot reserve, that one writes every block instead, which fails on a descriptor
// opened for writing only and sets the new length at once.
bool reserve(int fd, const struct stat& old, std::size_t length) {
    if (length == 0) return true;
    // A reservation that keeps the length is not held to the file-size limit; the writes are.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        length > limit.rlim_cur)
        return false;
    int error = injectedFaults().reserve;
    if (error == 0) {
        while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) != 0) {
            if (errno != EINTR) {
                error = errno;
                break;
            }
        }
    }
    if (error == 0) return true;
    // Nothing can be reserved at all: a write within the blocks the file already holds needs no
    // new ones; a longer one could stop on a full disk with neither content left whole.
    if (error == EOPNOTSUPP || error == ENOSYS) return fitsHeldBlocks(old, length);
    return false;
}

enum class Lock { Held, NoLocks, Busy };

// Takes the file's lock (LOCK_EX or LOCK_SH). A writer in place holds the exclusive one only while
// it writes, and a reader the shared one only while it reads, so it is waited for a while; Busy
// when it is held longer, NoLocks where the file system has none.
Lock lockFile(int fd, int operation) {
    constexpr int kTries = 500; // 5 s in steps of 10 ms
    for (int i = 0; i < kTries; ++i) {
        if (::flock(fd, operation | LOCK_NB) == 0) return Lock::Held;
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            const bool none =
                error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
            return none ? Lock::NoLocks : Lock::Busy;
        }
        ::usleep(10000);
    }
    return Lock::Busy;
}

// The exclusive lock, so that two programs writing one file in place do not mix their bytes, nor
// a reader sees part of each. A lock held too long fails the write and leaves the file as it is;
// a file system without locks writes without one.
bool lockForWriting(int fd) {
    return lockFile(fd, LOCK_EX) != Lock::Busy;
}

// Rewrites an existing regular file in place: for a folder in which no temporary file can be
// made. A crash in the middle of the text leaves the file part new, part old; there is no other
// way to keep the work there.
bool writeInPlace(const fs::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    // Looked at again under the lock: another writer may have changed the length meanwhile.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lockForWriting(fd) &&
              ::fstat(fd, &st) == 0 && reserve(fd, st, bytes.size());
    if (ok && injectedFaults().killAfterReserve) ::raise(SIGKILL);
    ok = ok && writeAll(fd, bytes);
    const off_t length = static_cast<off_t>(bytes.size());
    // Until the cut the old text's tail follows the new one, and its lines would win over the new
    // values: blanked first, and on disk before the cut, a crash at the cut leaves a file that
    // reads as the new text. Only a safeguard: where it fails (a file above the size limit, a
    // hole on a full disk), the cut follows all the same.
    if (ok && st.st_size > length && fillWithLineEnds(fd, length, st.st_size))
        (void)::fdatasync(fd);
    ok = ok && ::ftruncate(fd, length) == 0 && ::fsync(fd) == 0;
    ::close(fd); // and with it the lock
    return ok;
}

// Puts bytes under the name `as` through a temporary file named after `file`, or in place of
// `as` when the folder takes no temporary file or the disk no second copy of the text.
bool replace(const fs::path& file, const std::string& bytes, const fs::path& as, mode_t mode) {
    switch (writeThroughTemporary(file, bytes, as, mode)) {
    case Outcome::Written:
        return true;
    case Outcome::FolderRefused:
    case Outcome::NoSpace:
        return writeInPlace(as, bytes);
    case Outcome::Failed:
        break;
    }
    return false;
}

// The mode a file written over `file` gets: its own when it exists, else what the umask allows.
// Nothing when it must not be written over: no regular file, or one the user may not write (the
// rename would replace even that; written in place it would stay as it is, and so it does here).
std::optional<mode_t> modeFor(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno != ENOENT) return std::nullopt;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    if (::access(file.c_str(), W_OK) != 0) return std::nullopt;
    return st.st_mode & 07777;
}

// The writer's pid when `name` is one of our temporary files, whose names begin with `head`,
// else 0.
long temporaryWriter(std::string_view name, const std::string& head) {
    if (!name.starts_with(head)) return 0;
    name.remove_prefix(head.size());
    long pid = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return 0;
    name.remove_prefix(static_cast<std::size_t>(end - name.data()));
    if (name.size() != 1 + kRandomChars || name.front() != '-') return 0;
    return pid;
}

bool running(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

std::optional<std::string> read(const std::string& fileName, ReadLock lock) {
    // Looked at before it is opened: opening a pipe waits for a writer, and opening a device may
    // do things of its own.
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        cannot("Cannot open file", fileName);
    }
    if (S_ISDIR(st.st_mode)) return std::nullopt;
    if (!S_ISREG(st.st_mode)) cannot("Not a file", fileName);

    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        cannot("Cannot open file", fileName);
    }
    // A writer in place holds the exclusive lock: read after it, never part of its text over the
    // old one. Where the lock cannot be had (held for long, or no locks), read all the same.
    if (lock == ReadLock::Shared) (void)lockFile(fd, LOCK_SH);
    // The name may have been replaced in between, and the length is the one under the lock.
    const bool isFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!isFile || static_cast<std::uintmax_t>(st.st_size) > MaxBytes) {
        ::close(fd);
        cannot(isFile ? "File too large" : "Not a file", fileName);
    }
    // Read straight into the text (one byte more than the size, to see the end at once); a file
    // that grows while it is read is bounded all the same.
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size) + 1);
    preferLargePages(data.data(), data.capacity());
    data.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t size = 0;
    for (;;) {
        if (size == data.size()) {
            if (data.size() > MaxBytes) {
                ::close(fd);
                cannot("File too large", fileName);
            }
            data.resize(std::min<std::size_t>(data.size() * 2, MaxBytes + 1));
        }
        ssize_t n = ::read(fd, data.data() + size, data.size() - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            cannot("Cannot read file", fileName);
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(size);
    return data;
}

bool write(const std::string& fileName, const std::string& bytes) {
    const std::optional<fs::path> file = finalFile(fileName);
    if (!file) return false;
    const std::optional<mode_t> mode = modeFor(*file);
    if (!mode) return false;
    return replace(*file, bytes, *file, *mode);
}

bool writeBackup(const std::string& fileName, const std::string& bytes) {
    const std::optional<fs::path> file = finalFile(fileName);
    if (!file) return false;
    const fs::path backup = file->string() + ".bak";
    const std::optional<mode_t> mode = modeFor(*file);
    if (!mode || !modeFor(backup)) return false;
    // The temporary file is named after the store's own file, so the store's cleaner knows it.
    return replace(*file, bytes, backup, *mode);
}

void removeStaleTemporaries(const std::string& fileName) {
    const std::optional<fs::path> file = finalFile(fileName);
    if (!file) return;
    const fs::path folder = folderOf(*file);
    const std::string head = temporaryHead(file->filename().string(), nameMax(folder));
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const long pid = temporaryWriter(e->d_name, head);
        // A writer that still runs (or that we cannot tell from one) keeps its file.
        if (pid == 0 || pid == static_cast<long>(::getpid()) || running(pid)) continue;
        const int fd =
            ::openat(dirFd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        // Only a regular file on which nobody holds the writer's lock, and still under that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

void preferLargePages(const void* data, std::size_t bytes) {
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    if (bytes < 2 * kLarge) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLarge - 1);
    // Only advice: where large pages are off or unknown, nothing changes.
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

InjectedFaults& injectedFaults() {
    static InjectedFaults faults;
    return faults;
}

std::string temporaryPrefix(const std::string& fileName, long pid) {
    const std::optional<fs::path> file = finalFile(fileName);
    return prefixFor(file ? *file : fs::path(fileName), pid);
}

} // namespace storefile

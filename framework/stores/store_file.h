// The files under the stores: bounded reading, and writing through a temporary file beside the
// file that a name finally stands for, so that a failed write never leaves it empty or cut short.
// Where the folder refuses the temporary file, or the disk has no room for it, but the file itself
// may be written, the file is written in place, its space reserved first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace storefile {

// The largest file read as a store: far above any real store or text file. A larger one counts
// as a file that cannot be read.
inline constexpr std::uintmax_t MaxBytes = std::uintmax_t{64} << 20;

enum class ReadLock {
    Shared, // for a file that a store may write in place
    None,   // for a file nothing of ours writes: whatever lock anyone holds on it, no wait
};

// The file's bytes; nullopt when there is no such file (a folder of that name counts as none).
// Throws std::runtime_error when the name is there but cannot be read, is no regular file (a
// pipe, a device, a socket) or is larger than MaxBytes. Never blocks on a pipe. Read under the
// file's shared lock unless told otherwise, so never in the middle of a write in place; a lock
// held for more than a few seconds, or a file system without locks, is read without it.
std::optional<std::string> read(const std::string& fileName, ReadLock lock = ReadLock::Shared);

// Replaces the file that fileName names (following a chain of links to its end, so every link
// stays) by bytes; false, and the old file untouched, on any failure. Nothing is written over a
// name that is no regular file. Every name that the folder takes can be written: the temporary
// file of a long one is named after its start and a hash of it. Where no temporary file can be
// had, because the folder refuses new files (no right to write it, or a read-only mount) or
// because there is no space for it (a full disk, the quota), an existing file that may be written
// is rewritten in place, under its lock: false, and the old bytes untouched, when the blocks for
// its new length cannot be reserved (where the file system reserves nothing, when the text is
// longer than the blocks the file holds); true once every byte is on disk. A shorter text is
// followed by line ends up to the old length before the file is cut, so that a crash at the cut
// leaves a file that reads as the new text. A failure while writing the text in place (an I/O
// error after the space was reserved) may leave the file part new, part old, as any write in
// place may.
bool write(const std::string& fileName, const std::string& bytes);

// Puts bytes beside that same file under its name with ".bak", replacing an older copy (in place
// as above when the folder refuses new files and a copy is already there).
bool writeBackup(const std::string& fileName, const std::string& bytes);

// Asks the system to back the pages of a large buffer not yet touched with large pages, where it
// can: mapping a fresh page costs far more than filling it on some machines (about 20 µs each in
// a virtual machine), so that the text, lines and index of a big store file would spend most of
// their time being mapped 4 KiB at a time.
void preferLargePages(const void* data, std::size_t bytes);

// Removes the temporary files that writes of this file left behind in a crash: only those of our
// own naming for this file, whose writer no longer runs and holds no lock on them.
void removeStaleTemporaries(const std::string& fileName);

// The name a temporary file of fileName's final file gets for the process pid, without the
// random suffix (tests make stale ones with it).
std::string temporaryPrefix(const std::string& fileName, long pid);

// Failures that tests make happen where they cannot make them for real (root may write anywhere):
// the errno that creating a temporary file, reserving space in place, and writing a temporary
// file once made then fail with; 0 for none; and a crash of the writer right after its
// reservation in place. Not for the programs.
struct InjectedFaults {
    int temporaryFile = 0;
    int reserve = 0;
    bool killAfterReserve = false;
    int temporaryWrite = 0;
};
InjectedFaults& injectedFaults();

// Clears the injected faults when it goes, however a test ends.
struct InjectedFaultsReset {
    InjectedFaultsReset() = default;
    InjectedFaultsReset(const InjectedFaultsReset&) = delete;
    InjectedFaultsReset& operator=(const InjectedFaultsReset&) = delete;
    ~InjectedFaultsReset() { injectedFaults() = {}; }
};

} // namespace storefile

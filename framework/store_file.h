// The files under the stores: bounded reading, and writing through a temporary file beside the
// file that a name finally stands for, so that a failed write never leaves it empty or cut short.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace storefile {

// The largest file read as a store: far above any real store or text file. A larger one counts
// as a file that cannot be read.
inline constexpr std::uintmax_t MaxBytes = std::uintmax_t{64} << 20;

// The file's bytes; nullopt when there is no such file (a folder of that name counts as none).
// Throws std::runtime_error when the name is there but cannot be read, is no regular file (a
// pipe, a device, a socket) or is larger than MaxBytes. Never blocks on a pipe.
std::optional<std::string> read(const std::string& fileName);

// Replaces the file that fileName names (following a chain of links to its end, so every link
// stays) by bytes; false, and the old file untouched, on any failure. Nothing is written over a
// name that is no regular file.
bool write(const std::string& fileName, const std::string& bytes);

// Puts bytes beside that same file under its name with ".bak", replacing an older copy.
bool writeBackup(const std::string& fileName, const std::string& bytes);

// Removes the temporary files that writes of this file left behind in a crash: only those of our
// own naming for this file, whose writer no longer runs and holds no lock on them.
void removeStaleTemporaries(const std::string& fileName);

// The name a temporary file of fileName's final file gets for the process pid, without the
// random suffix (tests make stale ones with it).
std::string temporaryPrefix(const std::string& fileName, long pid);

} // namespace storefile

// Shell folders and the file system services the task start needs. Paths are file-system bytes
// (the local 8-bit encoding), "/" separated, without a trailing separator.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

inline constexpr int32_t CSIDL_PERSONAL = 0x0005;      // the user's documents
inline constexpr int32_t CSIDL_LOCAL_APPDATA = 0x001C; // per-user application data
inline constexpr int32_t CSIDL_FLAG_CREATE = 0x8000;   // create the folder when it is missing

// The folder with that identifier, or the empty string when there is none. The folder is named
// also when it does not exist (a fresh account has no documents folder yet).
std::string SpecialFolderPath(int32_t FolderId);

// The current directory, or the empty string when it cannot be told.
std::string CurrentDirectory();

// Creates one directory level; false when it could not (for instance because it exists).
bool CreateDirectory(const std::string& Path);

// Creates a directory with all its missing parents; true when it exists afterwards.
bool CreateDirectories(const std::string& Path);

} // namespace shell

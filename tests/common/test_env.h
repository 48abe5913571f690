// Isolation helpers for tests: a private home, XDG folders and current directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qortest {

// Points HOME, XDG_* and the runtime folder at a temporary tree for the whole process.
void isolateProcess();

// A fresh HOME (with XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR) and a fresh current
// directory for one test; the previous environment and directory come back on destruction.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& home() const { return home_; }
    const std::filesystem::path& cwd() const { return cwd_; }
    // The local application data folder as the platform layer reports it.
    std::filesystem::path dataHome() const { return home_ / ".local/share"; }
    std::filesystem::path documents() const { return home_ / "Documents"; }

    // Copies files from the source tree's loc/ folder into the current directory.
    void copyLoc(const std::vector<std::string>& names) const;
    // Writes a file (bytes as given) relative to the current directory.
    void writeFile(const std::filesystem::path& rel, const std::string& bytes) const;

private:
    std::filesystem::path root_, home_, cwd_, oldCwd_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

std::string readFile(const std::filesystem::path& p);
// Puts a socket at p: a file that exists and that nobody, root included, can open for reading.
// Throws when it cannot.
void makeUnreadable(const std::filesystem::path& p);
std::filesystem::path sourceDir();

} // namespace qortest

/*
 * Gives tests a private environment. makeTempDir creates a uniquely named folder under the system
 * temp folder, and pointAt lays out the desktop folders inside one and points HOME and the XDG
 * variables at them. isolateProcess does this once for the whole process. TempHome does it per
 * test: it saves the variables before touching them, and its destructor restores them along with
 * the working directory. The remaining functions are file helpers: copying localisation files from
 * the source tree, writing and reading raw bytes, and placing a socket file that cannot be opened
 * for reading.
 */
#include "test_env.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qortest {

namespace {
// The variables TempHome saves and restores. XDG_DOCUMENTS_DIR is listed because pointAt unsets
// it, so a test must give back its earlier value too.
const char* const kVars[] = {
    "HOME",          "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR",
    "XDG_CACHE_HOME"};

fs::path makeTempDir(const char* tag) {
    std::string tmpl =
        (fs::temp_directory_path() / (std::string("qor-") + tag + "-XXXXXX")).string();
    // mkdtemp rewrites the six X's in place with a unique suffix and creates the folder with
    // owner-only access. For example, "qor-test-XXXXXX" might become "qor-test-a1B2c3". A failure
    // throws instead of returning a path that was never made.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

void pointAt(const fs::path& home) {
    fs::create_directories(home / ".local/share");
    fs::create_directories(home / ".config");
    fs::create_directories(home / ".cache");
    fs::create_directories(home / "Documents");
    fs::create_directories(home / "runtime");
    // The XDG base-directory rules expect the runtime folder to be private to its owner, so its
    // permissions are replaced outright with owner read, write and execute only.
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    // The documents folder is taken from user-dirs.dirs, as on a desktop.
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    // Left unset so that the documents folder is found through user-dirs.dirs above rather than
    // through the environment.
    unsetenv("XDG_DOCUMENTS_DIR");
}
} // namespace

void isolateProcess() {
    pointAt(makeTempDir("proc"));
}

TempHome::TempHome() {
    // The earlier values are recorded before pointAt changes anything. A variable that was absent
    // is stored as a one-byte marker, which the destructor turns back into unsetenv.
    for (const char* v : kVars) {
        const char* val = std::getenv(v);
        saved_.emplace_back(v, val ? std::string(val) : std::string("\x01"));
    }
    root_ = makeTempDir("test");
    home_ = root_ / "home";
    cwd_ = root_ / "cwd";
    fs::create_directories(home_);
    fs::create_directories(cwd_);
    pointAt(home_);
    // The previous working directory is kept so that the destructor can return to it before
    // removing the tree that holds cwd_.
    oldCwd_ = fs::current_path();
    fs::current_path(cwd_);
}

TempHome::~TempHome() {
    std::error_code ec;
    // The error_code overload keeps a failed directory change from throwing out of the destructor.
    fs::current_path(oldCwd_, ec);
    for (auto& [name, val] : saved_) {
        if (val == "\x01")
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), val.c_str(), 1);
    }
    // Tests may have made files unwritable; make sure removal works.
    fs::remove_all(root_, ec);
}

void TempHome::copyLoc(const std::vector<std::string>& names) const {
    for (const auto& n : names)
        fs::copy_file(sourceDir() / "loc" / n, cwd_ / n, fs::copy_options::overwrite_existing);
}

void TempHome::writeFile(const fs::path& rel, const std::string& bytes) const {
    // An absolute path is used as given; a relative one is placed under the test's current
    // directory. Missing parent folders are created first.
    fs::path p = rel.is_absolute() ? rel : cwd_ / rel;
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& p) {
    // A file that cannot be opened gives no characters, so the result is an empty string rather
    // than an exception.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

fs::path sourceDir() {
    // The source tree's location is fixed at build time through the QOR_SOURCE_DIR macro.
    return QOR_SOURCE_DIR;
}

void makeUnreadable(const fs::path& p) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The check uses >= so that the terminating NUL still fits in sun_path; this is what keeps the
    // strcpy below within bounds.
    if (p.string().size() >= sizeof addr.sun_path) throw std::runtime_error("socket path too long");
    std::strcpy(addr.sun_path, p.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    // Binding a Unix socket creates the socket file at p. Closing the descriptor leaves that file
    // in place. Success needs both a successful bind and the file actually existing.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    if (!bound || !fs::exists(p)) throw std::runtime_error("cannot bind a socket at " + p.string());
}

} // namespace qortest

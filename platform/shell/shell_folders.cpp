/*
 * Maps two folder identifiers to Qt's writable locations and reads the current directory, all as
 * local 8-bit file-system bytes, creating folders on request.
 */
#include "shell_folders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

std::string SpecialFolderPath(int32_t FolderId) {
    // The create bit is masked off before the switch, so an identifier with CSIDL_FLAG_CREATE
    // still selects its folder.
    const bool create = (FolderId & CSIDL_FLAG_CREATE) != 0;
    QString path;
    switch (FolderId & ~CSIDL_FLAG_CREATE) {
    case CSIDL_LOCAL_APPDATA:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case CSIDL_PERSONAL:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    default:
        return {};
    }
    if (path.isEmpty()) return {};
    if (create && !QDir().mkpath(path)) return {};
    path = QDir::cleanPath(path);
    return QFile::encodeName(path).toStdString();
}

std::string CurrentDirectory() {
    std::string buf(4096, '\0');
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        // Only ERANGE is retried: the buffer doubles from 4096 up to 2 MiB, after which the call
        // gives up.
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

bool CreateDirectory(const std::string& Path) {
    return !Path.empty() && ::mkdir(Path.c_str(), 0777) == 0;
}

bool CreateDirectories(const std::string& Path) {
    return !Path.empty() && QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(Path)));
}

} // namespace shell

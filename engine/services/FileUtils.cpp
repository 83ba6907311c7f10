/*
 * Finds and reads game files through an ordered list of directories, and writes files below one
 * per-user directory. Reading goes from a name through fullPath() to readWhole(). Writing and
 * removing go through writablePath(), which checks the name and then gets the directory from
 * writableDir(), creating it on first use. Stored directories end in a slash, so a path is made by
 * plain concatenation. The writable directory is remembered once created, and the setters that
 * affect it clear that memory.
 */
#include "engine/services/FileUtils.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

// stat follows symbolic links, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates `dir` and its missing parents, each readable by the owner only.
bool makeDirs(const std::string& dir) {
    // The search starts at 1 to skip the leading slash: "/home/ann/data" makes "/home", then
    // "/home/ann", and the last part after the loop. Directories that exist already are accepted.
    for (size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1)) {
        std::string part = dir.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    // EEXIST is also reported when a plain file has that name, so the result is checked.
    return isDirectory(dir);
}

std::string executableDir() {
    char buffer[4096];
    // readlink adds no terminating zero; the length it returns marks the end.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return {};
    }
    std::string path(buffer, static_cast<size_t>(n));
    // Keeps the final slash: "/opt/game/bin/app" gives "/opt/game/bin/".
    return path.substr(0, path.rfind('/') + 1);
}

// write may take only part of the data, so the pointer and the remaining size advance by what it
// took. A call interrupted by a signal is repeated; a size of 0 succeeds without writing.
bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The whole file in one read when its size is known, in pieces otherwise (pipes, /proc).
template <typename Container>
std::optional<Container> readWhole(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    Container bytes;
    struct stat st;
    if (::fstat(fileno(file), &st) == 0 && st.st_size > 0) {
        bytes.resize(static_cast<size_t>(st.st_size));
        // Cut to what was really read, so a file that shrank after fstat leaves no zero bytes at
        // the end.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    // Picks up whatever is left: everything when the size was reported as 0, or the bytes added
    // since fstat.
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // Asked before fclose, after which the stream may no longer be used.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() : m_assetsDir(defaultAssetsDir()) {}

// Puts back the values of a fresh object and reads the environment again for the assets directory.
void FileUtils::reset() {
    m_assetsDir = defaultAssetsDir();
    m_extraPaths.clear();
    m_appName = "mahjong";
    m_writableOverride.clear();
    m_writableDir.clear();
}

// An empty string stays empty, since adding a slash would turn it into the root directory.
std::string FileUtils::withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// Tries the environment variable, then a folder two levels above the program, then one relative to
// the working directory. A program at "/proj/build/bin/app" finds "/proj/assets". The last choice
// is returned without checking that it exists.
std::string FileUtils::defaultAssetsDir() {
    if (const char* env = std::getenv("MAHJONG_ASSETS"); env != nullptr && isDirectory(env)) {
        return withSlash(env);
    }
    std::string besideExe = executableDir();
    if (!besideExe.empty() && isDirectory(besideExe + "../../assets")) {
        return besideExe + "../../assets/";
    }
    return "assets/";
}

void FileUtils::setAssetsDir(const std::string& dir) {
    m_assetsDir = withSlash(dir);
}

void FileUtils::addSearchPath(const std::string& dir) {
    m_extraPaths.push_back(withSlash(dir));
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::vector<std::string> paths{m_assetsDir};
    paths.insert(paths.end(), m_extraPaths.begin(), m_extraPaths.end());
    return paths;
}

// An absolute name skips the search. Otherwise the assets directory wins over the extra paths,
// which are tried in the order they were added. Directories do not match, and the result is empty
// when nothing does.
std::string FileUtils::fullPath(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    if (name.front() == '/') {
        return isRegularFile(name) ? name : std::string();
    }
    if (isRegularFile(m_assetsDir + name)) {
        return m_assetsDir + name;
    }
    for (const std::string& dir : m_extraPaths) {
        if (isRegularFile(dir + name)) {
            return dir + name;
        }
    }
    return {};
}

bool FileUtils::exists(const std::string& name) const {
    return !fullPath(name).empty();
}

template <typename Container>
std::optional<Container> FileUtils::read(const std::string& name) const {
    std::string path = fullPath(name);
    if (path.empty()) {
        log("FileUtils: no file \"%s\" in the search paths", name.c_str());
        return std::nullopt;
    }
    std::optional<Container> bytes = readWhole<Container>(path);
    if (!bytes) {
        log("FileUtils: cannot read \"%s\": %s", path.c_str(), std::strerror(errno));
    }
    return bytes;
}

std::optional<std::vector<unsigned char>> FileUtils::readBytes(const std::string& name) const {
    return read<std::vector<unsigned char>>(name);
}

std::optional<std::string> FileUtils::readText(const std::string& name) const {
    return read<std::string>(name);
}

void FileUtils::setAppName(const std::string& app) {
    m_appName = app;
    // The remembered directory contains the old name, so it has to be worked out again.
    m_writableDir.clear();
}

void FileUtils::setWritableDir(const std::string& dir) {
    m_writableOverride = withSlash(dir);
    m_writableDir.clear();
}

std::string FileUtils::defaultWritableDir() const {
    // A relative XDG_DATA_HOME is ignored and HOME is used instead.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return withSlash(xdg) + m_appName + "/";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return {};
    }
    return withSlash(home) + ".local/share/" + m_appName + "/";
}

// Only success is remembered; after a failure the next call tries again. An empty override selects
// the default directory.
std::string FileUtils::writableDir() {
    if (!m_writableDir.empty()) {
        return m_writableDir;
    }
    std::string dir = m_writableOverride.empty() ? defaultWritableDir() : m_writableOverride;
    if (dir.empty()) {
        log("FileUtils: no writable directory: neither XDG_DATA_HOME nor HOME is set");
        return {};
    }
    // The final slash is dropped so that makeDirs ends on a real directory name.
    if (!makeDirs(dir.substr(0, dir.size() - 1))) {
        log("FileUtils: cannot create the writable directory \"%s\": %s", dir.c_str(), std::strerror(errno));
        return {};
    }
    m_writableDir = dir;
    return m_writableDir;
}

// Compares whole path segments with "..", so "a/../b" is refused while "a..b" passes. Absolute and
// empty names are refused too, because the name gets appended to the writable directory.
bool FileUtils::isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string FileUtils::writablePath(std::string_view name) {
    if (!isSafeName(name)) {
        // The view need not end in a zero, so its length is passed along.
        log("FileUtils: refused the file name \"%.*s\"", static_cast<int>(name.size()), name.data());
        return {};
    }
    std::string dir = writableDir();
    if (dir.empty()) {
        return {};
    }
    return dir + std::string(name);
}

bool FileUtils::writeFile(std::string_view name, const void* data, size_t size, Durability durability) {
    std::string path = writablePath(name);
    if (path.empty()) {
        return false;
    }
    // The name may contain folders: "saves/one.dat" needs "saves" created first.
    std::string parent = path.substr(0, path.rfind('/'));
    if (!makeDirs(parent)) {
        log("FileUtils: cannot create \"%s\": %s", parent.c_str(), std::strerror(errno));
        return false;
    }
    // Written beside the target and renamed over it, so a crash leaves either
    // the old file or the new one, never half of the new one.
    std::string temp = path + ".XXXXXX";
    // Fills in the X characters with a unique suffix and creates the file with access for its
    // owner only. It lies in the target's directory, and so on the same file system, which rename
    // requires.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        log("FileUtils: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Steps after a failed one are skipped. Unless Cached is asked for, fsync forces the data to
    // disk before the rename makes it visible.
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), size) &&
              (durability == Durability::Cached || ::fsync(fd) == 0);
    int savedErrno = errno;
    // close stands first so that the descriptor is closed even when writing failed; errno was
    // saved because close may change it.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
        return true;
    }
    // If ok is still true, the rename is what failed, so its error is the one to log.
    if (ok) {
        savedErrno = errno;
    }
    ::unlink(temp.c_str());
    log("FileUtils: cannot write \"%s\": %s", path.c_str(), std::strerror(savedErrno));
    return false;
}

// Also false when the file does not exist; a failed unlink is not logged.
bool FileUtils::removeFile(std::string_view name) {
    std::string path = writablePath(name);
    if (path.empty()) {
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

}  // namespace eng

/*
 * Prepares the log file in the writable directory, moving an oversized one aside, and then directs
 * the engine log to it.
 */
#include "engine/services/LogFile.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace eng {

bool startLogFile(const std::string& name) {
    std::string path = FileUtils::instance().writablePath(name);
    if (path.empty()) {
        log("LogFile: no log file: the writable directory cannot be used");
        return false;
    }
    struct stat st;
    // Only a file above 1048576 bytes is moved; one of exactly that size is appended to. When
    // stat() fails, as on a first run, there is nothing to move.
    if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxLogFileBytes) {
        std::rename(path.c_str(), (path + ".old").c_str());
    }
    // Created owner-only before the log opens it for appending.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    if (!setLogFile(path)) {
        log("LogFile: cannot open \"%s\"", path.c_str());
        return false;
    }
    return true;
}

}  // namespace eng

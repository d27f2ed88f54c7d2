/*
 * POSIX versions of the folder functions: stat for the folder check, the /proc/self/exe link for
 * the program's own path, and chdir.
 */
#include "engine/platform/Filesystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace VyE::Platform {

bool IsDirectory(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    // readlink does not terminate the text, so the returned length alone sets where the path ends.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos) return std::string();
    // A program in the root folder, such as /demo, gives "/" instead of an empty result.
    return slash == 0 ? std::string("/") : program.substr(0, slash);
}

bool ChangeWorkingDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

}  // namespace VyE::Platform

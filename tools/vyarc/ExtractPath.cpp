#include "ExtractPath.h"
#include "NativeNames.h"

#include "ToolErrors.h"

#include <cerrno>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vyarc {
namespace {

std::vector<std::string> SplitAtSeparators(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

// Drive letters and the ':' of alternate streams exist only on Windows;
// elsewhere ':' is an ordinary character of file names.
#if defined(_WIN32)
constexpr bool kColonIsSpecial = true;
#else
constexpr bool kColonIsSpecial = false;
#endif

bool HasDriveLetter(const std::string& path) {
    return kColonIsSpecial && path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool HasForbiddenCharacter(const std::string& component) {
    if (component.find('\0') != std::string::npos) return true;
    return kColonIsSpecial && component.find(':') != std::string::npos;
}

}  // namespace

ObjectPathCheck CheckObjectPath(const std::string& objectPath) {
    ObjectPathCheck check;
    if (objectPath.empty()) {
        check.reason = "empty name";
        return check;
    }
    if (objectPath[0] == '\\' || objectPath[0] == '/') {
        check.reason = "absolute path";
        return check;
    }
    if (HasDriveLetter(objectPath)) {
        check.reason = "path with a drive letter";
        return check;
    }
    std::vector<std::string> parts = SplitAtSeparators(objectPath);
    // A trailing separator only marks a directory.
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    for (const std::string& part : parts) {
        if (part == "..") {
            check.reason = "'..' component";
            return check;
        }
        if (part.empty() || part == ".") {
            check.reason = "empty or '.' component";
            return check;
        }
        if (HasForbiddenCharacter(part)) {
            check.reason = "character not allowed in a file name";
            return check;
        }
    }
    check.safe = true;
    check.components = std::move(parts);
    return check;
}

void CreateDirectoriesBelow(const fs::path& targetDirectory, const std::vector<std::string>& components,
                            std::unordered_set<std::string>& verified) {
    // keyed by the '/'-joined components: no component holds a separator
    std::string relative;
    for (const std::string& component : components) {
        if (!relative.empty()) relative += '/';
        relative += component;
        if (verified.count(relative) != 0) continue;
        const fs::path path = targetDirectory / NativePath(relative);
        std::error_code error;
        fs::file_status status = fs::symlink_status(path, error);
        if (fs::is_symlink(status)) throw CommandFailure(path.string() + ": is a link; not followed");
        if (fs::exists(status) && !fs::is_directory(status))
            throw CommandFailure(path.string() + ": exists and is not a directory");
        if (!fs::is_directory(status) && !fs::create_directory(path, error) && error)
            throw CommandFailure(path.string() + ": cannot create the directory (" + error.message() + ")");
        verified.insert(relative);
    }
}

#if !defined(_WIN32)
namespace {

// Directories are opened only to name files relative to them: a handle
// without read access is enough where the system has one.
#if defined(O_PATH)
constexpr int kDirectoryHandle = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirectoryHandle = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

std::string Reason(int errorNumber) { return std::error_code(errorNumber, std::generic_category()).message(); }

// Whether `joined` is the first `count` of `components` joined by '/'.
bool SameJoined(const std::string& joined, const std::vector<std::string>& components, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0 && (at >= joined.size() || joined[at++] != '/')) return false;
        const std::string& component = components[i];
        if (joined.compare(at, component.size(), component) != 0) return false;
        at += component.size();
    }
    return at == joined.size();
}

}  // namespace

ParentDirectory::ParentDirectory(fs::path targetDirectory) : target_(std::move(targetDirectory)) {
    targetDescriptor_ = open(target_.c_str(), kDirectoryHandle);
    if (targetDescriptor_ < 0) throw CommandFailure(target_.string() + ": cannot use as target directory");
    current_ = targetDescriptor_;
}

ParentDirectory::~ParentDirectory() {
    if (current_ != targetDescriptor_) close(current_);
    close(targetDescriptor_);
}

fs::path ParentDirectory::Shown() const { return relative_.empty() ? target_ : target_ / NativePath(relative_); }

void ParentDirectory::Enter(const std::vector<std::string>& components, std::unordered_set<std::string>& verified) {
    const std::size_t depth = components.empty() ? 0 : components.size() - 1;
    if (SameJoined(relative_, components, depth)) return;
    if (current_ != targetDescriptor_) close(current_);
    current_ = targetDescriptor_;
    relative_.clear();
    // one level at a time from the target, each opened without following a
    // link; the handle of the level above is closed once the next is open
    std::string relative;
    int at = targetDescriptor_;
    auto fail = [&](const std::string& why) {
        if (at != targetDescriptor_) close(at);
        throw CommandFailure((target_ / NativePath(relative)).string() + why);
    };
    for (std::size_t i = 0; i < depth; ++i) {
        const char* name = components[i].c_str();
        if (!relative.empty()) relative += '/';
        relative += components[i];
        const bool known = verified.count(relative) != 0;
        struct stat info {};
        if (!known && fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(info.st_mode)) fail(": is a link; not followed");
            if (!S_ISDIR(info.st_mode)) fail(": exists and is not a directory");
        } else if (!known && mkdirat(at, name, 0777) != 0 && errno != EEXIST) {
            fail(": cannot create the directory (" + Reason(errno) + ")");
        }
        const int next = openat(at, name, kDirectoryHandle | O_NOFOLLOW);
        if (next < 0) {
            const int reason = errno;
            if (fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
                fail(": is a link; not followed");
            if (reason == ENOTDIR) fail(": exists and is not a directory");
            fail(": cannot open the directory (" + Reason(reason) + ")");
        }
        if (at != targetDescriptor_) close(at);
        at = next;
        verified.insert(relative);
    }
    current_ = at;
    relative_ = std::move(relative);
}
#endif

}  // namespace vyarc

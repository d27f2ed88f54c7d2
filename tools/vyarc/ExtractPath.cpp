#include "ExtractPath.h"

#include "ToolErrors.h"

#include <system_error>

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
        const fs::path path = targetDirectory / fs::path(relative);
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

}  // namespace vyarc

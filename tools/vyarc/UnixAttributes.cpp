/*
 * Moves Unix attributes between the file system and archive entries, and finishes an extraction.
 * ModeFromStatus and RecordAttributes turn a file's type and permission bits into an entry's mode,
 * and ModeText shows such a mode. ExtractionFinish is built from the selected entries and collects
 * directories and links through NoteDirectory and NoteLink while files are written. Finish, called
 * afterwards, creates the links, then the directories that hold nothing, and last sets directory
 * permissions, using the verified-directory set it shares with CreateDirectoriesBelow.
 */
#include "UnixAttributes.h"
#include "NativeNames.h"

#include "Commands.h"
#include "ExtractPath.h"
#include "FileTimes.h"
#include "ToolErrors.h"

#include <VyFileEngine/VyArchive.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vyarc {
namespace {

// These are set-user-id and set-group-id. They are dropped from extracted permissions unless
// preserveSetid is on, while the sticky bit 01000 is kept.
constexpr std::uint16_t kSetIdBits = 06000;

// Joins the first count components with '/'; a count of zero gives an empty path.
std::string Joined(const std::vector<std::string>& components, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) path += '/';
        path += components[i];
    }
    return path;
}

// The umask can only be read by setting it, so it is set to zero and put back at once. On Windows
// zero is returned, which masks nothing.
unsigned ReadUmask() {
#if defined(_WIN32)
    return 0;
#else
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<unsigned>(mask);
#endif
}

[[maybe_unused]] std::string Reason(int errorNumber) {
    return std::error_code(errorNumber, std::generic_category()).message();
}

}  // namespace

// Gives zero, meaning no attributes, for any type but regular file, directory and link. Otherwise
// it joins the type bits with the permission bits the archive keeps, so a regular file with
// rw-r--r-- gives VyModeRegular | 0644.
std::uint16_t ModeFromStatus(const fs::file_status& status) {
    std::uint16_t type = 0;
    switch (status.type()) {
        case fs::file_type::regular:
            type = VyModeRegular;
            break;
        case fs::file_type::directory:
            type = VyModeDirectory;
            break;
        case fs::file_type::symlink:
            type = VyModeSymlink;
            break;
        default:
            return 0;
    }
#if defined(_WIN32)
    // Windows files have no Unix permission bits (what the standard library
    // reports is made up from the read-only flag): files and directories
    // carry no attributes, as in archives written without them; only a
    // link must be marked as one.
    if (type != VyModeSymlink) return 0;
#endif
    const auto permissions = static_cast<unsigned>(status.permissions() & fs::perms::mask);
    return static_cast<std::uint16_t>(type | (permissions & VyModePermissionMask));
}

// Names a file type for messages; types not listed, regular ones included, get "special file".
std::string SpecialFileKind(const fs::file_status& status) {
    switch (status.type()) {
        case fs::file_type::fifo:
            return "FIFO";
        case fs::file_type::socket:
            return "socket";
        case fs::file_type::block:
            return "block device";
        case fs::file_type::character:
            return "character device";
        default:
            return "special file";
    }
}

// On POSIX, lstat reads the link itself rather than the file it points to. When that fails, the
// current time is used.
fs::file_time_type LinkModificationTime(const fs::path& link) {
#if defined(_WIN32)
    std::error_code error;
    return fs::last_write_time(link, error);
#else
    struct stat info {};
    if (lstat(link.c_str(), &info) != 0) return fs::file_time_type::clock::now();
    return FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
#endif
}

bool IsLinkMode(std::uint16_t mode) { return (mode & VyModeTypeMask) == VyModeSymlink; }

// A directory with 0755 gives "drwxr-xr-x" and a regular file with 04755 gives "-rwsr-xr-x". Zero
// gives "-", and an unknown type keeps '?'.
std::string ModeText(std::uint16_t mode) {
    if (mode == 0) return "-";
    std::string text = "?---------";
    switch (mode & VyModeTypeMask) {
        case VyModeRegular:
            text[0] = '-';
            break;
        case VyModeDirectory:
            text[0] = 'd';
            break;
        case VyModeSymlink:
            text[0] = 'l';
            break;
        default:
            break;
    }
    static const char kLetters[] = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        if (mode & (0400 >> bit)) text[1 + bit] = kLetters[bit];
    // set-user-id, set-group-id and sticky show in the execute places
    auto special = [&](int place, std::uint16_t flag, char withExecute, char without) {
        if (mode & flag) text[place] = text[place] == 'x' ? withExecute : without;
    };
    // 'S' or 'T' means the flag is set while execute is not: a regular file with 04644 shows
    // "-rwSr--r--".
    special(3, 04000, 's', 'S');
    special(6, 02000, 's', 'S');
    special(9, 01000, 't', 'T');
    return text;
}

// A zero mode records nothing. Otherwise the entry for libraryPath must be found and take the
// mode, or the command fails, naming the shown path.
void RecordAttributes(VyArchive& archive, const std::string& libraryPath, std::uint16_t mode,
                      const std::string& shown) {
    if (mode == 0) return;
    VyArchiveDataHeader* entry = archive.FindFile(libraryPath.c_str(), true);
    if (entry == nullptr || archive.SetAttributes(entry, mode) != VyResultOk)
        throw CommandFailure(shown + ": its permission bits could not be recorded");
}

ExtractionFinish::ExtractionFinish(fs::path target, const Options& options, const std::vector<EntryInfo>& selected)
    : target_(std::move(target)),
      force_(options.force),
      preserveSetid_(options.preserveSetid),
      allowOutsideLinks_(options.allowOutsideLinks),
      umask_(ReadUmask()) {
    // entries of one directory follow each other: its path and those above
    // it are added once
    std::string_view lastParent;
    // Every proper ancestor of an entry goes into holdsSomething_, so "a/b/c.txt" adds "a" and
    // "a/b". Such directories are made along with their contents, and Finish does not create them
    // separately.
    for (const EntryInfo& entry : selected) {
        const std::size_t end = entry.path.rfind('/');
        const std::string_view parent =
            end == std::string::npos ? std::string_view() : std::string_view(entry.path).substr(0, end);
        if (parent != lastParent) {
            for (std::size_t cut = entry.path.find('/'); cut != std::string::npos; cut = entry.path.find('/', cut + 1))
                holdsSomething_.insert(entry.path.substr(0, cut));
            lastParent = parent;
        }
        // Link entries are remembered so that LeavesTarget can treat them as links before they
        // exist on disk.
        if (!entry.directory && IsLinkMode(entry.mode)) linkPaths_.insert(entry.path);
    }
}

// Returns -1 when the entry has no mode. Otherwise set-id bits are dropped unless preserved and
// the umask is taken away: with preserveSetid off and umask 027, bits 04755 give 0750.
int ExtractionFinish::FilePermissions(const EntryInfo& entry) const {
    if (entry.mode == 0) return -1;
    unsigned permissions = entry.mode & VyModePermissionMask;
    if (!preserveSetid_) permissions &= ~static_cast<unsigned>(kSetIdBits);
    return static_cast<int>(permissions & ~umask_);
}

void ExtractionFinish::NoteDirectory(const EntryInfo& entry, std::vector<std::string> components) {
    directories_.push_back({entry, std::move(components), {}});
}

void ExtractionFinish::NoteLink(const EntryInfo& entry, std::vector<std::string> components, std::string target) {
    links_.push_back({entry, std::move(components), std::move(target)});
}

// Walks the target text from the link's directory. A ".." right after a
// component that is itself a link cannot be judged by the text (it climbs
// from wherever that link leads), so it counts as leaving.
bool ExtractionFinish::LeavesTarget(const Pending& link) const {
    // CreateLink rejects an empty target before calling this, so front() has a character. A target
    // starting with either slash counts as leaving.
    if (link.target.front() == '/' || link.target.front() == '\\') return true;
    std::vector<std::string> at(link.components.begin(), link.components.end() - 1);
    std::string component;
    std::vector<std::string> parts;
    // The appended '/' makes the last piece end like the others; empty pieces from doubled slashes
    // are skipped below.
    for (char c : link.target + "/") {
        if (c == '/') {
            parts.push_back(component);
            component.clear();
        } else {
            component += c;
        }
    }
    // From "a/l", the target "../b" ends at "b" and stays inside, while "../../x" climbs above the
    // target directory once "a" is popped.
    for (const std::string& part : parts) {
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            at.push_back(part);
            continue;
        }
        if (at.empty()) return true;
        const std::string here = Joined(at, at.size());
        std::error_code error;
        // A component counts as a link when the archive holds a link at that path or one already
        // exists there on disk.
        if (linkPaths_.count(here) != 0 || fs::is_symlink(fs::symlink_status(target_ / NativePath(here), error)))
            return true;
        at.pop_back();
    }
    return false;
}

// All checks come before anything is written: a damaged or leaving target throws before parent
// directories are made or an existing file is removed.
void ExtractionFinish::CreateLink(const Pending& link, std::unordered_set<std::string>& verifiedDirectories) {
    const std::string& shown = link.entry.path;
    if (link.target.empty() || link.target.find('\0') != std::string::npos)
        throw CommandFailure(shown + ": damaged link (its target is empty or holds a zero byte)");
    if (!allowOutsideLinks_ && LeavesTarget(link))
        throw CommandFailure(shown + ": link to '" + link.target +
                             "' leads outside the target directory; not created (use --allow-outside-links)");
    std::vector<std::string> parents(link.components.begin(), link.components.end() - 1);
    CreateDirectoriesBelow(target_, parents, verifiedDirectories);
    fs::path path = target_;
    for (const std::string& component : link.components) path /= NativePath(component);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // exists is false for a link whose target is missing, so is_symlink is checked too. Only
    // --force replaces something, and never a directory.
    if (fs::exists(status) || fs::is_symlink(status)) {
        if (!force_) throw CommandFailure(path.string() + ": already exists (use --force to replace it)");
        if (fs::is_directory(status)) throw CommandFailure(path.string() + ": is a directory");
        // remove returns false without an error when nothing is there any more, which does not
        // count as a failure.
        if (!fs::remove(path, error) && error)
            throw CommandFailure(path.string() + ": cannot replace (" + error.message() + ")");
    }
#if defined(_WIN32)
    fs::create_symlink(link.target, path, error);
    if (error) throw CommandFailure(path.string() + ": cannot create the link (" + error.message() + ")");
#else
    if (symlink(link.target.c_str(), path.c_str()) != 0)
        throw CommandFailure(path.string() + ": cannot create the link (" + Reason(errno) + ")");
    // Only the modification time is set, and on the link itself: UTIME_OMIT keeps the access time,
    // and AT_SYMLINK_NOFOLLOW keeps the link's target untouched.
    if (IsValidFileDate(link.entry.writeTime)) {
        const auto since = std::chrono::file_clock::to_sys(FromFileDate(link.entry.writeTime)).time_since_epoch();
        // floor splits even a time before the epoch into whole seconds and a non-negative rest:
        // 12.25 s gives 12 s and 250000000 ns, and -0.5 s gives -1 s and 500000000 ns.
        const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = static_cast<time_t>(seconds.count());
        times[1].tv_nsec =
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
        utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);  // the time is not worth failing for
    }
#endif
}

// Each step that throws CommandFailure is reported and the remaining steps still run; the result
// is false when any step failed.
bool ExtractionFinish::Finish(std::unordered_set<std::string>& verifiedDirectories) {
    bool complete = true;
    auto attempt = [&](auto&& step) {
        try {
            step();
        } catch (const CommandFailure& failure) {
            ReportError(failure.what());
            complete = false;
        }
    };
    // after every file: nothing is ever written through a link made here
    for (const Pending& link : links_) attempt([&] { CreateLink(link, verifiedDirectories); });

    auto byPath = [](const Pending& a, const Pending& b) { return a.entry.path < b.entry.path; };
    // A parent's path is a prefix of its children's paths and sorts before them, so the reverse
    // walk below reaches children before their parents.
    std::sort(directories_.begin(), directories_.end(), byPath);
    for (const Pending& directory : directories_) {
        if (holdsSomething_.count(directory.entry.path) != 0) continue;  // made with its first file, if at all
        attempt([&] { CreateDirectoriesBelow(target_, directory.components, verifiedDirectories); });
    }
    // deepest first, so a directory without write permission is closed last
    for (auto directory = directories_.rbegin(); directory != directories_.rend(); ++directory) {
        const std::string relative = Joined(directory->components, directory->components.size());
        // Directories without a mode, or not in verifiedDirectories under their relative path, are
        // left as they are.
        if (directory->entry.mode == 0 || verifiedDirectories.count(relative) == 0) continue;
        unsigned permissions = directory->entry.mode & VyModePermissionMask;
        if (!preserveSetid_) permissions &= ~static_cast<unsigned>(kSetIdBits);
        permissions &= ~umask_;
        const fs::path path = target_ / NativePath(relative);
#if defined(_WIN32)
        std::error_code error;
        fs::permissions(path, static_cast<fs::perms>(permissions), error);
#else
        // set through the directory itself: a link put in its place is not followed
        const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const bool set = descriptor >= 0 && fchmod(descriptor, static_cast<mode_t>(permissions)) == 0;
        // errno is kept before close, which could change it.
        const int reason = errno;
        if (descriptor >= 0) close(descriptor);
        // The failure goes through attempt, so it is reported and makes Finish return false like
        // any other.
        if (!set)
            attempt(
                [&] { throw CommandFailure(path.string() + ": cannot set its permissions (" + Reason(reason) + ")"); });
#endif
    }
    return complete;
}

}  // namespace vyarc

#include "ArchiveSession.h"
#include "FileIo.h"
#include "NativeNames.h"

#include "Commands.h"
#include "ToolErrors.h"

#include <VyFileEngine/VyArchiveManager.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace vyarc {
namespace {

// The library resolves the directory part of relative archive names against
// the executable's directory, so it always gets an absolute name.
std::string AbsoluteName(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(NativePath(path), error);
    if (error) throw CommandFailure(path + ": " + error.message());
    std::string name = absolute.lexically_normal().string();
    if (name.size() > 255) throw CommandFailure(path + ": path too long for the library (255 characters)");
    return name;
}

#if defined(_WIN32)
// Windows cannot rename a file over one that is open, so a writer replacing
// the archive while others read it moves the old file aside first: the name
// is missing for a moment. It is looked at again before it counts as missing.
constexpr int kLooksForTheName = 40;
constexpr auto kPauseBetweenLooks = std::chrono::milliseconds(25);
#else
constexpr int kLooksForTheName = 1;  // a replacement keeps the name
constexpr auto kPauseBetweenLooks = std::chrono::milliseconds(0);
#endif

// Opens the archive for a look at its magic; waits out a replacement.
std::FILE* OpenExistingArchive(const std::string& path) {
    const fs::path native = NativePath(path);
    for (int look = 1;; ++look) {
        std::error_code error;
        const fs::file_status status = fs::status(native, error);
        if (fs::is_directory(status)) throw CommandFailure(path + ": is a directory");
        std::FILE* file = fs::exists(status) ? OpenForReading(native) : nullptr;
        if (file != nullptr || look == kLooksForTheName) {
            if (file == nullptr)
                throw CommandFailure(path + (fs::exists(status) ? ": cannot open" : ": no such archive"));
            return file;
        }
        std::this_thread::sleep_for(kPauseBetweenLooks);
    }
}

void RefuseNonArchive(const std::string& path) {
    std::FILE* file = OpenExistingArchive(path);
    char magic[6] = {};
    std::size_t got = std::fread(magic, 1, sizeof magic, file);
    std::fclose(file);
    if (got != sizeof magic || std::memcmp(magic, "VyAF2\0", 6) != 0)
        throw CommandFailure(path + ": not a vyarc archive");
}

// The full path of an entry through the parent links the iteration set up.
// Built here rather than by the library, whose path buffer cuts long paths
// short: two long names differing only at their end would become one.
// `complete` tells whether the walk reached the top (a damaged table may
// lead around in a circle, which ends the walk after every entry).
std::string FullLibraryPath(VyArchive& archive, const VyArchiveDataHeader& entry, bool* complete = nullptr) {
    const VyArchiveDataHeader* tree = archive.GetTree();
    const std::uint32_t count = archive.GetNumEntries();
    std::vector<const char*> names{entry.name != nullptr ? entry.name : ""};
    for (std::uint32_t dir = entry.parent; dir < count && names.size() <= count; dir = tree[dir].parent)
        names.push_back(tree[dir].name != nullptr ? tree[dir].name : "");
    if (complete != nullptr) *complete = names.size() <= count;
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (name != names.rbegin()) path += '\\';
        path += *name;
    }
    return path;
}

// FullLibraryPath for entries that mostly share their parent with the one
// before: the parent's path is walked once and reused.
class LibraryPaths {
public:
    explicit LibraryPaths(VyArchive& archive) : archive_(archive), count_(archive.GetNumEntries()) {}

    std::string Of(const VyArchiveDataHeader& entry) {
        if (entry.parent >= count_) return FullLibraryPath(archive_, entry);
        if (entry.parent != parent_) {
            parent_ = entry.parent;
            parentPath_ = FullLibraryPath(archive_, archive_.GetTree()[parent_], &parentComplete_);
        }
        // the same text as the walk from the entry, unless the parent's walk
        // went around in a circle
        if (!parentComplete_) return FullLibraryPath(archive_, entry);
        std::string path = parentPath_;
        path += '\\';
        path += entry.name != nullptr ? entry.name : "";
        return path;
    }

private:
    VyArchive& archive_;
    std::uint32_t count_;
    std::uint32_t parent_ = ~std::uint32_t{0};
    std::string parentPath_;
    bool parentComplete_ = false;
};

}  // namespace

std::string ToLibraryPath(const std::string& objectPath) {
    std::string path = objectPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

std::vector<EntryInfo> SelectEntries(const std::vector<EntryInfo>& entries, const std::string& objectPath) {
    std::string wanted = objectPath;
    std::replace(wanted.begin(), wanted.end(), '\\', '/');
    while (!wanted.empty() && wanted.back() == '/') wanted.pop_back();
    std::vector<EntryInfo> selected;
    for (const EntryInfo& entry : entries) {
        bool same = entry.path == wanted;
        bool below = entry.path.size() > wanted.size() && entry.path.compare(0, wanted.size(), wanted) == 0 &&
                     entry.path[wanted.size()] == '/';
        if (same || below) selected.push_back(entry);
    }
    return selected;
}

std::string DisplayPath(const EntryInfo& entry) { return entry.directory ? entry.path + "/" : entry.path; }

std::string FormatName(const EntryInfo& entry) {
    if (entry.directory) return "dir";
    std::string name = "plain";
    if (entry.flags & VyFormatHuffman)
        name = "huffman";
    else if (entry.flags & VyFormatLZJ)
        name = "lzj";
    if (entry.flags & VyFormatEncrypted) name += "+encrypted";
    return name;
}

ArchiveSession::ArchiveSession(const std::string& path, Missing missing, Access access) : displayName_(path) {
    if (missing == Missing::Refuse) RefuseNonArchive(path);
    std::error_code error;
    const bool existed = fs::exists(fs::symlink_status(NativePath(path), error));
    libraryName_ = AbsoluteName(path);
    std::vector<char> name(libraryName_.begin(), libraryName_.end());
    name.push_back('\0');
    archive_ = VyArchiveManager::Instance().OpenArchive(name.data());
    if (archive_ == nullptr || !archive_->IsOpen()) {
        archive_ = nullptr;
        if (!existed) throw CommandFailure(path + ": cannot create the archive (--log tells more)");
        throw CommandFailure(path + ": cannot open the archive (damaged or not an archive; --log tells more)");
    }
    if (access == Access::Write) WaitForWriterLock();
}

void ArchiveSession::WaitForWriterLock() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kTellAfter = std::chrono::seconds(2);
    constexpr auto kGiveUpAfter = std::chrono::minutes(10);
    constexpr unsigned kPollMs = 250;
    const Clock::time_point start = Clock::now();
    bool told = false;
    for (;;) {
        const VyResult result = archive_->LockForWriting(kPollMs);
        if (result == VyResultOk) return;
        if (result != VyResultBusy) {
            Close();
            throw CommandFailure(displayName_ + ": cannot lock the archive for writing (--log tells more)");
        }
        const auto waited = Clock::now() - start;
        if (waited >= kGiveUpAfter) {
            Close();
            throw CommandFailure(displayName_ + ": another program kept writing to it for 10 minutes; gave up");
        }
        if (!told && waited >= kTellAfter) {
            ReportError(displayName_ + ": waiting for another program to finish writing to it ...");
            told = true;
        }
    }
}

void ArchiveSession::CheckCommitted(VyResult result) {
    if (result == VyResultOk) return;
    if (result == VyResultConflict) throw ArchiveChanged(displayName_);
    throw CommandFailure(displayName_ + ": could not be written (--log tells more)");
}

ArchiveSession::~ArchiveSession() {
    if (archive_ != nullptr) VyArchiveManager::Instance().CloseArchive(archive_);
}

void ArchiveSession::Close() {
    if (archive_ == nullptr) return;
    const VyResult closed = VyArchiveManager::Instance().CloseArchive(archive_);
    archive_ = nullptr;
    CheckCommitted(closed);
}

void ArchiveSession::BeginBatch() {
    archive_->BeginBatchSave();
    // Without its batch file the library would keep changes in memory only.
    if (!archive_->IsBatchRunning())
        throw CommandFailure(displayName_ + ": cannot be written (no working file can be made beside it)");
}

void ArchiveSession::FinishBatch() { CheckCommitted(archive_->FinishBatchSave()); }

VyArchiveDataHeader* ArchiveSession::Find(const std::string& objectPath) {
    std::string path = ToLibraryPath(objectPath);
    if (path.empty()) return nullptr;
    VyArchiveDataHeader* entry = archive_->FindFile(path.c_str(), true);
    if (entry != nullptr && entry->IsPlaceholder()) return nullptr;
    return entry;
}

std::vector<EntryInfo> ArchiveSession::Entries() {
    std::vector<EntryInfo> list;
    list.reserve(archive_->GetNumEntries());
    LibraryPaths paths(*archive_);
    for (auto it = archive_->BeginIterator(); it != archive_->EndIterator(); ++it) {
        VyArchiveDataHeader* entry = *it;
        if (entry->IsPlaceholder()) continue;
        EntryInfo info;
        info.libraryPath = paths.Of(*entry);
        info.path = info.libraryPath;
        std::replace(info.path.begin(), info.path.end(), '\\', '/');
        info.index = archive_->IndexOf(entry);
        info.directory = entry->IsDirectory();
        info.flags = entry->flags;
        info.storedSize = entry->storedSize;
        info.decodedSize = entry->decodedSize;
        info.writeTime = entry->writeTime;
        info.mode = archive_->GetAttributes(entry);
        list.push_back(std::move(info));
    }
    // Sorted as listed: a directory right before what it holds. The listed
    // paths are laid out once, one after another, and compared there.
    std::string listed;
    std::vector<std::size_t> starts(list.size() + 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        starts[i] = listed.size();
        listed += list[i].path;
        if (list[i].directory) listed += '/';
    }
    starts[list.size()] = listed.size();
    auto listedPath = [&](std::size_t i) {
        return std::string_view(listed).substr(starts[i], starts[i + 1] - starts[i]);
    };
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int compared = listedPath(a).compare(listedPath(b));
        return compared != 0 ? compared < 0 : a < b;
    });
    std::vector<EntryInfo> sorted;
    sorted.reserve(list.size());
    for (std::size_t index : order) sorted.push_back(std::move(list[index]));
    return sorted;
}

}  // namespace vyarc

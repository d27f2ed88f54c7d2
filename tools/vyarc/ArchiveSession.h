#pragma once
// An open archive for the length of one command, and a snapshot of its
// entries with their full paths. Entry pointers of the library go stale at
// every rewrite, so commands keep paths and table indices and look entries
// up again after a change.
#include <VyFileEngine/VyArchive.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vyarc {

struct EntryInfo {
    std::string path;         // '/'-separated, directories without a trailing '/'
    std::string libraryPath;  // as the library spells it (backslashes)
    std::uint32_t index = 0;  // table index, valid until the next rewrite
    bool directory = false;
    std::uint16_t flags = 0;
    std::uint32_t storedSize = 0;
    std::uint32_t decodedSize = 0;
    VyFileDate writeTime{};
    std::uint16_t mode = 0;  // Unix type and permission bits, 0 when none were recorded
};

class ArchiveSession {
public:
    enum class Missing { Refuse, Create };
    // A writing session holds the archive's writer lock from before it reads
    // the directory until it closes, so another writer waits instead of
    // losing its change or ours. Readers take no lock.
    enum class Access { Read, Write };

    // Opens `path`. With Missing::Refuse a missing file, or one that does not
    // start like an archive, is refused before the library sees it (the
    // library would otherwise create or replace it).
    ArchiveSession(const std::string& path, Missing missing, Access access = Access::Read);
    ~ArchiveSession();
    ArchiveSession(const ArchiveSession&) = delete;
    ArchiveSession& operator=(const ArchiveSession&) = delete;

    VyArchive& Archive() { return *archive_; }
    const std::string& Name() const { return displayName_; }

    // Every entry except the placeholder root, sorted by path.
    std::vector<EntryInfo> Entries();
    // The entry of a user's object path ('/' or '\' separated), or null.
    VyArchiveDataHeader* Find(const std::string& objectPath);
    VyArchiveDataHeader* EntryAt(std::uint32_t index) { return archive_->GetTree() + index; }

    // Closes early, committing a running batch; throws CommandFailure naming
    // the archive when that cannot be written. The destructor closes too but
    // cannot report: commands that change the archive call Close.
    void Close();

    // Turns the result of a commit into the command's outcome: a change that
    // lost a race with another program is repeated, any other failure ends
    // the command.
    void CheckCommitted(VyResult result);

    // Starts a batch; throws CommandFailure naming the archive when the batch
    // file cannot be made (the archive's place is not writable).
    void BeginBatch();
    // Commits the batch; throws CommandFailure naming the archive on failure.
    void FinishBatch();

private:
    void WaitForWriterLock();

    std::string displayName_;
    std::string libraryName_;
    VyArchive* archive_ = nullptr;
};

// '/'-separated object path to the library's spelling.
std::string ToLibraryPath(const std::string& objectPath);
// Entries equal to `objectPath` or below it (when it names a directory).
std::vector<EntryInfo> SelectEntries(const std::vector<EntryInfo>& entries, const std::string& objectPath);
// The path as listed: directories end in '/'.
std::string DisplayPath(const EntryInfo& entry);
// "plain", "huffman", "lzj", each with "+encrypted" when encrypted; "dir".
std::string FormatName(const EntryInfo& entry);

}  // namespace vyarc

#pragma once
// Unix file types and permission bits in archives: what create and add
// record for each path (symbolic links kept as links), and how extract
// restores them: permission bits of files and directories, links created as
// links once every file is written and only when they stay inside the target
// directory (unless asked otherwise).
#include "ArchiveSession.h"
#include "CommandLine.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace vyarc {

// The archive's mode (type and permission bits) of a path's status.
std::uint16_t ModeFromStatus(const std::filesystem::file_status& status);
// "FIFO", "socket", "device" and so on, for messages about skipped files.
std::string SpecialFileKind(const std::filesystem::file_status& status);
// Modification time of a link itself, not of what it leads to.
std::filesystem::file_time_type LinkModificationTime(const std::filesystem::path& link);

bool IsLinkMode(std::uint16_t mode);
// "-rwxr-xr-x", "drwxr-x---", "lrwxrwxrwx"; "-" when no mode was recorded.
std::string ModeText(std::uint16_t mode);

// Stores `mode` with the object at `libraryPath` (after its write; kept in
// memory until the batch ends). Throws CommandFailure naming `shown`.
void RecordAttributes(VyArchive& archive, const std::string& libraryPath, std::uint16_t mode, const std::string& shown);

// The part of extraction that waits until all files are written.
class ExtractionFinish {
public:
    ExtractionFinish(std::filesystem::path target, const Options& options, const std::vector<EntryInfo>& selected);

    // Permission bits for an extracted file: the recorded ones less the
    // umask, and less set-user-id and set-group-id unless --preserve-setid;
    // -1 when the object has none recorded (the file keeps what it was
    // created with).
    int FilePermissions(const EntryInfo& entry) const;

    // A directory entry: made at the end when it is empty in the archive
    // (others come with their first file), and given its permission bits.
    void NoteDirectory(const EntryInfo& entry, std::vector<std::string> components);
    // A link entry and its target text, created at the end.
    void NoteLink(const EntryInfo& entry, std::vector<std::string> components, std::string target);

    // Creates the links and the empty directories, then sets the directories'
    // permission bits, deepest first. Reports each failure; false if any.
    bool Finish(std::unordered_set<std::string>& verifiedDirectories);

private:
    struct Pending {
        EntryInfo entry;
        std::vector<std::string> components;
        std::string target;
    };
    void CreateLink(const Pending& link, std::unordered_set<std::string>& verifiedDirectories);
    bool LeavesTarget(const Pending& link) const;

    std::filesystem::path target_;
    bool force_;
    bool preserveSetid_;
    bool allowOutsideLinks_;
    unsigned umask_;
    std::unordered_set<std::string> holdsSomething_;  // '/'-joined paths of directories with entries below
    std::unordered_set<std::string> linkPaths_;       // '/'-joined paths of the links being extracted
    std::vector<Pending> directories_;
    std::vector<Pending> links_;
};

}  // namespace vyarc

// list, extract, cat and test: reading archives without changing them.
#include "ArchiveSession.h"
#include "NativeNames.h"
#include "Commands.h"
#include "ExtractPath.h"
#include "ExtractWriter.h"
#include "FileIo.h"
#include "FileTimes.h"
#include "MessageBoxHandler.h"
#include "ObjectReader.h"
#include "PasswordSource.h"
#include "ProgressBar.h"
#include "ShownName.h"
#include "ToolErrors.h"
#include "UnixAttributes.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

namespace vyarc {
namespace {

// Prints a header, one row per entry and a totals row. Directories show "-" for both sizes and are
// left out of the totals. The totals are kept in 64-bit counters so a sum over many entries does
// not wrap.
void PrintLongListing(const std::vector<EntryInfo>& entries) {
    std::printf("%12s %12s  %-17s %-19s  %-10s  %s\n", "Length", "Stored", "Format", "Written", "Mode", "Name");
    std::printf("%12s %12s  %-17s %-19s  %-10s  %s\n", "------------", "------------", "-----------------",
                "-------------------", "----------", "----");
    std::uint64_t decoded = 0;
    std::uint64_t stored = 0;
    std::uint64_t files = 0;
    for (const EntryInfo& entry : entries) {
        std::string written = FormatFileDate(entry.writeTime);
        if (entry.directory) {
            std::printf("%12s %12s  %-17s %-19s  %-10s  %s\n", "-", "-", "dir", written.c_str(),
                        ModeText(entry.mode).c_str(), ShownName(DisplayPath(entry)).c_str());
            continue;
        }
        // Files are named by entry.path, without the trailing slash that DisplayPath gives
        // directories.
        std::printf("%12u %12u  %-17s %-19s  %-10s  %s\n", entry.decodedSize, entry.storedSize,
                    FormatName(entry).c_str(), written.c_str(), ModeText(entry.mode).c_str(),
                    ShownName(entry.path).c_str());
        decoded += entry.decodedSize;
        stored += entry.storedSize;
        ++files;
    }
    std::printf("%12s %12s  %-17s %-19s  %-10s  %s\n", "------------", "------------", "", "", "", "----");
    std::printf("%12llu %12llu  %-17s %-19s  %-10s  %llu files\n", static_cast<unsigned long long>(decoded),
                static_cast<unsigned long long>(stored), "", "", "", static_cast<unsigned long long>(files));
}

// Entries named by the operands (all when there are none); reports names
// that match nothing.
std::vector<EntryInfo> SelectOperands(std::vector<EntryInfo> all, const std::vector<std::string>& operands,
                                      bool& allFound) {
    // Matches are appended per operand and never merged. An entry named twice, for example as "d"
    // and as "d/f", is selected once per match.
    allFound = true;
    // With no operands every entry is selected and allFound stays true.
    if (operands.empty()) return all;
    std::vector<EntryInfo> selected;
    for (const std::string& operand : operands) {
        std::vector<EntryInfo> matches = SelectEntries(all, operand);
        if (matches.empty()) {
            ReportError(operand + ": not in the archive");
            allFound = false;
        }
        selected.insert(selected.end(), matches.begin(), matches.end());
    }
    return selected;
}

// The byte total for the progress bar. Directories add nothing.
std::uint64_t TotalDecoded(const std::vector<EntryInfo>& entries) {
    std::uint64_t total = 0;
    for (const EntryInfo& entry : entries) total += entry.directory ? 0 : entry.decodedSize;
    return total;
}

// Keeps only the entries whose encrypted flag is clear. RunTest uses this when no password can be
// had.
std::vector<EntryInfo> WithoutEncrypted(const std::vector<EntryInfo>& entries) {
    std::vector<EntryInfo> plain;
    for (const EntryInfo& entry : entries)
        if ((entry.flags & VyFormatEncrypted) == 0) plain.push_back(entry);
    return plain;
}

// Progress counts objects (files and links), as create does: not directories.
std::uint64_t CountObjects(const std::vector<EntryInfo>& entries) {
    std::uint64_t count = 0;
    for (const EntryInfo& entry : entries) count += entry.directory ? 0 : 1;
    return count;
}

// Whether no file of `entries` has the name of another file or of a
// directory above another entry (only a crafted archive has such names).
bool FileNamesApart(const std::vector<EntryInfo>& entries) {
    // The first pass collects every ancestor prefix of every path. For "a/b/c" it inserts "a" and
    // "a/b". An entry whose parent equals the previous entry's parent would insert the same
    // prefixes again, so it is skipped. The views point into the paths of `entries`, which outlive
    // the set.
    std::unordered_set<std::string_view> directories;
    std::string_view lastParent;
    for (const EntryInfo& entry : entries) {
        const std::size_t end = entry.path.rfind('/');
        const std::string_view parent =
            end == std::string::npos ? std::string_view() : std::string_view(entry.path).substr(0, end);
        if (parent == lastParent) continue;
        for (std::size_t cut = entry.path.find('/'); cut != std::string::npos; cut = entry.path.find('/', cut + 1))
            directories.insert(std::string_view(entry.path).substr(0, cut));
        lastParent = parent;
    }
    const EntryInfo* previous = nullptr;
    for (const EntryInfo& entry : entries) {
        if (!entry.directory && !IsLinkMode(entry.mode)) {
            // A plain file whose path is also some entry's ancestor directory, such as a file
            // "a/b" beside an entry "a/b/c".
            if (directories.count(entry.path) != 0) return false;
            // equal paths are listed next to each other
            if (previous != nullptr && !previous->directory && previous->path == entry.path) return false;
        }
        // Directories also become `previous`, but the check above ignores a directory followed by
        // a file of the same path.
        previous = &entry;
    }
    return true;
}

// What extracting an entry needs written, if anything: directories and links
// are noted for the end. Throws CommandFailure.
std::optional<FileToWrite> PrepareOne(ObjectPrefetcher& reader, const EntryInfo& entry, ExtractionFinish& finish) {
    // The path is checked before anything else. A refused path throws before any content is read
    // or any directory is noted.
    ObjectPathCheck check = CheckObjectPath(entry.libraryPath);
    if (!check.safe) throw CommandFailure(entry.path + ": refused (" + check.reason + ")");
    if (entry.directory) {
        // Directories carry no content. They are only recorded for ExtractionFinish.
        finish.NoteDirectory(entry, std::move(check.components));
        return std::nullopt;
    }
    // read before any directory is made for it: an object that cannot be
    // read (a wrong password) leaves no empty directories behind
    ObjectContent content = reader.Take(entry);
    if (IsLinkMode(entry.mode)) {
        // A link's content is its target, taken byte for byte as a string.
        finish.NoteLink(entry, std::move(check.components),
                        std::string(static_cast<const char*>(content.Data()), content.size));
        return std::nullopt;
    }
    FileToWrite file;
    file.components = std::move(check.components);
    file.content = std::move(content);
    // An invalid stored date leaves the file untimed, so no modification time is set from it.
    file.timed = IsValidFileDate(entry.writeTime);
    if (file.timed) file.modified = FromFileDate(entry.writeTime);
    file.permissions = finish.FilePermissions(entry);
    return file;
}

}  // namespace

// Prints entries in the order Entries returns them, so a directory comes right before what it
// holds.
int RunList(CommandContext& context) {
    ArchiveSession session(context.options.operands[0], ArchiveSession::Missing::Refuse);
    std::vector<EntryInfo> entries = session.Entries();
    if (context.options.longListing) {
        PrintLongListing(entries);
    } else {
        for (const EntryInfo& entry : entries) std::printf("%s\n", ShownName(DisplayPath(entry)).c_str());
    }
    std::fflush(stdout);
    return ExitOk;
}

int RunExtract(CommandContext& context) {
    const Options& options = context.options;
    ArchiveSession session(options.operands[0], ArchiveSession::Missing::Refuse);
    std::vector<std::string> wanted(options.operands.begin() + 1, options.operands.end());
    bool allFound = true;
    std::vector<EntryInfo> entries = SelectOperands(session.Entries(), wanted, allFound);

    // The target defaults to the current directory. A create_directories failure is ignored, and
    // the is_directory test alone decides whether the target can be used.
    fs::path target = options.directory ? NativePath(*options.directory) : fs::current_path();
    std::error_code error;
    fs::create_directories(target, error);
    if (!fs::is_directory(target, error)) throw CommandFailure(target.string() + ": cannot use as target directory");

    // Starts false if any operand matched nothing, so extraction goes on but the exit code still
    // reports it.
    bool complete = allFound;
    // Shared by the writer and by finish.Finish, so both draw on the same set of directories.
    std::unordered_set<std::string> verifiedDirectories;
    ExtractionFinish finish(target, options, entries);
    {
        ProgressBar progress("extracting", CountObjects(entries), TotalDecoded(entries), options.quiet);
        ObjectPrefetcher reader(session, entries, context.passwords, WorkerThreads(options));
        // outcomes come back in entry order, from the writer
        ExtractWriter writer(
            target, options.force, verifiedDirectories, WorkerThreads(options) > 1,
            [&] { return FileNamesApart(entries); },
            [&](const EntryInfo& entry, std::exception_ptr failure) {
                // Only CommandFailure is reported and counted here. Any other exception escapes
                // the callback.
                try {
                    if (failure) std::rethrow_exception(failure);
                } catch (const CommandFailure& reported) {
                    progress.Clear();
                    ReportError(reported.what());
                    complete = false;
                }
                // Directories advance neither the object count nor the byte count, matching
                // CountObjects and TotalDecoded.
                progress.Advance(entry.directory ? 0 : 1, entry.directory ? 0 : entry.decodedSize);
            });
        // Each entry goes to the writer exactly once, either through Write or through Settled, so
        // outcomes can be reported in entry order.
        for (const EntryInfo& entry : entries) {
            try {
                std::optional<FileToWrite> file = PrepareOne(reader, entry, finish);
                if (file) {
                    writer.Write(entry, std::move(*file));
                    continue;
                }
                writer.Settled(entry, nullptr);
            } catch (const CommandFailure&) {
                writer.Settled(entry, std::current_exception());
            }
        }
        // Waits for every outstanding write and outcome before the block closes.
        writer.Finish();
    }
    // finish.Finish is called first, so directories and links are handled even after an earlier
    // failure.
    complete = finish.Finish(verifiedDirectories) && complete;
    return complete ? ExitOk : ExitFailure;
}

// Only the first match is written. Matches keep the sorted order, so an operand naming a directory
// matches that directory first and is refused.
int RunCat(CommandContext& context) {
    ArchiveSession session(context.options.operands[0], ArchiveSession::Missing::Refuse);
    const std::string& object = context.options.operands[1];
    std::vector<EntryInfo> entries = session.Entries();
    std::vector<EntryInfo> matches = SelectEntries(entries, object);
    if (matches.empty()) throw CommandFailure(object + ": not in the archive");
    const EntryInfo& entry = matches.front();
    if (entry.directory) throw CommandFailure(object + ": is a directory");
    ObjectContent content = ReadObject(session, entry, context.passwords);
    // Writes the decoded bytes to "-" through WriteWholeFile.
    WriteWholeFile("-", content.Data(), content.size, true);
    return ExitOk;
}

int RunTest(CommandContext& context) {
    const Options& options = context.options;
    ArchiveSession session(options.operands[0], ArchiveSession::Missing::Refuse);
    std::vector<EntryInfo> entries = session.Entries();
    std::uint64_t damaged = 0;
    std::uint64_t files = 0;
    // Without any source of a password, encrypted objects cannot be checked;
    // they are counted and named as such, not as damaged.
    const bool canDecrypt = context.passwords.Available();
    std::uint64_t locked = 0;
    ProgressBar progress("testing", CountObjects(entries), TotalDecoded(entries), options.quiet);
    // The filtered list is built only when no password is available. Otherwise it stays empty and
    // unused.
    const std::vector<EntryInfo> plain = canDecrypt ? std::vector<EntryInfo>() : WithoutEncrypted(entries);
    // The prefetcher gets exactly the entries it will be asked for: all of them, or only the
    // unencrypted ones when nothing can be decrypted.
    ObjectPrefetcher reader(session, canDecrypt ? entries : plain, context.passwords, WorkerThreads(options));
    for (const EntryInfo& entry : entries) {
        if (!entry.directory) {
            ++files;
            // Empty objects are read even when flagged encrypted, because they are stored without
            // coding or encryption. Only non-empty encrypted ones count as locked.
            if (!canDecrypt && (entry.flags & VyFormatEncrypted) != 0 && entry.decodedSize != 0) {
                ++locked;
                // The `continue` skips the Advance at the bottom of the loop, so a locked object
                // is counted once.
                progress.Advance(1, entry.decodedSize);
                continue;
            }
            try {
                // The decoded content is discarded. Reading it is the check, and a failure throws
                // CommandFailure.
                reader.Take(entry);
                if (!options.quiet) {
                    progress.Clear();
                    std::printf("%s: OK\n", ShownName(entry.path).c_str());
                }
            } catch (const CommandFailure& failure) {
                progress.Clear();
                // Flushing stdout first keeps the "OK" lines and the error messages in the order
                // they happened.
                std::fflush(stdout);
                ReportError(failure.what());
                ++damaged;
            }
        }
        progress.Advance(entry.directory ? 0 : 1, entry.directory ? 0 : entry.decodedSize);
    }
    // Any damaged or locked object makes the run fail. Each kind gets its own summary line, with
    // the count measured against all non-directory objects.
    if (damaged == 0 && locked == 0) {
        std::printf("No errors in %s (%llu objects).\n", ShownName(session.Name()).c_str(),
                    static_cast<unsigned long long>(files));
        return ExitOk;
    }
    if (damaged != 0)
        std::printf("%llu of %llu objects in %s are damaged or unreadable.\n", static_cast<unsigned long long>(damaged),
                    static_cast<unsigned long long>(files), ShownName(session.Name()).c_str());
    if (locked != 0)
        std::printf(
            "%llu of %llu objects in %s are encrypted and were not checked: a password is needed "
            "(--password-file FILE or VYARC_PASSWORD).\n",
            static_cast<unsigned long long>(locked), static_cast<unsigned long long>(files),
            ShownName(session.Name()).c_str());
    return ExitFailure;
}

}  // namespace vyarc

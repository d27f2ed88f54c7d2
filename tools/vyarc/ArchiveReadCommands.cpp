// list, extract, cat and test: reading archives without changing them.
#include "ArchiveSession.h"
#include "Commands.h"
#include "ExtractPath.h"
#include "FileIo.h"
#include "FileTimes.h"
#include "MessageBoxHandler.h"
#include "ObjectReader.h"
#include "PasswordSource.h"
#include "ProgressBar.h"
#include "ShownName.h"
#include "ToolErrors.h"
#include "UnixAttributes.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vyarc {
namespace {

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
std::vector<EntryInfo> SelectOperands(const std::vector<EntryInfo>& all, const std::vector<std::string>& operands,
                                      bool& allFound) {
    allFound = true;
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

std::uint64_t TotalDecoded(const std::vector<EntryInfo>& entries) {
    std::uint64_t total = 0;
    for (const EntryInfo& entry : entries) total += entry.directory ? 0 : entry.decodedSize;
    return total;
}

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

#if !defined(_WIN32)
using FileDirectory = ParentDirectory;
#else
using FileDirectory = std::filesystem::path;
#endif

void ExtractOne(ObjectPrefetcher& reader, const EntryInfo& entry, FileDirectory& directory,
                std::unordered_set<std::string>& verifiedDirectories, ExtractionFinish& finish,
                CommandContext& context) {
    ObjectPathCheck check = CheckObjectPath(entry.libraryPath);
    if (!check.safe) throw CommandFailure(entry.path + ": refused (" + check.reason + ")");
    if (entry.directory) {
        finish.NoteDirectory(entry, std::move(check.components));
        return;
    }
    // read before any directory is made for it: an object that cannot be
    // read (a wrong password) leaves no empty directories behind
    ObjectContent content = reader.Take(entry);
    if (IsLinkMode(entry.mode)) {
        finish.NoteLink(entry, std::move(check.components),
                        std::string(static_cast<const char*>(content.Data()), content.size));
        return;
    }
    fs::file_time_type modified{};
    const bool timed = IsValidFileDate(entry.writeTime);
    if (timed) modified = FromFileDate(entry.writeTime);
#if !defined(_WIN32)
    directory.Enter(check.components, verifiedDirectories);
    const std::string& name = check.components.back();
    auto shown = [&] { return (directory.Shown() / fs::path(name)).string(); };
    // only --force looks at what is there: otherwise the exclusive creation
    // refuses whatever took the name
    if (context.options.force) {
        struct stat info {};
        if (fstatat(directory.Descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(info.st_mode)) throw CommandFailure(shown() + ": is a directory");
            // --force replaces an existing file or link by a new file: its
            // name is removed first, so nothing is ever written through a
            // link, hard links to files outside the target included.
            if (unlinkat(directory.Descriptor(), name.c_str(), 0) != 0 && errno != ENOENT)
                throw CommandFailure(shown() + ": cannot replace (" + SystemReason(errno) + ")");
        }
    }
    // The file is always created exclusively: whatever took the name
    // meanwhile makes the open fail, with nothing between check and creation.
    WriteFileAt(directory.Descriptor(), name, shown, content.Data(), content.size, timed ? &modified : nullptr,
                finish.FilePermissions(entry));
#else
    std::vector<std::string> parents(check.components.begin(), check.components.end() - 1);
    CreateDirectoriesBelow(directory, parents, verifiedDirectories);
    fs::path file = directory;
    for (const std::string& component : check.components) file /= fs::path(component);
    std::error_code error;
    const fs::file_status status = context.options.force ? fs::symlink_status(file, error) : fs::file_status{};
    if (context.options.force && fs::is_directory(status)) throw CommandFailure(file.string() + ": is a directory");
    if (context.options.force && fs::exists(status) && !fs::remove(file, error) && error)
        throw CommandFailure(file.string() + ": cannot replace (" + error.message() + ")");
    WriteFileInPlace(file, content.Data(), content.size, timed ? &modified : nullptr, finish.FilePermissions(entry));
#endif
}

}  // namespace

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

    fs::path target = options.directory ? fs::path(*options.directory) : fs::current_path();
    std::error_code error;
    fs::create_directories(target, error);
    if (!fs::is_directory(target, error)) throw CommandFailure(target.string() + ": cannot use as target directory");

    bool complete = allFound;
    std::unordered_set<std::string> verifiedDirectories;
    ExtractionFinish finish(target, options, entries);
    {
        FileDirectory directory(target);
        ProgressBar progress("extracting", CountObjects(entries), TotalDecoded(entries), options.quiet);
        ObjectPrefetcher reader(session, entries, context.passwords, WorkerThreads(options));
        for (const EntryInfo& entry : entries) {
            try {
                ExtractOne(reader, entry, directory, verifiedDirectories, finish, context);
            } catch (const CommandFailure& failure) {
                progress.Clear();
                ReportError(failure.what());
                complete = false;
            }
            progress.Advance(entry.directory ? 0 : 1, entry.directory ? 0 : entry.decodedSize);
        }
    }
    complete = finish.Finish(verifiedDirectories) && complete;
    return complete ? ExitOk : ExitFailure;
}

int RunCat(CommandContext& context) {
    ArchiveSession session(context.options.operands[0], ArchiveSession::Missing::Refuse);
    const std::string& object = context.options.operands[1];
    std::vector<EntryInfo> entries = session.Entries();
    std::vector<EntryInfo> matches = SelectEntries(entries, object);
    if (matches.empty()) throw CommandFailure(object + ": not in the archive");
    const EntryInfo& entry = matches.front();
    if (entry.directory) throw CommandFailure(object + ": is a directory");
    ObjectContent content = ReadObject(session, entry, context.passwords);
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
    ObjectPrefetcher reader(session, canDecrypt ? entries : WithoutEncrypted(entries), context.passwords,
                            WorkerThreads(options));
    for (const EntryInfo& entry : entries) {
        if (!entry.directory) {
            ++files;
            if (!canDecrypt && (entry.flags & VyFormatEncrypted) != 0 && entry.decodedSize != 0) {
                ++locked;
                progress.Advance(1, entry.decodedSize);
                continue;
            }
            try {
                reader.Take(entry);
                if (!options.quiet) {
                    progress.Clear();
                    std::printf("%s: OK\n", ShownName(entry.path).c_str());
                }
            } catch (const CommandFailure& failure) {
                progress.Clear();
                std::fflush(stdout);
                ReportError(failure.what());
                ++damaged;
            }
        }
        progress.Advance(entry.directory ? 0 : 1, entry.directory ? 0 : entry.decodedSize);
    }
    if (damaged == 0 && locked == 0) {
        std::printf("No errors in %s (%llu objects).\n", ShownName(session.Name()).c_str(),
                    static_cast<unsigned long long>(files));
        return ExitOk;
    }
    if (damaged != 0)
        std::printf("%llu of %llu objects in %s are damaged or unreadable.\n", static_cast<unsigned long long>(damaged),
                    static_cast<unsigned long long>(files), ShownName(session.Name()).c_str());
    if (locked != 0)
        std::printf("%llu of %llu objects in %s are encrypted and were not checked: a password is needed "
                    "(--password-file FILE or VYARC_PASSWORD).\n",
                    static_cast<unsigned long long>(locked), static_cast<unsigned long long>(files),
                    ShownName(session.Name()).c_str());
    return ExitFailure;
}

}  // namespace vyarc

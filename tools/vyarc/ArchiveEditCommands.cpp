// delete, rename and reformat: changing entries of an existing archive.
#include "ArchiveSession.h"
#include "Commands.h"
#include "MessageBoxHandler.h"
#include "ObjectReader.h"
#include "PasswordSource.h"
#include "ProgressBar.h"
#include "ToolErrors.h"
#include "OrderedPipeline.h"
#include "WorkAhead.h"

#include <unordered_set>

#include <VyFileEngine/VyArchive.h>

#include <algorithm>

namespace vyarc {
namespace {

unsigned short CoderBits(CoderChoice coder) {
    switch (coder) {
        case CoderChoice::Huffman:
            return VyFormatHuffman;
        case CoderChoice::Lzj:
            return VyFormatLZJ;
        default:
            return 0;
    }
}

// The parent directories of `path` must not be files: a file cannot hold
// other objects.
void CheckParentsAreDirectories(ArchiveSession& session, const std::string& path) {
    std::string libraryPath = ToLibraryPath(path);
    for (std::size_t cut = libraryPath.find('\\'); cut != std::string::npos; cut = libraryPath.find('\\', cut + 1)) {
        VyArchiveDataHeader* parent = session.Find(libraryPath.substr(0, cut));
        if (parent == nullptr) return;
        if (!parent->IsDirectory()) {
            std::string shown = libraryPath.substr(0, cut);
            std::replace(shown.begin(), shown.end(), '\\', '/');
            throw CommandFailure(path + ": '" + shown + "' is a file, not a directory");
        }
    }
}

// What a reformat needs besides the stored bytes: the new format and the
// password that encrypts it (null: stored in the clear).
struct ReformatItem {
    StoredItem stored;
    unsigned short format = 0;
    const char* newPassword = nullptr;
};

ReformatItem PrepareReformat(ArchiveSession& session, const EntryInfo& entry, CommandContext& context) {
    const Options& options = context.options;
    ReformatItem item;
    item.stored = ReadStoredItem(session, entry, context.passwords);
    const bool wasEncrypted = (entry.flags & VyFormatEncrypted) != 0;
    const bool encrypt = options.encrypt || (wasEncrypted && !options.decrypt);
    if (encrypt)
        item.newPassword =
            wasEncrypted ? item.stored.password->c_str() : context.passwords.ForWriting(entry.path).c_str();
    item.format = static_cast<unsigned short>(CoderBits(options.coder) | (encrypt ? VyFormatEncrypted : 0));
    return item;
}

// Decoding checks the checksum first, so a wrong password is caught before
// wrong data could be stored in the new format.
CodedObject Recode(ReformatItem& item) {
    ObjectContent content = DecodeChecked(item.stored);
    CodedObject coded;
    if (VyFE_CodeObject(content.Data(), content.size, item.format, item.newPassword, &coded.object) != VyResultOk)
        throw CommandFailure(item.stored.entry.path + ": could not be coded (out of memory?)");
    return coded;
}

}  // namespace

int RunDelete(CommandContext& context) {
    ArchiveSession session(context.options.operands[0], ArchiveSession::Missing::Refuse, ArchiveSession::Access::Write);
    bool complete = true;
    for (auto object = context.options.operands.begin() + 1; object != context.options.operands.end(); ++object) {
        if (session.Find(*object) == nullptr) {
            ReportError(*object + ": not in the archive");
            complete = false;
            continue;
        }
        // Each deletion rewrites the archive; the library takes no batch of them.
        const VyResult result = session.Archive().DeleteFile(ToLibraryPath(*object).c_str());
        if (result == VyResultConflict) session.CheckCommitted(result);
        if (result != VyResultOk) {
            ReportError(*object + ": could not be deleted from " + session.Name());
            complete = false;
        }
    }
    session.Close();
    return complete ? ExitOk : ExitFailure;
}

int RunRename(CommandContext& context) {
    const std::string& oldName = context.options.operands[1];
    const std::string& newName = context.options.operands[2];
    ArchiveSession session(context.options.operands[0], ArchiveSession::Missing::Refuse, ArchiveSession::Access::Write);
    VyArchiveDataHeader* entry = session.Find(oldName);
    if (entry == nullptr) throw CommandFailure(oldName + ": not in the archive");
    if (ToLibraryPath(newName).empty()) throw CommandFailure("the new name is empty");
    if (ToLibraryPath(newName).size() > 255) throw CommandFailure(newName + ": longer than 255 bytes");
    if (session.Find(newName) != nullptr) throw CommandFailure(newName + ": already in the archive");
    std::string oldPath = ToLibraryPath(oldName);
    std::string newPath = ToLibraryPath(newName);
    CheckParentsAreDirectories(session, newName);
    if (newPath.compare(0, oldPath.size() + 1, oldPath + "\\") == 0)
        throw CommandFailure(newName + ": cannot move a directory into itself");
    VyFileDate writeTime = entry->writeTime;

    // A rename changes the table in memory only; a batch makes the closing
    // rewrite store it.
    VyArchive& archive = session.Archive();
    session.BeginBatch();
    VyResult result = archive.RenameFile(session.Find(oldName), newPath.c_str());
    if (result == VyResultOk) {
        // The new entry starts without a time: keep the object's own.
        if (VyArchiveDataHeader* moved = session.Find(newName)) archive.SetWriteTime(moved, writeTime);
    }
    session.FinishBatch();
    session.Close();
    if (result == VyResultAlready) throw CommandFailure(newName + ": already in the archive");
    if (result != VyResultOk) throw CommandFailure(oldName + ": could not be renamed");
    return ExitOk;
}

int RunReformat(CommandContext& context) {
    const Options& options = context.options;
    ArchiveSession session(options.operands[0], ArchiveSession::Missing::Refuse, ArchiveSession::Access::Write);
    std::vector<EntryInfo> all = session.Entries();
    std::vector<EntryInfo> files;
    std::unordered_set<std::uint32_t> chosen;  // an object named twice is reformatted once
    bool complete = true;
    for (auto object = options.operands.begin() + 1; object != options.operands.end(); ++object) {
        std::vector<EntryInfo> matches = SelectEntries(all, *object);
        if (matches.empty()) {
            ReportError(*object + ": not in the archive");
            complete = false;
        }
        // Empty objects are stored without coding or encryption whatever the
        // format asks; there is nothing to reformat.
        for (EntryInfo& match : matches)
            if (!match.directory && match.decodedSize > 0 && chosen.insert(match.index).second)
                files.push_back(std::move(match));
    }
    // Objects are decoded and coded anew on the worker threads and entered
    // in one batch, in list order: one rewrite for all of them, and the same
    // archive bytes whatever the number of threads.
    ProgressBar progress("reformatting", files.size(), 0, options.quiet);
    const unsigned threads = WorkerThreads(options);
    OrderedPipeline<ReformatItem, CodedObject> recoder(threads, Recode);
    WorkAhead ahead(threads);
    std::size_t submitted = 0;
    session.BeginBatch();
    for (const EntryInfo& entry : files) {
        for (; submitted < files.size() && ahead.Allows(recoder.InFlight(), files[submitted].decodedSize);
             ++submitted) {
            ahead.Add(files[submitted].decodedSize);
            try {
                recoder.Submit(PrepareReformat(session, files[submitted], context),
                               WorkAhead::Small(files[submitted].decodedSize));
            } catch (...) {
                recoder.SubmitFailure(std::current_exception());
            }
        }
        ahead.Remove(entry.decodedSize);
        try {
            CodedObject coded = recoder.Take();
            const VyResult result = session.Archive().WriteStoredFile(entry.libraryPath.c_str(), &coded.object, true);
            if (result == VyResultConflict) session.CheckCommitted(result);
            if (result != VyResultOk)
                throw CommandFailure(entry.path + ": could not be reformatted in " + session.Name());
        } catch (const CommandFailure& failure) {
            progress.Clear();
            ReportError(failure.what());
            complete = false;
        }
        progress.Advance(1, 0);
    }
    session.FinishBatch();
    session.Close();
    return complete ? ExitOk : ExitFailure;
}

}  // namespace vyarc

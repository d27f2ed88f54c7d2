// create and add: files and directories into an archive in one batch, so the
// archive file is rewritten once however many objects are written.
#include "ArchiveSession.h"
#include "NativeNames.h"
#include "CodedObject.h"
#include "Commands.h"
#include "FileIo.h"
#include "FileTimes.h"
#include "InputTree.h"
#include "OrderedPipeline.h"
#include "PasswordSource.h"
#include "ProgressBar.h"
#include "ToolErrors.h"
#include "UnixAttributes.h"
#include "WorkAhead.h"

#include <VyFileEngine/VyArchive.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace vyarc {
namespace {

// Object offsets are 32-bit, so an archive ends below 4 GiB.
constexpr std::uint64_t kMaxArchiveBytes = 0xFFFFFFFFull;

unsigned short StoreFormat(const Options& options) {
    unsigned short format = 0;
    switch (options.coder) {
        case CoderChoice::Plain:
            break;
        case CoderChoice::Huffman:
            format = VyFormatHuffman;
            break;
        default:
            format = VyFormatLZJ;
            break;
    }
    if (options.encrypt) format |= VyFormatEncrypted;
    return format;
}

// FNV-1a of the name: a fixed pseudo-random order. Objects are entered into
// the archive's search trees in this order so that the trees stay shallow
// while the batch grows (sorted insertion would make each level a list).
std::uint64_t ScatterKey(const std::string& name) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : name) hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

// Each key is computed once, not at every comparison.
void ScatterOrder(std::vector<InputItem>& items) {
    std::vector<std::pair<std::uint64_t, std::size_t>> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) order[i] = {ScatterKey(items[i].objectName), i};
    std::sort(order.begin(), order.end());
    std::vector<InputItem> sorted;
    sorted.reserve(items.size());
    for (const auto& [key, index] : order) sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
}

void StoreDirectory(VyArchive& archive, const InputItem& item) {
    std::string path = ToLibraryPath(item.objectName) + "\\";
    VyArchiveDataHeader* entry = archive.FindFile(path.c_str(), false);
    if (entry == nullptr || !entry->IsDirectory())
        throw CommandFailure(item.source.string() + ": '" + item.objectName +
                             "' cannot be a directory in the archive (a file has that name)");
    RecordAttributes(archive, ToLibraryPath(item.objectName), item.mode, item.source.string());
}

// A store the library refused after the tool's own checks passed: the batch
// file could not take the data. Nothing later can be stored either.
struct ArchiveWriteFailure : CommandFailure {
    using CommandFailure::CommandFailure;
};

// An input file read and coded (and encrypted), ready to be entered into
// the archive. Made on any thread: nothing here touches the archive.
CodedObject CodeFile(const InputItem& item, unsigned short format, const char* password) {
    CodedObject coded;
    if (item.directory) return coded;
    // a link is stored as its target text
    Bytes data =
        item.link ? Bytes(item.linkTarget.begin(), item.linkTarget.end()) : ReadKnownFile(item.source, item.size);
    // The library refuses a null buffer even for an empty object.
    static const unsigned char emptyContent = 0;
    const void* content = data.empty() ? &emptyContent : data.data();
    if (VyFE_CodeObject(content, static_cast<unsigned>(data.size()), format, password, &coded.object) != VyResultOk)
        throw CommandFailure(item.source.string() + ": could not be coded (out of memory?)");
    return coded;
}

void EnterFile(VyArchive& archive, const InputItem& item, CodedObject& coded) {
    std::string path = ToLibraryPath(item.objectName);
    // The entry is made first so that it can take the file's own time; the
    // write then keeps it.
    VyArchiveDataHeader* entry = archive.FindFile(path.c_str(), false);
    if (entry == nullptr || entry->IsDirectory())
        throw CommandFailure(item.source.string() + ": '" + item.objectName +
                             "' cannot be a file in the archive (a directory or file is in the way)");
    archive.SetWriteTime(entry, ToFileDate(item.modified));
    if (archive.WriteStoredFile(path.c_str(), &coded.object, true) != VyResultOk)
        throw ArchiveWriteFailure(item.source.string() + ": could not be stored");
    RecordAttributes(archive, path, item.mode, item.source.string());
}

// Writes every item in one batch; returns false when some were left out.
// Files are read and coded on the worker threads, ahead of the archive,
// which takes them in one fixed order: the archive's bytes do not depend on
// the number of threads.
bool StoreAll(ArchiveSession& session, InputTree& inputs, const Options& options, const char* password) {
    bool complete = true;
    for (const std::string& message : inputs.skipped) ReportError(message);
    if (!inputs.skipped.empty()) complete = false;
    for (const std::string& message : inputs.notices) ReportError(message);

    ScatterOrder(inputs.items);
    const unsigned short format = StoreFormat(options);
    VyArchive& archive = session.Archive();
    ProgressBar progress("storing", inputs.objects, inputs.totalBytes, options.quiet);
    const std::vector<InputItem>& items = inputs.items;
    const unsigned threads = WorkerThreads(options);
    OrderedPipeline<std::size_t, CodedObject> coder(
        threads, [&](std::size_t& i) { return CodeFile(items[i], format, password); });
    WorkAhead ahead(threads);
    std::size_t submitted = 0;
    session.BeginBatch();
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (; submitted < items.size() && ahead.Allows(coder.InFlight(), items[submitted].size); ++submitted) {
            ahead.Add(items[submitted].size);
            coder.Submit(submitted, items[submitted].directory || WorkAhead::Small(items[submitted].size));
        }
        const InputItem& item = items[i];
        ahead.Remove(item.size);
        try {
            CodedObject coded = coder.Take();
            if (item.directory)
                StoreDirectory(archive, item);
            else
                EnterFile(archive, item, coded);
        } catch (const ArchiveWriteFailure& failure) {
            progress.Clear();
            throw CommandFailure(session.Name() + ": could not be written (" + failure.what() + ")");
        } catch (const CommandFailure& failure) {
            progress.Clear();
            ReportError(failure.what());
            complete = false;
        }
        progress.Advance(item.directory ? 0 : 1, item.size);
    }
    session.FinishBatch();
    return complete;
}

void CheckArchiveLimit(const std::string& archive, std::uint64_t existing, std::uint64_t adding) {
    if (existing + adding >= kMaxArchiveBytes)
        throw CommandFailure(archive + ": would grow beyond 4 GiB, the most an archive can hold");
}

const char* WritePassword(CommandContext& context, const std::string& archive) {
    if (!context.options.encrypt) return nullptr;
    return context.passwords.ForWriting(archive).c_str();
}

// The file a replacement must take the place of: where a symbolic link
// leads, or the name itself.
std::string ReplacedFile(const std::string& name) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(NativePath(name), error))) return name;
    fs::path resolved = fs::weakly_canonical(NativePath(name), error);
    return error ? name : resolved.string();
}

void KeepPermissions(const std::string& replaced, const std::string& replacement) {
    std::error_code error;
    fs::file_status status = fs::status(NativePath(replaced), error);
    if (!error && fs::is_regular_file(status))
        fs::permissions(NativePath(replacement), status.permissions(), fs::perm_options::replace, error);
}

void RemoveIfPresent(const std::string& path) {
    std::error_code error;
    fs::remove(NativePath(path), error);
}

}  // namespace

int RunCreate(CommandContext& context) {
    const Options& options = context.options;
    const std::string& archiveName = options.operands[0];
    std::error_code error;
    if (fs::exists(fs::symlink_status(NativePath(archiveName), error)) && !options.force)
        throw CommandFailure(archiveName + ": already exists (use --force to replace it)");
    std::vector<std::string> paths(options.operands.begin() + 1, options.operands.end());
    InputTree inputs = CollectInputs(paths, std::nullopt, options.dereference);
    CheckArchiveLimit(archiveName, 0, inputs.totalBytes);
    const char* password = WritePassword(context, archiveName);

    // Built beside the target and renamed at the end: a failed run leaves an
    // existing archive as it was. A link named like the archive stays a link
    // to the new archive, which keeps the replaced one's permission bits.
    const std::string target = ReplacedFile(archiveName);
    std::string partial = target + ".vyarc-new";
    CheckWorkFileFree(partial);
    bool complete = false;
    try {
        ArchiveSession session(partial, ArchiveSession::Missing::Create, ArchiveSession::Access::Write);
        complete = StoreAll(session, inputs, options, password);
        session.Close();
    } catch (...) {
        RemoveIfPresent(partial);
        throw;
    }
    KeepPermissions(target, partial);
    fs::rename(NativePath(partial), NativePath(target), error);
    if (error) {
        RemoveIfPresent(partial);
        throw CommandFailure(archiveName + ": cannot replace (" + error.message() + ")");
    }
    return complete ? ExitOk : ExitFailure;
}

int RunAdd(CommandContext& context) {
    const Options& options = context.options;
    const std::string& archiveName = options.operands[0];
    std::vector<std::string> paths(options.operands.begin() + 1, options.operands.end());
    InputTree inputs = CollectInputs(paths, options.storeAs, options.dereference);
    std::error_code error;
    std::uint64_t existing =
        fs::exists(NativePath(archiveName), error) ? fs::file_size(NativePath(archiveName), error) : 0;
    CheckArchiveLimit(archiveName, error ? 0 : existing, inputs.totalBytes);
    const char* password = WritePassword(context, archiveName);
    ArchiveSession session(archiveName, ArchiveSession::Missing::Create, ArchiveSession::Access::Write);
    bool complete = StoreAll(session, inputs, options, password);
    session.Close();
    return complete ? ExitOk : ExitFailure;
}

}  // namespace vyarc

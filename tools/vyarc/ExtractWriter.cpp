#include "ExtractWriter.h"
#include "NativeNames.h"

#include "ExtractPath.h"
#include "FileIo.h"
#include "ToolErrors.h"

#include <cerrno>
#include <system_error>
#include <utility>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vyarc {
namespace {

// A batch goes to the writer at this many files or bytes, whichever comes
// first: one hand-over costs about as much as writing a tiny file, and
// batches keep it to one per many files.
constexpr std::size_t kBatchFiles = 64;
constexpr std::uint64_t kBatchBytes = 1u << 20;
// Batches handed over and not yet reported back; the caller waits beyond.
constexpr std::size_t kBatchesInFlight = 4;

}  // namespace

#if !defined(_WIN32)
struct ExtractWriter::Directory {
    explicit Directory(const fs::path& target) : parent(target) {}
    ParentDirectory parent;
};
#else
struct ExtractWriter::Directory {
    explicit Directory(const fs::path&) {}
};
#endif

ExtractWriter::ExtractWriter(fs::path target, bool force, std::unordered_set<std::string>& verified, bool ownThread,
                             std::function<bool()> apart, Report report)
    : target_(std::move(target)),
      force_(force),
      verified_(verified),
      apart_(std::move(apart)),
      report_(std::move(report)),
      directory_(new Directory(target_)),
      filling_(ownThread ? new Batch : nullptr) {}

ExtractWriter::~ExtractWriter() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ExtractWriter::WriteOne(Item& item, Directory& directoryOfThread) {
    try {
        FileToWrite& file = item.file;
        const fs::file_time_type* modified = file.timed ? &file.modified : nullptr;
#if !defined(_WIN32)
        ParentDirectory& directory = directoryOfThread.parent;
        {
            std::lock_guard<std::mutex> hold(verifiedLock_);
            directory.Enter(file.components, verified_);
        }
        const std::string& name = file.components.back();
        auto shown = [&] { return (directory.Shown() / NativePath(name)).string(); };
        // only --force looks at what is there: otherwise the exclusive
        // creation refuses whatever took the name
        if (force_) {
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
        // meanwhile makes the open fail, with nothing between check and
        // creation.
        WriteFileAt(directory.Descriptor(), name, shown, file.content.Data(), file.content.size, modified,
                    file.permissions);
#else
        (void)directoryOfThread;
        std::vector<std::string> parents(file.components.begin(), file.components.end() - 1);
        {
            std::lock_guard<std::mutex> hold(verifiedLock_);
            CreateDirectoriesBelow(target_, parents, verified_);
        }
        fs::path path = target_;
        for (const std::string& component : file.components) path /= NativePath(component);
        std::error_code error;
        const fs::file_status status = force_ ? fs::symlink_status(path, error) : fs::file_status{};
        if (force_ && fs::is_directory(status)) throw CommandFailure(path.string() + ": is a directory");
        if (force_ && fs::exists(status) && !fs::remove(path, error) && error)
            throw CommandFailure(path.string() + ": cannot replace (" + error.message() + ")");
        WriteFileInPlace(path, file.content.Data(), file.content.size, modified, file.permissions);
#endif
    } catch (...) {
        item.failure = std::current_exception();
    }
}

void ExtractWriter::Write(const EntryInfo& entry, FileToWrite file) {
    Item item;
    item.entry = &entry;
    item.file = std::move(file);
    item.write = true;
    Add(std::move(item));
}

void ExtractWriter::Settled(const EntryInfo& entry, std::exception_ptr failure) {
    Item item;
    item.entry = &entry;
    item.failure = std::move(failure);
    Add(std::move(item));
}

void ExtractWriter::Add(Item item) {
    if (filling_ == nullptr) {
        // one thread: written and reported at once
        if (item.write) WriteOne(item, *directory_);
        report_(*item.entry, item.failure);
        return;
    }
    filling_->bytes += item.file.content.size;
    filling_->items.push_back(std::move(item));
    if (filling_->items.size() >= kBatchFiles || filling_->bytes >= kBatchBytes) Hand(false);
}

void ExtractWriter::ReportBatch(Batch& batch) {
    for (Item& item : batch.items) report_(*item.entry, item.failure);
}

// Hands the filling batch to the writer and reports the batches it has
// written, in order; waits while too many are in flight, or with `all` until
// every one is done.
void ExtractWriter::Hand(bool all) {
    std::unique_ptr<Batch> batch = std::move(filling_);
    filling_ = std::make_unique<Batch>();
    if (!thread_.joinable() && all) {
        // everything fitted in one batch: not worth a thread
        for (Item& item : batch->items)
            if (item.write) WriteOne(item, *directory_);
        ReportBatch(*batch);
        return;
    }
    // With two batches waiting for the writer, the caller writes this one
    // itself rather than wait.
    bool behind = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        behind = queued_.size() - next_ >= 2;
    }
    if (behind && MayWriteAlongside()) {
        batch->taken = true;
        if (callerDirectory_ == nullptr) callerDirectory_.reset(new Directory(target_));
        for (Item& item : batch->items)
            if (item.write) WriteOne(item, *callerDirectory_);
        batch->done = true;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Serve(); });
    {
        std::lock_guard<std::mutex> hold(lock_);
        queued_.push_back(std::move(batch));
    }
    wake_.notify_one();
    const std::size_t limit = all ? 0 : kBatchesInFlight;
    for (;;) {
        std::unique_ptr<Batch> front;
        {
            std::unique_lock<std::mutex> hold(lock_);
            written_.wait(hold, [&] { return queued_.size() <= limit || queued_.front()->done; });
            if (queued_.empty() || !queued_.front()->done) return;
            front = std::move(queued_.front());
            queued_.pop_front();
            if (next_ > 0) --next_;  // else one the caller wrote, not yet passed by the writer
        }
        ReportBatch(*front);
    }
}

bool ExtractWriter::MayWriteAlongside() {
    if (alongside_ < 0) alongside_ = apart_ && apart_() ? 1 : 0;
    return alongside_ == 1;
}

void ExtractWriter::Finish() {
    if (filling_ != nullptr) Hand(true);
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ExtractWriter::Serve() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        wake_.wait(hold, [this] { return stopping_ || next_ < queued_.size(); });
        if (stopping_) return;  // what is still queued is dropped
        Batch& batch = *queued_[next_++];
        if (batch.taken) continue;
        batch.taken = true;
        hold.unlock();
        for (Item& item : batch.items)
            if (item.write) WriteOne(item, *directory_);
        hold.lock();
        batch.done = true;
        written_.notify_one();
    }
}

}  // namespace vyarc

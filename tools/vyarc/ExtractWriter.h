#pragma once
// Writing extracted files in archive order, on a thread of its own when the
// command may use several: creating, writing and closing many small files is
// mostly system time, which then runs beside the reading and decoding of the
// next objects. When the writer falls behind, the caller writes a batch
// itself instead of waiting, provided no two files can compete for a name
// (see `apart`). Outcomes come back in the order the entries were handed in,
// so messages and progress read as if everything ran on one thread.
#include "ArchiveSession.h"
#include "ObjectReader.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace vyarc {

// One file to write below the target directory.
struct FileToWrite {
    std::vector<std::string> components;  // as CheckObjectPath gave them
    ObjectContent content;
    bool timed = false;
    std::filesystem::file_time_type modified{};
    int permissions = -1;  // as ExtractionFinish::FilePermissions gives them
};

class ExtractWriter {
public:
    // An entry's outcome: its failure, or null when it went well.
    using Report = std::function<void(const EntryInfo& entry, std::exception_ptr failure)>;

    // Makes the directories of the files as CreateDirectoriesBelow does,
    // adding them to `verified`, which only the writer touches until Finish
    // returns. Files are written on a thread of their own when `ownThread`.
    // `apart` tells (asked once, when the writer first falls behind) whether
    // no file's name is that of another file or of a directory above one:
    // only then may two batches be written at the same time, since the
    // outcome can then not depend on which comes first.
    ExtractWriter(std::filesystem::path target, bool force, std::unordered_set<std::string>& verified, bool ownThread,
                  std::function<bool()> apart, Report report);
    // Stops without writing what is still queued (after a failure that ends
    // the command).
    ~ExtractWriter();
    ExtractWriter(const ExtractWriter&) = delete;
    ExtractWriter& operator=(const ExtractWriter&) = delete;

    // Queues a file of `entry` (which must stay in place until its outcome
    // is reported).
    void Write(const EntryInfo& entry, FileToWrite file);
    // Queues an outcome known already: a failure met before writing, or an
    // entry without a file to write (null).
    void Settled(const EntryInfo& entry, std::exception_ptr failure);
    // Writes everything queued and reports the rest.
    void Finish();

private:
    struct Item {
        const EntryInfo* entry = nullptr;
        FileToWrite file;
        bool write = false;
        std::exception_ptr failure;
    };
    struct Batch {
        std::vector<Item> items;
        std::uint64_t bytes = 0;
        bool taken = false;  // by the writer, or written by the caller itself
        bool done = false;
    };
    struct Directory;

    void WriteOne(Item& item, Directory& directory);
    void Add(Item item);
    void Hand(bool all);
    bool MayWriteAlongside();
    void ReportBatch(Batch& batch);
    void Serve();

    std::filesystem::path target_;
    bool force_;
    std::unordered_set<std::string>& verified_;
    std::function<bool()> apart_;
    int alongside_ = -1;  // what apart_ said: -1 not asked yet
    Report report_;
    std::unique_ptr<Directory> directory_;        // the writer's
    std::unique_ptr<Directory> callerDirectory_;  // the caller's, when it writes a batch itself
    std::mutex verifiedLock_;                     // verified_ while both write

    std::unique_ptr<Batch> filling_;
    std::mutex lock_;
    std::condition_variable wake_;               // the writer: work or stop
    std::condition_variable written_;            // the caller: a batch is done
    std::deque<std::unique_ptr<Batch>> queued_;  // handed over, in order
    std::size_t next_ = 0;                       // first of queued_ the writer has not taken
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vyarc

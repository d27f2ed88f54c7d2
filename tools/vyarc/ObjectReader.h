#pragma once
// Reading one object's decoded content with its checksum checked, and
// telling apart the ways it can fail: a missing password, a wrong password,
// damaged data, an object too large to hold in memory.
#include "ArchiveSession.h"
#include "CodedObject.h"

#include <memory>
#include <string>
#include <vector>

namespace vyarc {

class PasswordSource;

struct LibraryFree {
    void operator()(void* block) const;
};

struct ObjectContent {
    std::unique_ptr<void, LibraryFree> block;
    std::uint32_t size = 0;
    const void* Data() const { return block.get(); }
};

// Reads the object at `entry.index`. Throws CommandFailure naming the
// object; the content is never returned when its checksum does not match.
ObjectContent ReadObject(ArchiveSession& session, const EntryInfo& entry, PasswordSource& passwords);

// An object's stored bytes taken from the archive (on its thread), with what
// decoding them needs and what to check them against.
struct StoredItem {
    CodedObject stored;
    EntryInfo entry;
    const std::string* password = nullptr;
};
StoredItem ReadStoredItem(ArchiveSession& session, const EntryInfo& entry, PasswordSource& passwords);
// Decodes and checks on any thread: the content, or CommandFailure as
// ReadObject throws it.
ObjectContent DecodeChecked(StoredItem& item);

// Reads the objects of a list in its order, decoding and checking them on
// worker threads ahead of the caller; the stored bytes are read from the
// archive on the caller's thread. Take gives what ReadObject would, with
// the same failures. Entries the caller skips are passed over; an entry out
// of order is read directly. `entries` must stay as they are while the
// prefetcher is in use.
class ObjectPrefetcher {
public:
    ObjectPrefetcher(ArchiveSession& session, const std::vector<EntryInfo>& entries, PasswordSource& passwords,
                     unsigned threads);
    ~ObjectPrefetcher();
    ObjectPrefetcher(const ObjectPrefetcher&) = delete;
    ObjectPrefetcher& operator=(const ObjectPrefetcher&) = delete;

    ObjectContent Take(const EntryInfo& entry);

private:
    struct Pending;
    void SubmitAhead();

    ArchiveSession& session_;
    std::vector<const EntryInfo*> entries_;  // files only, in reading order
    PasswordSource& passwords_;
    std::unique_ptr<Pending> pending_;
    std::size_t submitted_ = 0;
    std::size_t taken_ = 0;
};

}  // namespace vyarc

#include "ObjectReader.h"

#include "FileIo.h"
#include "PasswordSource.h"
#include "ToolErrors.h"
#include "CodedObject.h"
#include "OrderedPipeline.h"
#include "WorkAhead.h"

#include <VyFileEngine/VyHash.h>

#include <VyFileEngine/VyResult.h>

namespace vyarc {

void LibraryFree::operator()(void* block) const { _VyFE_Free(block); }

namespace {

std::string DamagedMessage(const EntryInfo& entry, bool encrypted) {
    if (encrypted) return entry.path + ": damaged, or the password is wrong (checksum mismatch)";
    return entry.path + ": damaged (checksum mismatch)";
}

}  // namespace

// One object on this thread: the same steps the prefetcher spreads over its
// workers, so both report alike.
ObjectContent ReadObject(ArchiveSession& session, const EntryInfo& entry, PasswordSource& passwords) {
    if (entry.directory) throw CommandFailure(entry.path + ": is a directory");
    StoredItem item = ReadStoredItem(session, entry, passwords);
    return DecodeChecked(item);
}

}  // namespace vyarc

namespace vyarc {
namespace {}  // namespace

StoredItem ReadStoredItem(ArchiveSession& session, const EntryInfo& entry, PasswordSource& passwords) {
    CheckObjectSize(entry.path, entry.decodedSize);
    CheckObjectSize(entry.path, entry.storedSize);
    StoredItem item;
    item.entry = entry;
    if (entry.flags & VyFormatEncrypted) item.password = &passwords.ForReading(entry.path + " (encrypted)");
    if (entry.decodedSize != 0 &&
        session.Archive().GetStoredData(session.EntryAt(entry.index), &item.stored.object) != VyResultOk)
        throw CommandFailure(DamagedMessage(entry, false));
    return item;
}

ObjectContent DecodeChecked(StoredItem& item) {
    const EntryInfo& entry = item.entry;
    const bool encrypted = (entry.flags & VyFormatEncrypted) != 0;
    ObjectContent content;
    if (entry.decodedSize == 0) {
        if (entry.storedSize != 0) throw CommandFailure(DamagedMessage(entry, false));
        return content;
    }
    const std::uint64_t checksum = item.stored.object.checksum;
    void* block = VyFE_DecodeObject(&item.stored.object, item.password ? item.password->c_str() : nullptr);
    content.block.reset(block);
    content.size = entry.decodedSize;
    if (block == nullptr || VyFE_CreateHash64(block, static_cast<int>(entry.decodedSize)) != checksum) {
        content.block.reset();
        throw CommandFailure(DamagedMessage(entry, encrypted));
    }
    return content;
}

struct ObjectPrefetcher::Pending {
    Pending(unsigned threads) : ahead(threads), pipeline(threads, DecodeChecked) {}
    WorkAhead ahead;
    OrderedPipeline<StoredItem, ObjectContent> pipeline;
};

ObjectPrefetcher::ObjectPrefetcher(ArchiveSession& session, const std::vector<EntryInfo>& entries,
                                   PasswordSource& passwords, unsigned threads)
    : session_(session), passwords_(passwords), pending_(new Pending(threads)) {
    entries_.reserve(entries.size());
    for (const EntryInfo& entry : entries)
        if (!entry.directory) entries_.push_back(&entry);
}

ObjectPrefetcher::~ObjectPrefetcher() = default;

// The stored bytes of the next entries are read here, on the archive's
// thread, as far ahead as the workers may run. Small objects are decoded
// right here as they are submitted: at the start, a long run of them would
// only delay the first result, so they may run ahead by kSmallAhead more
// than have been taken.
void ObjectPrefetcher::SubmitAhead() {
    constexpr std::size_t kSmallAhead = 16;
    while (submitted_ < entries_.size() &&
           pending_->ahead.Allows(pending_->pipeline.InFlight(), entries_[submitted_]->storedSize)) {
        const EntryInfo& entry = *entries_[submitted_];
        if (WorkAhead::Small(entry.decodedSize) && submitted_ - taken_ >= kSmallAhead + taken_) break;
        ++submitted_;
        pending_->ahead.Add(entry.storedSize);
        try {
            pending_->pipeline.Submit(ReadStoredItem(session_, entry, passwords_), WorkAhead::Small(entry.decodedSize));
        } catch (...) {
            pending_->pipeline.SubmitFailure(std::current_exception());
        }
    }
}

ObjectContent ObjectPrefetcher::Take(const EntryInfo& entry) {
    // entries the caller passed over are dropped, in order
    std::size_t at = taken_;
    while (at < entries_.size() && entries_[at]->index != entry.index) ++at;
    if (at == entries_.size()) return ReadObject(session_, entry, passwords_);
    // each result is taken exactly once, in order, whether it is used, passed
    // over or fails
    while (taken_ < at) {
        SubmitAhead();
        pending_->ahead.Remove(entries_[taken_++]->storedSize);
        try {
            pending_->pipeline.Take();
        } catch (const CommandFailure&) {
        }
    }
    SubmitAhead();
    pending_->ahead.Remove(entries_[taken_++]->storedSize);
    ObjectContent content = pending_->pipeline.Take();
    SubmitAhead();
    return content;
}

}  // namespace vyarc

#pragma once
// Reading one object's decoded content with its checksum checked, and
// telling apart the ways it can fail: a missing password, a wrong password,
// damaged data, an object too large to hold in memory.
#include "ArchiveSession.h"

#include <memory>
#include <string>

namespace vyarc {

class MessageBoxGuard;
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
ObjectContent ReadObject(ArchiveSession& session, const EntryInfo& entry, PasswordSource& passwords,
                         MessageBoxGuard& messageBoxes);

}  // namespace vyarc

#pragma once
// How far the worker threads may run ahead of the thread that writes their
// results: far enough that the other workers keep going while one codes a
// large object (up to 512 items per thread), and never more than a bounded
// amount of content in memory (always at least one item, however large).
#include <cstddef>
#include <cstdint>

namespace vyarc {

class WorkAhead {
public:
    // Content below this is coded or decoded faster than it is handed to a
    // worker thread and back.
    static constexpr std::uint64_t kWorthAThread = 2048;
    static bool Small(std::uint64_t bytes) { return bytes < kWorthAThread; }

    explicit WorkAhead(unsigned threads) : maxItems_(512 * static_cast<std::size_t>(threads) + 16) {}

    bool Allows(std::size_t inFlight, std::uint64_t nextBytes) const {
        if (inFlight == 0) return true;
        return inFlight < maxItems_ && bytes_ + nextBytes <= kMaxBytes;
    }
    void Add(std::uint64_t bytes) { bytes_ += bytes; }
    void Remove(std::uint64_t bytes) { bytes_ -= bytes; }

private:
    static constexpr std::uint64_t kMaxBytes = 256ull << 20;
    std::size_t maxItems_;
    std::uint64_t bytes_ = 0;
};

}  // namespace vyarc

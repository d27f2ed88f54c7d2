/*
 * Builds the expected output of the three block compressors by the most direct means, for
 * comparison with the library. Huffman and LZJ share one path: symbol counts feed BuildTree, and
 * WriteTree stores the tree most significant bit first right after the header. Codes then turns
 * tree paths into bit codes, and LsbWriter emits the data least significant bit first, giving up
 * once completed bytes exceed the input size. LZJ first runs a greedy parse over a 4095-position
 * window and may narrow and split its length fields. ArithCompress is a separate range coder with
 * an optional count table.
 */
#include "ReferenceCoders.h"

#include <cstring>

namespace reference {
namespace {

// A leaf has no children (first = -1) and carries its symbol; count 0 marks a node as absent or
// already merged.
struct Node {
    uint32_t count = 0;
    int first = -1;
    int second = -1;
    int symbol = 0;
};

struct Tree {
    std::vector<Node> nodes;
    int root = -1;
};

// Each round scans from the first live node for two picks, m1 and m2, and merges them into a new
// node appended after the existing nodes, with m2 as first child. The scan's exact tie rules fix
// the codes the library must reproduce. For counts a = 2, b = 1, c = 1, the scan picks m1 = c and
// m2 = b, giving parent (b, c). Next it picks m1 = a and m2 = that parent of count 2, so b = 00, c
// = 01 and a = 1.
Tree BuildTree(const std::vector<uint32_t>& counts) {
    Tree t;
    for (size_t s = 0; s < counts.size(); ++s) t.nodes.push_back({counts[s], -1, -1, static_cast<int>(s)});
    for (;;) {
        int n = static_cast<int>(t.nodes.size());
        int a = -1;
        for (int i = 0; i < n; ++i)
            if (t.nodes[i].count != 0) {
                a = i;
                break;
            }
        // No live node is left: the tree stays empty with root -1.
        if (a < 0) return t;
        // The first live node is the last node, so it is the only one left.
        if (a + 1 == n) {
            t.root = a;
            return t;
        }
        int m1 = a, m2 = a + 1;
        for (int i = a + 2; i < n; ++i) {
            uint32_t ci = t.nodes[i].count;
            if (ci == 0) continue;
            if (ci >= t.nodes[m1].count) {
                if (t.nodes[m2].count == 0 || ci < t.nodes[m2].count) m2 = i;
            } else {
                if (t.nodes[m2].count == 0 || t.nodes[m2].count > t.nodes[m1].count) m2 = m1;
                m1 = i;
            }
        }
        // A scan that found no second live node ends with m1 as the root.
        if (t.nodes[m2].count == 0) {
            t.root = m1;
            return t;
        }
        Node parent{t.nodes[m1].count + t.nodes[m2].count, m2, m1, 0};
        // Zeroed counts take the children out of later scans.
        t.nodes[m1].count = 0;
        t.nodes[m2].count = 0;
        t.nodes.push_back(parent);
    }
}

// Writes single bits into out from byte start on, highest bit of each byte first, and grows out
// with zeros as needed.
struct MsbWriter {
    Bytes& out;
    size_t start;
    size_t bits = 0;
    void Bit(int b) {
        size_t byte = start + bits / 8;
        if (out.size() <= byte) out.resize(byte + 1, 0);
        if (b) out[byte] |= static_cast<uint8_t>(0x80 >> (bits % 8));
        ++bits;
    }
    void Bits(unsigned v, int n) {
        for (int i = n - 1; i >= 0; --i) Bit((v >> i) & 1);
    }
};

// Preorder: an inner node is 1 (11 in LZJ style), a literal leaf is 0 followed by its 8 bits, and
// the LZJ reference leaf 256 is 10, which the doubled inner marker keeps distinct.
void WriteTree(const Tree& t, int node, bool lzjStyle, MsbWriter& w) {
    const Node& n = t.nodes[node];
    if (n.first < 0) {
        if (n.symbol == 256) {
            w.Bit(1);
            w.Bit(0);
            return;
        }
        w.Bit(0);
        w.Bits(static_cast<unsigned>(n.symbol), 8);
        return;
    }
    w.Bit(1);
    if (lzjStyle) w.Bit(1);
    WriteTree(t, n.first, lzjStyle, w);
    WriteTree(t, n.second, lzjStyle, w);
}

// The first child appends 0 and the second appends 1; each leaf stores the path that leads to it.
void Codes(const Tree& t, int node, std::vector<bool>& path, std::vector<std::vector<bool>>& codes) {
    const Node& n = t.nodes[node];
    if (n.first < 0) {
        codes[n.symbol] = path;
        return;
    }
    path.push_back(false);
    Codes(t, n.first, path, codes);
    path.back() = true;
    Codes(t, n.second, path, codes);
    path.pop_back();
}

// Data bits, least significant bit first, with the running size of
// completed bytes that the give-up test watches.
struct LsbWriter {
    Bytes& out;
    // running starts at the data offset, so it counts header and tree bytes too; each completed
    // byte adds one.
    size_t running;
    int used = 0;
    uint8_t current = 0;
    void Bit(bool b) {
        if (b) current |= static_cast<uint8_t>(1u << used);
        if (++used == 8) {
            out.push_back(current);
            current = 0;
            used = 0;
            ++running;
        }
    }
    void Code(const std::vector<bool>& code) {
        for (bool b : code) Bit(b);
    }
    void Field(uint32_t v, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) Bit((v >> i) & 1);
    }
    // A partial last byte is written with its unused high bits zero.
    void Finish() {
        if (used) {
            out.push_back(current);
            ++running;
        }
    }
};

uint32_t Distinct(const std::vector<uint32_t>& counts) {
    uint32_t d = 0;
    for (uint32_t c : counts) d += c != 0;
    return d;
}

}  // namespace

std::optional<Bytes> HuffmanCompress(const Bytes& input) {
    std::vector<uint32_t> counts(256, 0);
    for (uint8_t b : input) ++counts[b];
    // Fewer than two distinct bytes would give a one-leaf tree with an empty code, so the input is
    // returned unchanged.
    if (Distinct(counts) < 2) return std::nullopt;
    Tree t = BuildTree(counts);
    Bytes out = {0x2A, 2, 0};
    MsbWriter tw{out, 3};
    WriteTree(t, t.root, false, tw);
    // The tree starts at byte 3, and data starts at 3 + bits / 8 + 1: right after the tree's last
    // byte, unless the tree fills whole bytes, in which case one zero byte lies between.
    size_t dataStart = tw.bits / 8 + 4;
    out.resize(dataStart, 0);
    std::vector<std::vector<bool>> codes(256);
    std::vector<bool> path;
    Codes(t, t.root, path, codes);
    LsbWriter w{out, dataStart};
    for (uint8_t b : input) {
        w.Code(codes[b]);
        // Gives up as soon as completed bytes, header and tree included, exceed the input size.
        if (w.running > input.size()) return std::nullopt;
    }
    w.Finish();
    // Byte 2 receives the total size as a byte.
    out[2] = static_cast<uint8_t>(out.size());
    return out;
}

std::optional<Bytes> LZJCompress(const Bytes& input) {
    const uint32_t n = static_cast<uint32_t>(input.size());
    // Chains of earlier positions per byte value, oldest first, in a pool of
    // 4095 entries; from position 4095 on, the entry of position - 4095 is
    // unlinked from the front of its chain and reused.
    struct Entry {
        uint32_t pos;
        int next;
    };
    std::vector<Entry> pool;
    int head[256], tail[256];
    std::fill(head, head + 256, -1);
    std::fill(tail, tail + 256, -1);
    // Records the pool entry of each entered position, so that the entry 4095 back can be found
    // and reused.
    std::vector<int> entryOfPos(n, -1);
    auto enter = [&](uint32_t pos) {
        int e;
        if (pos < 4095) {
            e = static_cast<int>(pool.size());
            pool.push_back({pos, -1});
        } else {
            uint32_t old = pos - 4095;
            e = entryOfPos[old];
            uint8_t ob = input[old];
            head[ob] = pool[e].next;  // the oldest entry is the chain's head
            // Emptying a chain also clears its tail, so the next entry starts a new chain.
            if (head[ob] < 0) tail[ob] = -1;
        }
        // The reused or new entry becomes the newest entry in the chain of its own byte value,
        // linked at the tail.
        pool[e] = {pos, -1};
        entryOfPos[pos] = e;
        uint8_t b = input[pos];
        if (tail[b] >= 0)
            pool[tail[b]].next = e;
        else
            head[b] = e;
        tail[b] = e;
    };

    struct Ref {
        uint32_t dist, code;
    };
    std::vector<int> refAt(n + 1, -1);
    std::vector<Ref> refs;
    std::vector<uint32_t> counts(257, 0);
    uint32_t maxDist = 0, maxCode = 0;
    uint32_t p = 0;
    while (p < n) {
        uint32_t bestLen = 0, bestQ = 0;
        // Chains run oldest first, so with >= below, an equal length from a closer position
        // replaces a farther one.
        for (int e = head[input[p]]; e >= 0; e = pool[e].next) {
            uint32_t q = pool[e].pos;
            uint32_t len = 0;
            // A differing second byte ends the candidate at length 1, which is never used.
            // Otherwise the match grows only while it stays before p, so a copy never reads bytes
            // it is itself writing.
            if (p + 1 < n && input[q + 1] != input[p + 1])
                len = 1;
            else
                while (q + len < p && p + len < n && input[q + len] == input[p + len]) ++len;
            if (len >= 3 && len >= bestLen) {
                bestLen = len;
                bestQ = q;
            }
        }
        // A match under 3 bytes makes this position a literal, which is counted and entered into
        // the window.
        if (bestLen < 3) {
            ++counts[input[p]];
            enter(p);
            ++p;
            continue;
        }
        refAt[p] = static_cast<int>(refs.size());
        // The length is stored as a code of length - 2, so a 3-byte match has code 1.
        refs.push_back({p - bestQ, bestLen - 2});
        ++counts[256];
        maxDist = std::max(maxDist, p - bestQ);
        maxCode = std::max(maxCode, bestLen - 2);
        // Every covered position enters the window, so later matches can start inside this one.
        for (uint32_t i = 0; i < bestLen; ++i) enter(p + i);
        p += bestLen;
    }
    // D is the smallest width with 2^D >= maxDist, and at least 1: maxDist 18 gives 5, and maxDist
    // 32 also gives 5, with 32 sent as field 0.
    uint32_t D = 1;
    while ((1ull << D) < maxDist) ++D;
    int L = 0;
    // L starts at the bit length of the largest code, which is 0 with no references.
    for (uint32_t c = maxCode; c; c >>= 1) ++L;
    // Narrowing drops one bit while the summed excess of codes over 2^k - 1 stays below references
    // / 8, using integer division. It stops at k = 1, so it never lowers L below 1.
    while (true) {
        int k = L - 1;
        if (k < 0) break;
        uint64_t limit = (1ull << k) - 1, sum = 0;
        for (const Ref& r : refs)
            if (r.code > limit) sum += r.code - limit;
        if (sum < refs.size() / 8) {
            L = k;
            if (k > 1) continue;
        }
        break;
    }
    if (L > 0) {
        uint32_t top = 1u << L, limit = top - 1;
        for (uint32_t pos = 0; pos < n; ++pos) {
            if (refAt[pos] < 0) continue;
            const uint32_t code = refs[refAt[pos]].code;
            const uint32_t dist = refs[refAt[pos]].dist;
            // At L = 5, code 40 keeps 31 (33 bytes) and puts code 40 - 31 - 2 = 7 at pos + 33; the
            // walk splits that remainder again if it is still too long.
            if (code > top + 1) {
                // Keep top + 1 bytes here; the rest becomes a reference of
                // its own that the walk reaches later.
                refs[refAt[pos]].code = limit;
                refAt[pos + top + 1] = static_cast<int>(refs.size());
                refs.push_back({dist, code - limit - 2});
                ++counts[256];
            } else if (code > limit) {
                for (uint32_t i = limit + 2; i < code + 2; ++i) ++counts[input[pos + i]];
                refs[refAt[pos]].code = limit;
            }
        }
    }
    Tree t = BuildTree(counts);
    int leaves = 0;
    for (uint32_t c : counts) leaves += c != 0;
    // Fewer than two leaves, which includes empty input, gives up.
    if (leaves < 2) return std::nullopt;
    // Byte 3 packs D - 1 in the high nibble and L - 1 in the low one; with no references this
    // wraps to 0xFF.
    Bytes out = {0x2A, 4, 0, static_cast<uint8_t>((D - 1) * 16 + (L - 1))};
    MsbWriter tw{out, 4};
    WriteTree(t, t.root, true, tw);
    // The tree starts one byte later than in Huffman blocks, so the data offset is bits / 8 + 5.
    size_t dataStart = tw.bits / 8 + 5;
    out.resize(dataStart, 0);
    std::vector<std::vector<bool>> codes(257);
    std::vector<bool> path;
    Codes(t, t.root, path, codes);
    LsbWriter w{out, dataStart};
    for (uint32_t pos = 0; pos < n;) {
        if (refAt[pos] >= 0) {
            const Ref& r = refs[refAt[pos]];
            w.Code(codes[256]);
            w.Field(r.code, static_cast<uint32_t>(L));
            // A distance of exactly 2^D does not fit in D bits and is sent as 0.
            w.Field(r.dist == (1u << D) ? 0 : r.dist, D);
            pos += r.code + 2;
        } else {
            w.Code(codes[input[pos]]);
            ++pos;
        }
        // The give-up test runs after each literal or reference.
        if (w.running > n) return std::nullopt;
    }
    w.Finish();
    out[2] = static_cast<uint8_t>(out.size());
    return out;
}

std::optional<Bytes> ArithCompress(const Bytes& input, const uint32_t* table) {
    const uint32_t n = static_cast<uint32_t>(input.size());
    if (n == 0) return std::nullopt;
    std::vector<uint32_t> counts(256, 0);
    Bytes out;
    if (table) {
        // With a caller's table, the counts come from that table and no count table is written
        // into the output.
        counts.assign(table, table + 256);
    } else {
        for (uint8_t b : input) ++counts[b];
        // k counts the distinct bytes, capped at 255 so that it fits in the first byte.
        uint32_t k = std::min<uint32_t>(Distinct(counts), 255);
        out.push_back(static_cast<uint8_t>(k));
        auto le32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        // Compact entries take 5 bytes each, so they are used while 5k stays under the 1024 bytes
        // of the full table, which allows up to 204 symbols.
        if (5 * k < 1024) {
            for (int s = 0; s < 256; ++s)
                if (counts[s]) {
                    out.push_back(static_cast<uint8_t>(s));
                    le32(counts[s]);
                }
        } else {
            for (int s = 0; s < 256; ++s) le32(counts[s]);
        }
    }
    std::vector<uint32_t> cum(257, 0);
    for (int s = 0; s < 256; ++s) cum[s + 1] = cum[s] + counts[s];
    uint32_t low = 0, range = 1u << 31, deferred = 0;
    uint8_t pending = 0;
    for (uint8_t s : input) {
        // The range is split into steps of r = range / n, and symbol s gets the slice that starts
        // at cum[s] * r and is counts[s] * r wide.
        uint32_t r = range / n;
        if (r * counts[s] == 0) return std::nullopt;  // the coder would only give up
        low += cum[s] * r;
        range = counts[s] * r;
        // Renormalizes while range <= 2^23; bits 23 to 30 of low form the next byte. Below 255 <<
        // 23 the pending byte is final, so it is written along with the deferred 0xFF bytes. At or
        // above 2^31 a carry arrived, so pending + 1 goes out and the deferred bytes become 0x00.
        // A byte of exactly 0xFF is held back as deferred.
        while (range <= (1u << 23)) {
            if (low < (255u << 23)) {
                out.push_back(pending);
                for (; deferred; --deferred) out.push_back(0xFF);
                pending = static_cast<uint8_t>(low >> 23);
            } else if (low >= (1u << 31)) {
                out.push_back(static_cast<uint8_t>(pending + 1));
                for (; deferred; --deferred) out.push_back(0x00);
                pending = static_cast<uint8_t>((low >> 23) & 0xFF);
            } else {
                ++deferred;
            }
            range <<= 8;
            // low keeps the 23 bits below the byte just taken, shifted up by 8, while range grows
            // by 8 bits.
            low = (low % (1u << 23)) << 8;
            // Gives up as soon as the output reaches the input size.
            if (out.size() >= n) return std::nullopt;
        }
    }
    // The final byte is low >> 23, and a value above 0xFF first carries into the pending byte. For
    // example, low = 0x80000005 gives 0x100, so pending + 1 is written and then 0x00.
    uint32_t t = low >> 23;
    if (t <= 0xFF) {
        out.push_back(pending);
        for (; deferred; --deferred) out.push_back(0xFF);
    } else {
        out.push_back(static_cast<uint8_t>(pending + 1));
        for (; deferred; --deferred) out.push_back(0x00);
    }
    out.push_back(static_cast<uint8_t>(t));
    if (out.size() >= n) return std::nullopt;  // the flush included
    return out;
}

}  // namespace reference

/*
 * Keeps shader source directives in a compressed prefix tree and rewrites sources with them.
 * Register walks the tree by common prefixes and splits a node's fragment where a new key
 * diverges. Match walks it along a source position and remembers the deepest node with a value, so
 * the longest registered directive wins. ExpandDirectives feeds a source through Match into a
 * growing buffer, and ExtractShaderName reads the "#name" line of an unexpanded source. The free
 * functions all share one static registry.
 */
#include "engine/graphics/ShaderDirectives.h"

#include "engine/core/Log.h"
#include "engine/graphics/UniformHeader.h"

#include <cstring>
#include <new>

namespace {

using Node = ShaderDirectiveRegistry::Node;

// Stops at the first difference or at the end of a; the fragment is always passed as a, so a
// fragment that ends counts as fully matched.
size_t CommonPrefixLength(const char* a, const char* b) {
    size_t i = 0;
    while (a[i] && a[i] == b[i]) ++i;
    return i;
}

// Always terminates the copy, so a fragment can be cut from the middle of a longer string.
char* CopyText(const char* text, size_t length) {
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

Node* NewNode(const char* fragment, const ShaderDirective* value) {
    Node* node = new Node;
    node->fragment = CopyText(fragment, std::strlen(fragment));
    node->value = value;
    return node;
}

// Cuts a node's fragment to its first `length` characters.
void Shorten(Node* node, size_t length) {
    char* shorter = CopyText(node->fragment, length);
    delete[] node->fragment;
    node->fragment = shorter;
}

// Children and siblings are freed before the node itself; the callback sees every node's value,
// including the null value of split points.
void FreeNodes(Node* node, ShaderDirectiveRegistry::ValueCallback callback) {
    if (!node) return;
    FreeNodes(node->child, callback);
    FreeNodes(node->next, callback);
    if (callback) callback(node->value);
    delete[] node->fragment;
    delete node;
}

}  // namespace

int ShaderDirectiveRegistry::Register(const char* directive, const ShaderDirective* replacement) {
    if (!directive || !*directive) return 0;  // an empty directive would match everywhere
    if (!root) {
        root = NewNode(directive, replacement);
        return 0;
    }
    Node* node = root;
    const char* rest = directive;
    for (;;) {
        const size_t common = CommonPrefixLength(node->fragment, rest);
        const bool keyEnds = rest[common] == '\0';
        const bool fragmentEnds = node->fragment[common] == '\0';
        // Siblings never share a first character, so a zero common prefix rules this node out and
        // the search moves right; at the end of the sibling list the key's rest becomes a new
        // sibling.
        if (common == 0) {
            if (node->next) {
                node = node->next;
                continue;
            }
            node->next = NewNode(rest, replacement);
            return 0;
        }
        // Example: with "#name" registered, registering "#na" leaves a node "#na" holding the new
        // value, with a child "me" holding the old one.
        if (keyEnds && !fragmentEnds) {
            // the node keeps the shared part and the new value; the rest of its
            // fragment moves one level down with its children and value
            Node* lower = NewNode(node->fragment + common, node->value);
            lower->child = node->child;
            Shorten(node, common);
            node->child = lower;
            node->value = replacement;
            return 0;
        }
        // Key and fragment end together, so this node is the key itself, possibly a split point
        // that had no value yet.
        if (keyEnds) {
            const int hadValue = node->value ? 1 : 0;
            node->value = replacement;
            return hadValue;
        }
        if (!fragmentEnds) {
            // split in three: the shared part, then the new key's rest followed
            // by the old fragment's rest
            Node* added = NewNode(rest + common, replacement);
            Node* former = NewNode(node->fragment + common, node->value);
            former->child = node->child;
            added->next = former;
            Shorten(node, common);
            node->child = added;
            node->value = nullptr;
            return 0;
        }
        // The whole fragment matched and the key goes on, so the walk descends with the unmatched
        // rest; that rest is never empty, so every fragment created stays non-empty.
        rest += common;
        if (node->child) {
            node = node->child;
            continue;
        }
        node->child = NewNode(rest, replacement);
        return 0;
    }
}

const ShaderDirective* ShaderDirectiveRegistry::Match(const char** position) const {
    const Node* best = nullptr;
    const char* end = *position;
    const char* cursor = *position;
    const Node* node = root;
    // Example: with "#n" and "#name" registered, the source "#names" first records "#n" and then,
    // one level down, "#name", so the position ends after "#name"; on "#nx" the child does not
    // match and "#n" is returned.
    while (node) {
        const size_t common = CommonPrefixLength(node->fragment, cursor);
        if (common == 0) {
            node = node->next;
            continue;
        }
        // Siblings differ in their first character, so no other node can match here and the walk
        // ends with the best earlier match.
        if (node->fragment[common] != '\0') break;  // fragment only partly matched
        cursor += common;
        if (node->value) {
            best = node;
            end = cursor;
        }
        // At the end of the source a deeper node would need more text.
        if (*cursor == '\0') break;
        node = node->child;
    }
    *position = end;
    return best ? best->value : nullptr;
}

void ShaderDirectiveRegistry::Destroy() {
    FreeNodes(root, valueCallback);
    root = nullptr;
}

ShaderDirectiveRegistry& ShaderDirectives() {
    // A function-local static, built on first use; its destructor frees the tree at exit.
    static ShaderDirectiveRegistry registry;
    return registry;
}

int RegisterDirective(const char* directive, const ShaderDirective* replacement) {
    return ShaderDirectives().Register(directive, replacement);
}

const ShaderDirective* MatchDirective(const char** position) { return ShaderDirectives().Match(position); }

void DestroyDirectiveRegistry() { ShaderDirectives().Destroy(); }

namespace {

// The first room of each expansion; a longer result makes the buffer grow.
constexpr size_t ExpansionStartSize = 8192;

// Output text that doubles its room whenever a copy would not fit.
class ExpansionBuffer {
public:
    bool Reserve(size_t size) {
        if (size <= capacity) return true;
        // Example: with 8192 bytes of room, asking for 20000 doubles to 16384 and then 32768; the
        // used bytes are copied into the larger block.
        size_t grown = capacity ? capacity : ExpansionStartSize;
        while (grown < size) grown *= 2;
        std::unique_ptr<char[]> larger(new (std::nothrow) char[grown]);
        if (!larger) {
            LogOutOfMemory(static_cast<int>(grown));
            return false;
        }
        if (used) std::memcpy(larger.get(), text.get(), used);
        text = std::move(larger);
        capacity = grown;
        return true;
    }
    bool Append(const char* data, size_t length) {
        // One byte more than the data is always reserved, so Finish has room for the terminator.
        if (!Reserve(used + length + 1)) return false;
        std::memcpy(text.get() + used, data, length);
        used += length;
        return true;
    }
    std::unique_ptr<char[]> Finish() {
        // Needs a buffer from an earlier Reserve, which ExpandDirectives makes first; afterwards
        // the buffer holds no text.
        text[used] = '\0';
        return std::move(text);
    }

private:
    std::unique_ptr<char[]> text;
    size_t capacity = 0;
    size_t used = 0;
};

}  // namespace

std::unique_ptr<char[]> ExpandDirectives(const char* source) {
    ExpansionBuffer output;
    if (!output.Reserve(ExpansionStartSize)) return nullptr;
    const char* at = source;
    while (*at) {
        const ShaderDirective* directive = MatchDirective(&at);
        // A match has moved at past the directive, and since every fragment is non-empty the loop
        // always advances; otherwise one source character is copied and skipped. A negative
        // replacement length copies nothing.
        bool appended = directive ? output.Append(directive->text,
                                                  directive->length > 0 ? static_cast<size_t>(directive->length) : 0)
                                  : output.Append(at++, 1);
        if (!appended) return nullptr;
    }
    return output.Finish();
}

std::unique_ptr<char[]> ExtractShaderName(const char* source) {
    static constexpr char Directive[] = "#name";
    const char* at = std::strstr(source, Directive);
    if (!at) return nullptr;
    at += sizeof Directive - 1;
    // one separator; a line break right behind "#name" ends an empty name
    if (*at && *at != '\n') ++at;
    const char* lineEnd = std::strchr(at, '\n');
    size_t length = lineEnd ? static_cast<size_t>(lineEnd - at) : std::strlen(at);
    // A name of 64 characters or more is cut to 63, leaving one byte for the terminator.
    if (length >= 64) {
        LogError(
            "[SingleShader::LoadShaderDirect] The name of a shader is to long. It will be shortened to 63 characters.");
        length = 63;
    }
    std::unique_ptr<char[]> name(new char[length + 1]);
    std::memcpy(name.get(), at, length);
    name[length] = '\0';
    return name;
}

const ShaderDirective UniformHeaderDirective = {UniformHeaderText, UniformHeaderLength};
// Replacing a directive with "//" makes the rest of its line a comment for the compiler.
const ShaderDirective NameDirective = {"//", 2};

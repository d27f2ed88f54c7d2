#pragma once
// Shader source directives: registered texts (such as "#name") that are
// replaced by their registered replacement before a source is compiled. The
// directives live in a compressed prefix tree; siblings never share their
// first character. Needs no GL context.
#include <cstdint>
#include <memory>

// Replacement text of one directive, owned by whoever registers it.
struct ShaderDirective {
    const char* text;
    int32_t length;  // characters copied, no terminator
};

class ShaderDirectiveRegistry {
public:
    using ValueCallback = void (*)(const ShaderDirective* value);

    ShaderDirectiveRegistry() = default;
    ~ShaderDirectiveRegistry() { Destroy(); }
    ShaderDirectiveRegistry(const ShaderDirectiveRegistry&) = delete;
    ShaderDirectiveRegistry& operator=(const ShaderDirectiveRegistry&) = delete;

    // 0 when the directive is new (or had no replacement yet), 1 when an
    // earlier replacement was replaced.
    int Register(const char* directive, const ShaderDirective* replacement);
    // The replacement of the longest directive starting at *position, with the
    // position moved past it; none (position unchanged) when nothing matches.
    const ShaderDirective* Match(const char** position) const;
    // Frees every node (children first, then siblings, then the node's own
    // fragment), calling the value callback with each node's value.
    void Destroy();

    struct Node {
        Node* next = nullptr;
        Node* child = nullptr;
        char* fragment = nullptr;
        const ShaderDirective* value = nullptr;
    };
    const Node* Root() const { return root; }

    ValueCallback valueCallback = nullptr;

private:
    Node* root = nullptr;
};

// The engine's one registry and the functions that work on it.
ShaderDirectiveRegistry& ShaderDirectives();
int RegisterDirective(const char* directive, const ShaderDirective* replacement);
const ShaderDirective* MatchDirective(const char** position);
void DestroyDirectiveRegistry();

// The source with every directive replaced. The output grows as needed, so
// a long source is never cut. None when memory runs out.
std::unique_ptr<char[]> ExpandDirectives(const char* source);

// The display name given by the first "#name" of a source: the text after
// "#name" and one separator up to the next line break, at most 63
// characters. None when the source has no "#name".
std::unique_ptr<char[]> ExtractShaderName(const char* source);

// The two directives that the engine registers at start-up.
extern const ShaderDirective UniformHeaderDirective;  // "#header uniforms"
extern const ShaderDirective NameDirective;           // "#name" -> "//"

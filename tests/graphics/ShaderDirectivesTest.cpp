/*
 * Tests the shader directive registry, a prefix tree whose nodes hold text fragments and
 * optionally a directive record, and the expansion built on it. Describe prints the tree's shape,
 * and Expand walks a source, copying plain characters and replacing each match with its record's
 * text. The cases pin down how insertion splits nodes and how Match advances the position. The
 * EngineDirectives fixture rebuilds the engine-wide registry with its two directives before each
 * test and destroys it afterwards. The last tests cover ExtractShaderName, including its
 * 63-character limit.
 */
#include "engine/graphics/ShaderDirectives.h"

#include "engine/graphics/UniformHeader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Expand appends exactly length bytes of text, so each length must equal its string's length.
const ShaderDirective HeaderRecord = {"<HEADER>", 8};
const ShaderDirective ShortRecord = {"<SHORT>", 7};
const ShaderDirective NameRecord = {"//", 2};
const ShaderDirective OtherNameRecord = {"/*", 2};

using Node = ShaderDirectiveRegistry::Node;

// The tree as text: every node's fragment, '=' when it has a value, its
// children in brackets, siblings separated by commas.
std::string Describe(const Node* node) {
    std::string text;
    // Siblings are walked in a loop and children by recursion, so '#[name=,header uniforms=]'
    // means one valueless root '#' with two valued children.
    for (; node; node = node->next) {
        if (!text.empty()) text += ",";
        text += node->fragment;
        if (node->value) text += "=";
        if (node->child) text += "[" + Describe(node->child) + "]";
    }
    return text;
}

std::string Expand(const ShaderDirectiveRegistry& registry, const std::string& source) {
    std::string output;
    const char* at = source.c_str();
    while (*at) {
        // Match moves at past the directive only on a hit; on a miss one character is copied and
        // the position advanced by hand, so each character is consumed once.
        if (const ShaderDirective* directive = registry.Match(&at))
            output.append(directive->text, static_cast<size_t>(directive->length));
        else
            output += *at++;
    }
    return output;
}

}  // namespace

TEST(ShaderDirectiveTree, EngineRegistrationOrderGivesASharedHashNode) {
    ShaderDirectiveRegistry registry;
    // Register returns 0 when it stores a record in a node that had none.
    EXPECT_EQ(registry.Register("#header uniforms", &HeaderRecord), 0);
    EXPECT_EQ(registry.Register("#name", &NameRecord), 0);
    // Both keys start with '#', so the second insertion splits the first key at the shared prefix,
    // and the split-off root '#' carries no record.
    EXPECT_EQ(Describe(registry.Root()), "#[name=,header uniforms=]");
    EXPECT_EQ(registry.Root()->value, nullptr);
}

TEST(ShaderDirectiveTree, RegisteringAgainReplacesTheRecord) {
    ShaderDirectiveRegistry registry;
    registry.Register("#header uniforms", &HeaderRecord);
    registry.Register("#name", &NameRecord);
    EXPECT_EQ(registry.Register("#name", &OtherNameRecord), 1);
    EXPECT_EQ(Expand(registry, "#name x"), "/* x");
    // a node that ends a directive only by splitting had no value before
    EXPECT_EQ(registry.Register("#", &ShortRecord), 0);
    EXPECT_EQ(registry.Register("#", &ShortRecord), 1);
}

TEST(ShaderDirectiveTree, SplittingCases) {
    struct Case {
        std::vector<const char*> directives;
        std::string tree;
    };
    const Case cases[] = {
        {{"#header uniforms", "#head"}, "#head=[er uniforms=]"},  // key ends inside the fragment
        {{"#head", "#header uniforms"}, "#head=[er uniforms=]"},  // fragment used up, key goes on
        {{"abc", "abd"}, "ab[d=,c=]"},                            // split in three
        {{"abc", "xyz", "xa"}, "abc=,x[a=,yz=]"},                 // sibling, then split
        {{"ab", "abc", "abd"}, "ab=[c=,d=]"},                     // child list grows as siblings
    };
    for (const Case& c : cases) {
        ShaderDirectiveRegistry registry;
        // Every key gets the same record, so only the shape is compared. In a split node the new
        // branch comes before the old remainder ('ab[d=,c=]'), while keys added to an existing
        // list go to its end ('ab=[c=,d=]').
        for (const char* directive : c.directives) registry.Register(directive, &HeaderRecord);
        EXPECT_EQ(Describe(registry.Root()), c.tree);
    }
}

TEST(ShaderDirectiveMatch, LongestMatchAndPartialMatches) {
    ShaderDirectiveRegistry registry;
    registry.Register("#header uniforms", &HeaderRecord);
    registry.Register("#name", &NameRecord);
    registry.Register("#head", &ShortRecord);  // the first five characters
    struct Case {
        std::string source;
        std::string expanded;
    };
    // With '#head' and '#header uniforms' both registered, the longest complete key passed wins.
    // '#heade!' falls back to '#head' and copies 'e!', and text ending inside a key is copied
    // unchanged.
    const Case cases[] = {
        {"#head x", "<SHORT> x"},              // short directive followed by a blank
        {"#header uniforms\n", "<HEADER>\n"},  // the longer directive wins
        {"#heade!", "<SHORT>e!"},              // one more character, then something else
        {"#version 330", "#version 330"},      // a '#' that starts no directive
        {"abc #nam", "abc #nam"},              // text ends inside a directive
        {"#version 330#name X\n", "#version 330// X\n"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Expand(registry, c.source), c.expanded) << c.source;

    const char* text = "#nam";
    const char* position = text;
    // A walk that stops partway into '#name' is no match, and the position stays at the '#' so the
    // caller copies it.
    EXPECT_EQ(registry.Match(&position), nullptr);
    EXPECT_EQ(position, text) << "no match leaves the position";
    text = "#names";
    position = text;
    EXPECT_EQ(registry.Match(&position), &NameRecord);
    // The position moves past the five characters of '#name' and stops before 's'; no word
    // boundary is required.
    EXPECT_EQ(position, text + 5);
}

TEST(ShaderDirectiveTree, DestroyCallsTheValueCallbackForEveryNode) {
    // Static so that the captureless lambda can reach it; it is cleared because it outlives the
    // test.
    static std::vector<const ShaderDirective*> seen;
    seen.clear();
    {
        ShaderDirectiveRegistry registry;
        registry.valueCallback = [](const ShaderDirective* value) { seen.push_back(value); };
        registry.Register("#header uniforms", &HeaderRecord);
        registry.Register("#name", &NameRecord);
        // Destroy passes every node's value, null included, to the callback; the '#' root has
        // none, hence the trailing nullptr below.
        registry.Destroy();
        EXPECT_EQ(registry.Root(), nullptr);
        registry.Destroy();  // nothing left: nothing happens
    }
    // children first, then siblings, then the node itself
    EXPECT_EQ(seen, (std::vector<const ShaderDirective*>{&HeaderRecord, &NameRecord, nullptr}));
}

// The engine's own registry with its two directives, as the start-up
// registers them.
class EngineDirectives : public testing::Test {
protected:
    void SetUp() override {
        // Destroying first makes each test independent of registrations left by start-up or
        // earlier tests.
        DestroyDirectiveRegistry();
        RegisterDirective("#header uniforms", &UniformHeaderDirective);
        RegisterDirective("#name", &NameDirective);
    }
    void TearDown() override { DestroyDirectiveRegistry(); }
};

TEST_F(EngineDirectives, DemoVertexSourceExpandsExactly) {
    const std::string rest =
        "layout(location=0) in vec3 in_Position;layout(location=1) in vec3 in_Normal;layout(location=11) in vec2 "
        "in_TexCoord0;out vec3 vs_out_Normal;out vec2 vs_out_TexCoord0;void main(){gl_Position = "
        "mWorldViewProjection*vec4(in_Position, 1);vs_out_Normal = mat3(mInvTransWorldView) * in_Normal;"
        "vs_out_TexCoord0 = in_TexCoord0;}";
    const std::string source = "#version 330#name Standard Transform\n#header uniforms\n" + rest;
    // These size checks guard the test data itself before the exact comparison.
    ASSERT_EQ(source.size(), 374u);
    const std::string header(UniformHeaderText, UniformHeaderLength);
    ASSERT_EQ(header.size(), 684u);
    EXPECT_EQ(header.front(), '\n');

    std::unique_ptr<char[]> expanded = ExpandDirectives(source.c_str());
    ASSERT_TRUE(expanded);
    // '#name' becomes '//', turning the name line into a comment. '#header uniforms' becomes the
    // 684-byte header, and the newline after it stays, so header plus '\n' comes before rest.
    EXPECT_EQ(std::string(expanded.get()), "#version 330// Standard Transform\n" + header + "\n" + rest);
}

TEST_F(EngineDirectives, LongSourcesAreExpandedWhole) {
    // far beyond the initial 8192 bytes of room: 40 headers and a long tail
    std::string source;
    // Each line becomes the 684-byte header plus its newline, 685 bytes, so the result is 40 * 685
    // + 20000 = 47400 bytes.
    for (int i = 0; i < 40; ++i) source += "#header uniforms\n";
    source += std::string(20000, 'x');
    std::unique_ptr<char[]> expanded = ExpandDirectives(source.c_str());
    ASSERT_TRUE(expanded);
    const std::string text(expanded.get());
    EXPECT_EQ(text.size(), 40u * (684 + 1) + 20000);
    // The tail check shows that nothing at the end was cut off while the output grew.
    EXPECT_EQ(text.substr(text.size() - 5), "xxxxx");
}

TEST(ShaderName, ExtractionCases) {
    struct Case {
        std::string source;
        bool hasName;
        std::string name;
    };
    // A name ends at a newline or at the end of the text. '#name' with nothing after gives an
    // empty name, no '#name' gives null, and only the first occurrence counts.
    const Case cases[] = {
        {"#version 330#name Standard Transform\n#header uniforms\n", true, "Standard Transform"},
        {"#version 330\nvoid main(){}", false, ""},
        {"#name " + std::string(63, 'n') + "\nrest", true, std::string(63, 'n')},
        {"#name Last line without break", true, "Last line without break"},
        {"#name\nvoid main(){}", true, ""},
        {"#name", true, ""},
        {"x #name A\n#name B\n", true, "A"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        std::unique_ptr<char[]> name = ExtractShaderName(c.source.c_str());
        // Names of up to 63 characters are taken without any message, so stderr must stay empty.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.source;
        ASSERT_EQ(static_cast<bool>(name), c.hasName) << c.source;
        if (name) {
            EXPECT_EQ(std::string(name.get()), c.name);
        }
    }
}

TEST(ShaderName, NamesOfSixtyFourCharactersAreShortened) {
    // Sixty-four characters plus 'z' exceed the limit; the name is cut to its first 63 characters
    // with an error line, not rejected.
    const std::string source = "#name " + std::string(64, 'n') + "z\n";
    testing::internal::CaptureStderr();
    std::unique_ptr<char[]> name = ExtractShaderName(source.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: [SingleShader::LoadShaderDirect] The name of a shader is to long. It will be shortened to 63 "
              "characters.\n");
    ASSERT_TRUE(name);
    EXPECT_EQ(std::string(name.get()), std::string(63, 'n'));
}

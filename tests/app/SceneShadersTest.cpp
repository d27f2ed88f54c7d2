/*
 * Pins the scene shader sources: their exact byte lengths, how each one starts, the fragment
 * shader's alpha discard line at one half, and that the fragment source ends on its closing brace.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/SceneShaders.h"

namespace {

TEST(SceneShadersTest, SourcesHaveTheirExactLengthAndLines) {
    EXPECT_EQ(std::strlen(SceneVertexShaderSource), 374u);
    EXPECT_EQ(std::strlen(SceneFragmentShaderSource), 327u);
    const std::string vertex = SceneVertexShaderSource, fragment = SceneFragmentShaderSource;
    // rfind with start position 0 can only match at 0, so this checks a prefix.
    EXPECT_EQ(vertex.rfind("#version 330#name Standard Transform\n#header uniforms\n", 0), 0u);
    EXPECT_EQ(fragment.rfind("#version 330#name Forward Lightning\n", 0), 0u);
    EXPECT_NE(fragment.find("\nif(fs_out_Color.w <= 0.5) discard;\n"), std::string::npos);
    EXPECT_EQ(fragment.back(), '}');
}

}  // namespace

/*
 * Compiles one valid and one faulty shader from source text and checks the result code, the
 * bytecode and what reaches the log. Each test sets up its sink before it compiles, so the sink
 * holds the lines logged by that call.
 */
#include <gtest/gtest.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/d3d11/PShaderCompiler.h"
#include "engine/testsupport/CapturingSink.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

constexpr char kPixelShader[] = "float4 main(float4 position : SV_Position) : SV_Target { return float4(1, 0, 0, 1); }";

TEST(PShaderCompiler, CompilesToBytecode)
{
    CapturingSink sink;
    std::vector<uint8_t> bytecode;
    ASSERT_EQ(compileShader(kPixelShader, "red", "main", "ps_4_0", bytecode), PE_OK);
    // Compiled shaders are containers that start with their tag.
    ASSERT_GE(bytecode.size(), 4u);
    EXPECT_EQ(std::string(bytecode.begin(), bytecode.begin() + 4), "DXBC");
    EXPECT_TRUE(sink.m_lines.empty());
}

TEST(PShaderCompiler, ReportsTheCompilersMessage)
{
    CapturingSink sink;
    // Starts with three bytes, so the check for an empty vector shows that a failed compile clears
    // what the caller passed in.
    std::vector<uint8_t> bytecode = {1, 2, 3};
    EXPECT_EQ(compileShader("float4 main() : SV_Target { return undeclared; }", "broken", "main", "ps_4_0", bytecode),
              PE_UNKNOWN_ERROR);
    EXPECT_TRUE(bytecode.empty());
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Error);
    // Searching backwards from position 0 can match only at the start, which makes this a test of
    // the prefix.
    EXPECT_EQ(sink.m_lines[0].text.rfind("Compiling shader \"broken\" (main, ps_4_0) failed: ", 0), 0u)
        << sink.m_lines[0].text;
    EXPECT_NE(sink.m_lines[0].text.find("undeclared"), std::string::npos) << sink.m_lines[0].text;
}

} // namespace
} // namespace Plinth::Testing

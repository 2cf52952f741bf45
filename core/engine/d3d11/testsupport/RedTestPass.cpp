/*
 * Compiles two small HLSL sources at run time and assembles them into a pass. buildRedPass sends
 * each source through compileProgram into its program's code, then describes the vertex input and
 * links the pass last, so a failure leaves the pass untouched.
 */
#include "engine/d3d11/testsupport/RedTestPass.h"

#include <cstring>
#include <vector>

#include "engine/d3d11/PShaderCompiler.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"

namespace Plinth::Testing {

using namespace PRendering;

namespace {

constexpr uint32_t kFormatR32G32Float = 16;

// Depth 0.5 with w 1 lies midway between the near and far planes, so neither clips the shape.
constexpr const char* kVertexSource = R"(
float4 main(float2 position : POSITION) : SV_Position
{
    return float4(position, 0.5, 1.0);
}
)";

constexpr const char* kPixelSource = R"(
float4 main() : SV_Target
{
    return float4(1.0, 0.0, 0.0, 1.0);
}
)";

} // namespace

PResult compileProgram(const char* source, const char* profile, PArray<unsigned char, 1>& code)
{
    // The compiler fills a std::vector, so the bytecode is copied into the program's own array
    // once its size is known.
    std::vector<uint8_t> bytecode;
    if (PResult result = compileShader(source, "TestProgram", "main", profile, bytecode); result != PE_OK)
        return result;
    code.resize(static_cast<uint32_t>(bytecode.size()));
    std::memcpy(code.getElements(), bytecode.data(), bytecode.size());
    return PE_OK;
}

PResult buildRedPass(PShaderVertexProgram& vertexProgram, PShaderFragmentProgram& fragmentProgram, PShaderPass& pass)
{
    if (PResult result = compileProgram(kVertexSource, "vs_4_0", vertexProgram.m_compiledCode); result != PE_OK)
        return result;
    if (PResult result = compileProgram(kPixelSource, "ps_4_0", fragmentProgram.m_compiledCode); result != PE_OK)
        return result;
    vertexProgram.m_inputLayout.m_streams.resize(1);
    PStreamInputDescD3D11& position = vertexProgram.m_inputLayout.m_streams[0];
    if (PResult result = position.m_semantic.set("POSITION"); result != PE_OK)
        return result;
    // Must agree with the shader's float2 position: two 32-bit floats per vertex.
    position.m_d3dFormat = kFormatR32G32Float;
    // The pass refers to the caller's programs, so they have to live as long as it is used.
    pass.m_vertexProgram = &vertexProgram;
    pass.m_fragmentProgram = &fragmentProgram;
    return PE_OK;
}

} // namespace Plinth::Testing

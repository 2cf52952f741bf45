/*
 * Builds the HLSL text, buffers, input layout, shaders and state objects for clearing by drawing.
 * `create` fills only the buffer, layout and shader members that are still null, so a repeated
 * call goes on from where an earlier one stopped. Both shader stages start from the same constant
 * block text, which keeps their view of the one constant buffer alike.
 */
#include <windows.h>

#include <d3d11.h>

#include <string>
#include <vector>

#include "engine/d3d11/PD3D11DrawClear.h"
#include "engine/d3d11/PShaderCompiler.h"
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ObjectName_win32.h"

namespace Plinth::PRendering {
namespace {

// Two float4 registers, 32 bytes in all, the size in kConstantBufferBytes; a change here needs the
// same change there.
constexpr const char* kConstants = R"(
cbuffer DrawClear : register(b0)
{
    float4 ClearColour;
    float4 ClearDepth;
};
)";

// With w at 1 the perspective divide leaves the depth as it was given.
constexpr const char* kVertexShaderBody = R"(
float4 main(float2 position : POSITION) : SV_Position
{
    return float4(position, ClearDepth.x, 1.0);
}
)";

// Writes the clear colour to targets 0 to targetCount - 1.
std::string pixelShaderSource(uint32_t targetCount)
{
    // For a targetCount of 2 the struct gets colour0 : SV_Target0 and colour1 : SV_Target1, and
    // main assigns ClearColour to both.
    std::string outputs;
    std::string writes;
    for (uint32_t target = 0; target < targetCount; ++target) {
        const std::string index = std::to_string(target);
        outputs += "    float4 colour" + index + " : SV_Target" + index + ";\n";
        writes += "    targets.colour" + index + " = ClearColour;\n";
    }
    return std::string(kConstants) + "struct Targets\n{\n" + outputs + "};\nTargets main()\n{\n    Targets targets;\n" +
           writes + "    return targets;\n}\n";
}

// Clip-space corners of a triangle whose inside holds the whole viewport.
constexpr float kTriangle[] = {-1.0f, -1.0f, -1.0f, 3.0f, 3.0f, -1.0f};

// The object `create` makes, named; PE_UNKNOWN_ERROR when it is refused or cannot be named.
template <class Object, class Create>
PResult createNamed(Object*& object, const char* name, Create create)
{
    // The order matters: the name is set only once the call has succeeded and given an object.
    return SUCCEEDED(create(&object)) && object && setObjectName(object, name) ? PE_OK : PE_UNKNOWN_ERROR;
}

} // namespace

PResult PD3D11DrawClear::create(ID3D11Device& device)
{
    if (!m_constantBuffer) {
        // Dynamic and writable by the CPU, so the colour and depth can change between clears; it
        // has no contents until it is first written.
        D3D11_BUFFER_DESC description = {};
        description.ByteWidth = kConstantBufferBytes;
        description.Usage = D3D11_USAGE_DYNAMIC;
        description.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
        description.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
        if (createNamed(m_constantBuffer, "DrawClearConstantBuffer",
                        [&](ID3D11Buffer** out) { return device.CreateBuffer(&description, nullptr, out); }) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    if (!m_vertexBuffer) {
        D3D11_BUFFER_DESC description = {};
        description.ByteWidth = sizeof(kTriangle);
        // An immutable buffer must get its contents at creation. The triangle's long edge runs
        // along x + y = 2, so it just touches the viewport's corner (1, 1).
        description.Usage = D3D11_USAGE_IMMUTABLE;
        description.BindFlags = D3D11_BIND_VERTEX_BUFFER;
        const D3D11_SUBRESOURCE_DATA data = {kTriangle, 0, 0};
        if (createNamed(m_vertexBuffer, "DrawClearVertexBuffer",
                        [&](ID3D11Buffer** out) { return device.CreateBuffer(&description, &data, out); }) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    // The input layout is checked against the vertex shader's bytecode, so the shader is compiled
    // again even when only the layout is missing.
    if (!m_vertexShader || !m_inputLayout) {
        std::vector<uint8_t> code;
        if (compileShader(std::string(kConstants) + kVertexShaderBody, "DrawClearVertexShader", "main", "vs_4_0",
                          code) != PE_OK)
            return PE_UNKNOWN_ERROR;
        if (!m_vertexShader && createNamed(m_vertexShader, "DrawClearVertexShader", [&](ID3D11VertexShader** out) {
                return device.CreateVertexShader(code.data(), code.size(), nullptr, out);
            }) != PE_OK)
            return PE_UNKNOWN_ERROR;
        // Two floats per corner, as in kTriangle: vertices are 8 bytes apart.
        const D3D11_INPUT_ELEMENT_DESC position = {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0,
                                                   D3D11_INPUT_PER_VERTEX_DATA, 0};
        if (!m_inputLayout && createNamed(m_inputLayout, "DrawClearInputLayout", [&](ID3D11InputLayout** out) {
                return device.CreateInputLayout(&position, 1, code.data(), code.size(), out);
            }) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    for (uint32_t index = 0; index < kPixelShaderCount; ++index) {
        if (m_pixelShaders[index])
            continue;
        std::vector<uint8_t> code;
        // Index 0 gives the shader for one target, index 7 the one for all eight.
        if (compileShader(pixelShaderSource(index + 1), "DrawClearPixelShader", "main", "ps_4_0", code) != PE_OK ||
            createNamed(m_pixelShaders[index], "DrawClearPixelShader", [&](ID3D11PixelShader** out) {
                return device.CreatePixelShader(code.data(), code.size(), nullptr, out);
            }) != PE_OK)
            return PE_UNKNOWN_ERROR;
    }
    // Runs for each state on every call, and a failure's own status is handed on.
    for (PShaderPassStateD3D11& state : m_passStates) {
        if (const PResult status = state.createStates(); status != PE_OK)
            return status;
    }
    return PE_OK;
}

void PD3D11DrawClear::release()
{
    releaseObject(m_constantBuffer);
    releaseObject(m_vertexBuffer);
    releaseObject(m_inputLayout);
    releaseObject(m_vertexShader);
    // By reference, so that releaseObject gets the array's own pointer and not a copy.
    for (ID3D11PixelShader*& shader : m_pixelShaders)
        releaseObject(shader);
    for (PShaderPassStateD3D11& state : m_passStates)
        state.releaseStates();
}

} // namespace Plinth::PRendering

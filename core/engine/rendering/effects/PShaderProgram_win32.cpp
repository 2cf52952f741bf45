#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PRenderDevice.h"
#include "engine/rendering/effects/PShaderProgram.h"

// Windows headers last: their min and max macros would break the standard ones.
#include <d3d11.h>
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ObjectName_win32.h"

namespace Plinth::PRendering {

static_assert(sizeof(PInputElement::m_format) == sizeof(DXGI_FORMAT));

template <class Shader, class Create>
PResult PShaderProgramD3D11::createShaderAndBuffer(Shader*& shader, const char* stageName, Create create)
{
    if (!shader) {
        PD3D11ContextLock lock;
        const PRenderDevice& context = getRenderDevice();
        ID3D11Device* device = context.getDevice();
        if (!device)
            return PE_OK;
        if (checkProfile(context.getFeatureLevel(), stageName)) {
            if (FAILED(create(*device, m_compiledCode.getElements(), m_compiledCode.getCount(), &shader)) || !shader) {
                shader = nullptr;
                return PE_UNKNOWN_ERROR;
            }
        }
    }
    return createConstantBuffer();
}

PResult PShaderProgramD3D11::createConstantBuffer()
{
    if (m_constantBuffer || m_constantBufferSize == 0)
        return PE_OK;
    PD3D11ContextLock lock;
    ID3D11Device* device = getRenderDevice().getDevice();
    if (!device)
        return PE_NOT_INITIALISED;
    D3D11_BUFFER_DESC description = {};
    description.ByteWidth = m_constantBufferSize;
    // Rewritten before every draw that uses the program: a dynamic buffer takes a fresh copy per
    // write, where rewriting a default one that a queued draw still reads waits for that draw.
    description.Usage = D3D11_USAGE_DYNAMIC;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    description.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    if (FAILED(device->CreateBuffer(&description, nullptr, &m_constantBuffer)) || !m_constantBuffer) {
        m_constantBuffer = nullptr;
        return PE_INVALID_ARGUMENT;
    }
    if (!setObjectName(m_constantBuffer, "PShaderProgramConstantBuffer"))
        return PE_UNKNOWN_ERROR;
    return m_constantBufferCopy.resize(m_constantBufferSize);
}

PShaderProgramD3D11::~PShaderProgramD3D11()
{
    PD3D11ContextLock lock;
    releaseObject(m_constantBuffer);
}

PResult PShaderVertexProgramD3D11::createPlatformData()
{
    const PResult result = createShaderAndBuffer(
        m_shader, "vertex", [](ID3D11Device& device, const void* code, SIZE_T size, ID3D11VertexShader** shader) {
            return device.CreateVertexShader(code, size, nullptr, shader);
        });
    if (result != PE_OK || !getRenderDevice().getDevice())
        return result;
    return m_inputLayout.createInputLayout(*this);
}

PResult PShaderFragmentProgramD3D11::createPlatformData()
{
    return createShaderAndBuffer(
        m_shader, "pixel", [](ID3D11Device& device, const void* code, SIZE_T size, ID3D11PixelShader** shader) {
            return device.CreatePixelShader(code, size, nullptr, shader);
        });
}

PResult PShaderGeometryProgramD3D11::createPlatformData()
{
    return createShaderAndBuffer(
        m_shader, "geometry", [](ID3D11Device& device, const void* code, SIZE_T size, ID3D11GeometryShader** shader) {
            return device.CreateGeometryShader(code, size, nullptr, shader);
        });
}

PResult PShaderComputeProgramD3D11::createPlatformData()
{
    return createShaderAndBuffer(
        m_shader, "compute", [](ID3D11Device& device, const void* code, SIZE_T size, ID3D11ComputeShader** shader) {
            return device.CreateComputeShader(code, size, nullptr, shader);
        });
}

// Each kind releases its shader; the base then releases the constant buffer.
PShaderVertexProgramD3D11::~PShaderVertexProgramD3D11()
{
    PD3D11ContextLock lock;
    releaseObject(m_shader);
}

PShaderFragmentProgramD3D11::~PShaderFragmentProgramD3D11()
{
    PD3D11ContextLock lock;
    releaseObject(m_shader);
}

PShaderGeometryProgramD3D11::~PShaderGeometryProgramD3D11()
{
    PD3D11ContextLock lock;
    releaseObject(m_shader);
}

PShaderComputeProgramD3D11::~PShaderComputeProgramD3D11()
{
    PD3D11ContextLock lock;
    releaseObject(m_shader);
}

PStreamInputLayoutD3D11::~PStreamInputLayoutD3D11()
{
    PD3D11ContextLock lock;
    releaseObject(m_inputLayout);
}

PResult PStreamInputLayoutD3D11::createInputLayout(const PShaderVertexProgramD3D11& program)
{
    if (m_inputLayout)
        return PE_OK;
    PInputElement elements[kMaxElements];
    uint32_t count = 0;
    if (const PResult result = buildElements(elements, count); result != PE_OK)
        return result;
    D3D11_INPUT_ELEMENT_DESC descriptions[kMaxElements];
    for (uint32_t i = 0; i < count; ++i) {
        const PInputElement& element = elements[i];
        descriptions[i] = {element.m_semanticName,
                           element.m_semanticIndex,
                           static_cast<DXGI_FORMAT>(element.m_format),
                           element.m_inputSlot,
                           0,
                           element.m_perInstance ? D3D11_INPUT_PER_INSTANCE_DATA : D3D11_INPUT_PER_VERTEX_DATA,
                           element.m_perInstance ? 1u : 0u};
    }
    PD3D11ContextLock lock;
    ID3D11Device* device = getRenderDevice().getDevice();
    if (!device)
        return PE_NOT_INITIALISED;
    if (FAILED(device->CreateInputLayout(descriptions, count, program.m_compiledCode.getElements(),
                                         program.m_compiledCode.getCount(), &m_inputLayout)) ||
        !m_inputLayout) {
        m_inputLayout = nullptr;
        return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

} // namespace Plinth::PRendering

#include "engine/d3d11/PD3D11Context.h"
#include "engine/rendering/PPassBindingRecord.h"
#include "engine/rendering/PShaderPass.h"
#include "engine/rendering/PShaderProgram.h"

// Windows headers last: their min and max macros would break the standard ones.
#include <d3d11.h>

namespace Plinth::PRendering {

namespace {

// The program's device objects, made where missing, and its shader; null without a program.
template <class Program, class Shader>
PResult prepareShader(Program* program, Shader*& shader)
{
    shader = nullptr;
    if (!program)
        return PE_OK;
    const PResult result = program->createPlatformData();
    shader = program->m_shader;
    return result;
}

} // namespace

PResult PShaderPassD3D11::bindPrograms(PPassBindingRecord& binding) const
{
    binding.m_programsPass = this;
    binding.m_vertexProgram = m_vertexProgram;
    binding.m_fragmentProgram = m_fragmentProgram;
    binding.m_geometryProgram = m_geometryProgram;
    binding.m_computeProgram = m_computeProgram;
    PD3D11Context& context = *binding.m_context;
    ID3D11DeviceContext& immediate = *context.getImmediateContext();
    PD3D11BindingCache& cache = context.m_bindingCache;

    ID3D11VertexShader* vertexShader;
    PResult result = prepareShader(m_vertexProgram, vertexShader);
    if (result != PE_OK)
        return result;
    cache.setVertexShader(immediate, vertexShader);
    ID3D11GeometryShader* geometryShader;
    result = prepareShader(m_geometryProgram, geometryShader);
    if (result != PE_OK)
        return result;
    cache.setGeometryShader(immediate, geometryShader);
    ID3D11PixelShader* pixelShader;
    result = prepareShader(m_fragmentProgram, pixelShader);
    if (result != PE_OK)
        return result;
    cache.setPixelShader(immediate, pixelShader);
    ID3D11ComputeShader* computeShader;
    result = prepareShader(m_computeProgram, computeShader);
    if (result != PE_OK)
        return result;
    cache.setComputeShader(immediate, computeShader);
    return PE_OK;
}

} // namespace Plinth::PRendering

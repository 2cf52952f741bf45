/*
 * Puts the vertex, geometry, fragment and compute stages of a pass on the device's immediate
 * context, and takes them off again. Binding notes the pass and its programs in the binding
 * record, then sends the stages one by one through a shared template to the context's binding
 * cache. Unbinding clears the same record fields and sets the same stages to null. Both find the
 * context through the record, so it must be set beforehand.
 */
#include "engine/d3d11/PD3D11Context.h"
#include "engine/rendering/PPassBindingRecord.h"
#include "engine/rendering/PShaderPass.h"
#include "engine/rendering/PShaderProgram.h"

// Windows headers last: their min and max macros would break the standard ones.
#include <d3d11.h>

namespace Plinth::PRendering {

namespace {

// Makes the program's device objects where missing and binds its shader through the cache; a
// stage without a program binds none.
template <class Program, class Shader>
PResult bindStage(Program* program, ID3D11DeviceContext& immediate, PD3D11BindingCache& cache,
                  void (PD3D11BindingCache::*set)(ID3D11DeviceContext&, Shader*))
{
    Shader* shader = nullptr;
    if (program) {
        if (const PResult result = program->createPlatformData(); result != PE_OK)
            return result;
        // Read only now, since createPlatformData may just have made the shader.
        shader = program->m_shader;
    }
    (cache.*set)(immediate, shader);
    return PE_OK;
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
    // A stage for which the pass has no program is still set, to null, so a geometry shader of an
    // earlier pass does not stay bound. The first failure skips the stages after it and is
    // returned.
    PResult result = bindStage(m_vertexProgram, immediate, cache, &PD3D11BindingCache::setVertexShader);
    if (result == PE_OK)
        result = bindStage(m_geometryProgram, immediate, cache, &PD3D11BindingCache::setGeometryShader);
    if (result == PE_OK)
        result = bindStage(m_fragmentProgram, immediate, cache, &PD3D11BindingCache::setPixelShader);
    if (result == PE_OK)
        result = bindStage(m_computeProgram, immediate, cache, &PD3D11BindingCache::setComputeShader);
    return result;
}

void PShaderPassD3D11::unbindPrograms(PPassBindingRecord& binding)
{
    binding.m_programsPass = nullptr;
    binding.m_vertexProgram = nullptr;
    binding.m_fragmentProgram = nullptr;
    binding.m_geometryProgram = nullptr;
    binding.m_computeProgram = nullptr;
    ID3D11DeviceContext& immediate = *binding.m_context->getImmediateContext();
    PD3D11BindingCache& cache = binding.m_context->m_bindingCache;
    cache.setVertexShader(immediate, nullptr);
    cache.setGeometryShader(immediate, nullptr);
    cache.setPixelShader(immediate, nullptr);
    cache.setComputeShader(immediate, nullptr);
}

} // namespace Plinth::PRendering

#include "engine/rendering/effects/PShaderProgram.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PRendering {

namespace {

template <class T, class Parent>
using PProgramDescriptor = PCompiledClassDescriptor<T, Parent, PClassDescriptorWithoutDefaultConstructor>;

constexpr uint32_t kShaderModel50 = 0x3530; // "50"
constexpr uint32_t kShaderModel41 = 0x3431; // "41"

} // namespace

PLINTH_CLASS_DESCRIPTOR(s_programBaseDescriptor, PCompiledClassDescriptor<PShaderProgramBase>("PShaderProgramBase"));
PLINTH_CLASS_DESCRIPTOR(s_programDescriptor,
                        PProgramDescriptor<PShaderProgramD3D11, PShaderProgramBase>("PShaderProgramD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_vertexProgramD3D11Descriptor,
                        PProgramDescriptor<PShaderVertexProgramD3D11, PShaderProgramD3D11>("PShaderVertexProgramD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_fragmentProgramD3D11Descriptor,
                        PProgramDescriptor<PShaderFragmentProgramD3D11, PShaderProgramD3D11>(
                            "PShaderFragmentProgramD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_geometryProgramD3D11Descriptor,
                        PProgramDescriptor<PShaderGeometryProgramD3D11, PShaderProgramD3D11>(
                            "PShaderGeometryProgramD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_computeProgramD3D11Descriptor,
                        PProgramDescriptor<PShaderComputeProgramD3D11, PShaderProgramD3D11>(
                            "PShaderComputeProgramD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_vertexProgramDescriptor,
                        PProgramDescriptor<PShaderVertexProgram, PShaderVertexProgramD3D11>("PShaderVertexProgram"));
PLINTH_CLASS_DESCRIPTOR(s_fragmentProgramDescriptor,
                        PProgramDescriptor<PShaderFragmentProgram, PShaderFragmentProgramD3D11>(
                            "PShaderFragmentProgram"));
PLINTH_CLASS_DESCRIPTOR(s_geometryProgramDescriptor,
                        PProgramDescriptor<PShaderGeometryProgram, PShaderGeometryProgramD3D11>(
                            "PShaderGeometryProgram"));
PLINTH_CLASS_DESCRIPTOR(s_computeProgramDescriptor,
                        PProgramDescriptor<PShaderComputeProgram, PShaderComputeProgramD3D11>("PShaderComputeProgram"));

bool isShaderProfileSupported(uint32_t profile, uint32_t featureLevel)
{
    switch (profile & 0xffff) {
    case kShaderModel50:
        return featureLevel >= kFeatureLevel11_0;
    case kShaderModel41:
        return featureLevel >= kFeatureLevel10_1;
    default:
        return true;
    }
}

bool PShaderProgramD3D11::checkProfile(uint32_t featureLevel, const char* stageName) const
{
    if (isShaderProfileSupported(m_shaderProfile, featureLevel))
        return true;
    PError::report(PChannel::Warning, "Unable to compile %s shader - profile not supported.\n", stageName);
    return false;
}

void PShaderProgramD3D11::reflectRegister()
{
    using P = PShaderProgramD3D11;
    PClassDescriptor& d = s_programDescriptor;
    getClassDescriptorFor<PArray<uint8_t>>("PArray<PUInt8>");
    bindMember<"m_compiledCode", &P::m_compiledCode>(d);
    bindMember<"m_constantBufferSize", &P::m_constantBufferSize>(d);
    bindMember<"m_globalConstantBufferIndex", &P::m_globalConstantBufferIndex>(d);
    bindMember<"m_shaderProfile", &P::m_shaderProfile>(d);
}

void PShaderVertexProgramD3D11::reflectRegister()
{
    PClassDescriptor& d = s_vertexProgramD3D11Descriptor;
    bindMember<"m_inputLayout", &PShaderVertexProgramD3D11::m_inputLayout>(d);
}

void PShaderComputeProgramD3D11::reflectRegister()
{
    using C = PShaderComputeProgramD3D11;
    PClassDescriptor& d = s_computeProgramD3D11Descriptor;
    bindMember<"m_dimX", &C::m_dimX>(d);
    bindMember<"m_dimY", &C::m_dimY>(d);
    bindMember<"m_dimZ", &C::m_dimZ>(d);
}

} // namespace Plinth::PRendering

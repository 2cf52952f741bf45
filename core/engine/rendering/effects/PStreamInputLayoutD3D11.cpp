/*
 * Registers the two vertex input classes for reflection and turns the stored stream list into the
 * flat array from which a Direct3D 11 input layout is described. Building that array touches no
 * device: it reads the streams and writes to the caller's storage. The elements point at the
 * streams' own semantic text, so they stay usable only while the stream array is left unchanged.
 */
#include "engine/rendering/effects/PStreamInputLayoutD3D11.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PRendering {

PLINTH_CLASS_DESCRIPTOR(s_streamInputDescDescriptor,
                        PCompiledClassDescriptor<PStreamInputDescD3D11>("PStreamInputDescD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_streamInputLayoutDescriptor,
                        PCompiledClassDescriptor<PStreamInputLayoutD3D11, PBase,
                                                 PClassDescriptorWithoutDefaultConstructor>("PStreamInputLayoutD3D11"));

PResult PStreamInputLayoutD3D11::buildElements(std::span<PInputElement, kMaxElements> elements, uint32_t& count) const
{
    count = 0;
    for (uint32_t i = 0; i < m_streams.getCount(); ++i) {
        const PStreamInputDescD3D11& stream = m_streams[i];
        if (!stream.m_semantic.getText())
            continue;
        // Tested before the write, so 32 named streams fit and the 33rd fails. The count is then
        // 32, so a caller must go by the result.
        if (count == elements.size())
            return PE_INVALID_ARGUMENT;
        // A stream without a render type counts as per-vertex data.
        elements[count++] = {stream.m_semantic.getText(), stream.m_semanticIndex, stream.m_d3dFormat,
                             stream.m_inputSlot, stream.m_renderType && stream.m_renderType->isPerInstance()};
    }
    return PE_OK;
}

void PStreamInputDescD3D11::reflectRegister()
{
    PClassDescriptor& d = s_streamInputDescDescriptor;
    bindMember<"m_semantic", &PStreamInputDescD3D11::m_semantic>(d);
    bindMember<"m_renderType", &PStreamInputDescD3D11::m_renderType>(d, PClassDataMember::ReadOnlyForScripts);
    bindMember<"m_semanticIndex", &PStreamInputDescD3D11::m_semanticIndex>(d);
    bindMember<"m_d3dFormat", &PStreamInputDescD3D11::m_d3dFormat>(d);
    bindMember<"m_inputSlot", &PStreamInputDescD3D11::m_inputSlot>(d);
}

void PStreamInputLayoutD3D11::reflectRegister()
{
    PClassDescriptor& d = s_streamInputLayoutDescriptor;
    getClassDescriptorFor<PArray<PStreamInputDescD3D11, 4>>("PArray<PStreamInputDescD3D11>");
    bindMember<"m_streams", &PStreamInputLayoutD3D11::m_streams>(d);
}

} // namespace Plinth::PRendering

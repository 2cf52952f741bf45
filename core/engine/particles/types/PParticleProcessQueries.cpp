// The element and output queries of the process kinds, through which layouts, process blocks
// and vertex layouts are built.
#include <span>

#include "engine/geometry/PVertexStream.h"
#include "engine/particles/model/PParticleElementConfigs.h"
#include "engine/particles/types/PParticleProcessType.h"

namespace Plinth::PParticle {

// Each emission row of the process table fills one element slot, so only index 0 has an answer.
const PParticleElementType* PParticleEmissionType::getElement(uint32_t index) const
{
    return index == 0 ? getElementType(0) : nullptr;
}

bool PParticleEmissionType::getElementOffset(const PParticleElementConfigs& layout, uint32_t& offset) const
{
    return layout.findOffset(getElementType(0), offset) == PE_OK;
}

const PParticleElementType* PParticleUpdateType::getElement(uint32_t index) const { return getElementType(index); }

uint32_t PParticleUpdateType::getElementOffsets(const PParticleElementConfigs& layout, uint32_t* offsets) const
{
    // The mask tells the caller which offsets count. UpdateColorFromSplineEnvelope in a layout
    // with state and colour but no envelope interpolators gives binary 011, that is 3.
    uint32_t mask = 0;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        if (m_elementTypes[slot] && layout.findOffset(m_elementTypes[slot], offsets[slot]) == PE_OK)
            mask |= 1u << slot;
    }
    return mask;
}

uint32_t PParticleGeomGenType::getElementOffsets(int32_t* offsets, const PParticleElementConfigs& layout,
                                                 std::span<const PParticleElementType* const> elements) const
{
    uint32_t mask = 0;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        // Set before any test, so empty, unlisted and absent elements all end as -1.
        offsets[slot] = -1;
        const PParticleElementType* element = m_elementTypes[slot];
        if (!element)
            continue;
        // An element is matched by address, not by name.
        bool listed = false;
        for (const PParticleElementType* listedElement : elements)
            listed = listed || listedElement == element;
        // Looked up into a local, so that offsets[slot] keeps its -1 when the lookup fails.
        uint32_t offset = 0;
        if (listed && layout.findOffset(element, offset) == PE_OK) {
            offsets[slot] = int32_t(offset);
            mask |= 1u << slot;
        }
    }
    return mask;
}

const PParticleElementType* PParticleGeomGenType::getRequiredElement(uint32_t index) const
{
    // GenerateCameraAlignedQuads has a count of 1: index 0 gives the state element, index 1 gives
    // null although slot 1 holds Size.
    return index < m_requiredElementCount ? getElementType(index) : nullptr;
}

const PGeometry::PRenderDataType* PParticleGeomGenType::getOutputType(uint32_t index) const
{
    return getRenderDataType(index);
}

uint32_t PParticleGeomGenType::getOutputStreamIndex(std::span<const PGeometry::PVertexStream> layout) const
{
    // Only the first written type decides the stream. Without one the loop does not run; 0 is also
    // the result when no stream matches, so 0 alone does not prove that stream 0 holds the type.
    const PGeometry::PRenderDataType* first = getRenderDataType(0);
    for (uint32_t i = 0; first && i < layout.size(); ++i) {
        if (layout[i].m_renderDataType == first)
            return i;
    }
    return 0;
}

} // namespace Plinth::PParticle

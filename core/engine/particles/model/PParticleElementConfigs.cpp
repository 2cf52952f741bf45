/*
 * Turns a list of particle element types into an aligned record layout and answers lookups on it.
 * computeLayout writes its results into the list entries and the two totals, and findOffset and
 * initialiseRecord only read them, so the layout has to be computed again after the list changes.
 * Elements are matched by type pointer, not by name or content.
 */
#include "engine/particles/model/PParticleElementConfigs.h"

#include <algorithm>
#include <cstring>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/particles/types/PParticleElementType.h"

namespace Plinth::PParticle {

PLINTH_CLASS_DESCRIPTOR(s_configDescriptor, PCompiledClassDescriptor<PParticleElementConfig>("PParticleElementConfig"));
PLINTH_CLASS_DESCRIPTOR(s_configsDescriptor,
                        PCompiledClassDescriptor<PParticleElementConfigs>("PParticleElementConfigs"));

void PParticleElementConfig::reflectRegister()
{
    PClassDescriptor& descriptor = s_configDescriptor;
    bindMember<"m_type", &PParticleElementConfig::m_type>(descriptor);
    bindMember<"m_offset", &PParticleElementConfig::m_offset>(descriptor);
}

void PParticleElementConfigs::reflectRegister()
{
    PClassDescriptor& descriptor = s_configsDescriptor;
    getClassDescriptorFor<PArray<PParticleElementConfig>>("PArray<PParticleElementConfig>");
    bindMember<"m_configs", &PParticleElementConfigs::m_configs>(descriptor);
    bindMember<"m_stride", &PParticleElementConfigs::m_stride>(descriptor);
    bindMember<"m_alignment", &PParticleElementConfigs::m_alignment>(descriptor);
}

PResult PParticleElementConfigs::computeLayout()
{
    uint32_t offset = 0;
    uint32_t largest = 1;
    for (uint32_t i = 0; i < m_configs.getCount(); ++i) {
        PParticleElementConfig& config = m_configs[i];
        const uint32_t alignment = config.m_type->getAlignment();
        // The mask rounds up correctly only for alignments that are powers of two. A 12-byte
        // element aligned to 4, then a 16-byte one aligned to 16, get offsets 0 and (12 + 15) &
        // ~15 = 16.
        offset = (offset + alignment - 1) & ~(alignment - 1);
        config.m_offset = offset;
        offset += config.m_type->getSize();
        largest = std::max(largest, alignment);
    }
    // Keeps every record of an array aligned once the first is: an end of 36 with a largest
    // alignment of 16 gives a stride of 48.
    m_stride = (offset + largest - 1) & ~(largest - 1);
    m_alignment = largest;
    return PE_OK;
}

int32_t PParticleElementConfigs::findIndex(const PParticleElementType* type) const
{
    for (uint32_t i = 0; i < m_configs.getCount(); ++i) {
        if (m_configs[i].m_type == type)
            return int32_t(i);
    }
    return -1;
}

PResult PParticleElementConfigs::findOffset(const PParticleElementType* type, uint32_t& offset) const
{
    const int32_t index = findIndex(type);
    // A miss leaves the caller's offset untouched, so a value set beforehand serves as the
    // fallback.
    if (index < 0)
        return PE_NOT_FOUND;
    offset = m_configs[uint32_t(index)].m_offset;
    return PE_OK;
}

void PParticleElementConfigs::initialiseRecord(void* record) const
{
    auto* bytes = static_cast<unsigned char*>(record);
    // Covers padding and elements whose type has no default value.
    std::memset(bytes, 0, m_stride);
    for (uint32_t i = 0; i < m_configs.getCount(); ++i) {
        const PParticleElementConfig& config = m_configs[i];
        if (const void* value = config.m_type->getDefaultValue())
            std::memcpy(bytes + config.m_offset, value, config.m_type->getSize());
    }
}

} // namespace Plinth::PParticle

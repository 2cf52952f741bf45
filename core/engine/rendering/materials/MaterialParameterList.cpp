#include "engine/rendering/materials/MaterialParameterList_local.h"

#include "engine/rendering/materials/PParameterBuffer.h"

namespace Plinth::PRendering {

void MaterialParameterList::setVector4(float x, float y, float z, bool flag)
{
    const float value[4] = {x, y, z, flag ? 0.33f : 0.0f};
    for (uint32_t i = 0; i < m_entries.getCount(); ++i) {
        const Entry& entry = m_entries[i];
        // The slot rule refuses an entry outside its buffer, which the list skips.
        entry.m_buffer->setShaderParameterBytes(*entry.m_parameter, value, sizeof value);
    }
}

} // namespace Plinth::PRendering

#include "engine/rendering/effects/PShaderStreamDefinition.h"

#include "engine/rendering/instances/PMeshInstance.h"

namespace Plinth::PRendering {

PResult PShaderStreamDefinition::set(const PGeometry::PRenderDataType* renderType, const char* name, uint8_t dataType,
                                     uint8_t index)
{
    // Setting the name held already would free it before the copy.
    if (name != m_name.getText()) {
        if (const PResult result = m_name.set(name); result != PE_OK)
            return result;
        m_nameHash = computeStreamNameHash(name);
    }
    m_renderType = renderType;
    m_dataType = dataType;
    m_index = index;
    return PE_OK;
}

} // namespace Plinth::PRendering

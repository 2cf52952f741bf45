#include "engine/rendering/effects/PShaderStreamDefinition.h"

#include "engine/rendering/instances/PMeshInstance.h"

namespace Plinth::PRendering {

PResult PShaderStreamDefinition::set(const PGeometry::PRenderDataType* renderType, const char* name, uint8_t dataType,
                                     uint8_t index)
{
    // The name held already keeps its hash as it stands.
    if (name != m_name.getText()) {
        if (const PResult result = setStreamName(m_name, m_nameHash, name); result != PE_OK)
            return result;
    }
    m_renderType = renderType;
    m_dataType = dataType;
    m_index = index;
    return PE_OK;
}

} // namespace Plinth::PRendering

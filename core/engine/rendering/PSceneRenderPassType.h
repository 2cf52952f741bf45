#pragma once
// The kinds of scene render pass ("Opaque", "Shadow", "RenderFXAA"...): named values that
// materials and post effects refer to by name. The engine's own are static objects; modules and
// loaded data add more at run time, from the family's pools.
#include <cstdint>

#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PRendering {

class PSceneRenderPassType : public PNamedSemantic<PSceneRenderPassType> {
public:
    // Listed unless the name is null or a listed pass type has it already.
    PSceneRenderPassType(const char* name, uint8_t value) : PNamedSemantic<PSceneRenderPassType>(name), m_value(value) {}

    // The listed pass type of that name, or a new one made from the family's pools (value 0).
    // Null for a null name, a name of 64 bytes or more, or when memory runs out.
    static PSceneRenderPassType* findOrCreateByName(const char* name);
    // Unlinks and frees every pass type made at run time.
    static void releaseDynamicTypes();
    static uint32_t getDynamicTypeCount();

    uint8_t getValue() const { return m_value; }
    int32_t getId() const { return m_id; }

    uint8_t m_value;
    int32_t m_id = -1;
};

} // namespace PRendering

// "PSceneRenderPassType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PSceneRenderPassType>();

} // namespace Plinth

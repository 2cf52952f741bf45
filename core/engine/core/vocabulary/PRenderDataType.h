#pragma once
// Render data type codes: how vertex streams, data blocks, particle buffers and post-processing
// constants describe one element. Codes 0 to 47 come in groups of four of one scalar kind with 1
// to 4 components (the group's first code names the kind, the "component type"); 48 and 49 are
// 3x4 and 4x4 float blocks, 50 an opaque 4-byte element, and every higher code no type at all.
// Components convert one at a time and never saturate: out-of-range values keep their low bits.
#include <cstdint>

#include <span>

#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PGeometry {

uint32_t getRenderDataTypeSize(uint32_t code);
uint32_t getRenderDataTypeComponentCount(uint32_t code);
uint32_t getRenderDataTypeComponentType(uint32_t code);

// Any one-component code; PE_WRONG_TYPE for other codes, leaving `out` alone.
PResult readRenderDataComponentAsFloat(uint32_t componentType, const void* source, float& out);
PResult writeRenderDataComponentFromFloat(uint32_t componentType, float value, void* destination);
// Only the 8-, 16- and signed 32-bit integer codes (12, 16, 28, 32, 36); PE_WRONG_TYPE otherwise.
PResult readRenderDataComponentAsInt(uint32_t componentType, const void* source, int32_t& out);
PResult writeRenderDataComponentFromInt(uint32_t componentType, int32_t value, void* destination);

// The kinds of data a vertex or instance stream carries ("Vertex", "Normal", "InstanceTransform0"...).
// The 29 static values are built unlisted; the geometry module enters them when it starts.
class PRenderDataType : public PNamedSemantic<PRenderDataType> {
public:
    PRenderDataType(const char* name, uint8_t perInstance)
        : PNamedSemantic<PRenderDataType>(name, Unlisted{}), m_perInstance(perInstance)
    {
    }

    // Whether the data changes per instance rather than per vertex.
    bool isPerInstance() const { return m_perInstance != 0; }

    // Enters the static types in the list in table order; answers the first failure, which stops it.
    static PResult registerStaticTypes();
    static void unregisterStaticTypes();
    static std::span<PRenderDataType> getStaticTypes();
    // The static type of that name, listed or not; null for a null or unknown name. Only the
    // address is computed, so static objects of other units may take it while being built.
    static PRenderDataType* findStaticType(const char* name);

    uint8_t m_perInstance;
};

} // namespace Plinth::PGeometry

namespace Plinth {

// "PRenderDataType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PGeometry::PRenderDataType>();

} // namespace Plinth

#pragma once
// The kinds of shadow techniques of a light ("NoShadow", "PCFShadowMap"...): four static values,
// each with its own index and mask bit, which shaders and render contexts combine. Up to 32 types
// can hold an index.
#include "engine/core/vocabulary/PIndexedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PRendering {

class PShadowCasterType : public PIndexedSemantic<PShadowCasterType, 32> {
public:
    using PIndexedSemantic<PShadowCasterType, 32>::PIndexedSemantic;

    // Null for an index above 31 or without a type.
    static PShadowCasterType* fromIndex(uint32_t index) { return getByIndex(index); }
};

} // namespace PRendering

// "PShadowCasterType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PShadowCasterType>();

} // namespace Plinth

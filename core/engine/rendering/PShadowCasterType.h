#pragma once
// The kinds of shadow techniques of a light ("NoShadow", "PCFShadowMap"...): four static values,
// each with its own index and mask bit, which shaders and render contexts combine.
#include "engine/core/vocabulary/PIndexedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PRendering {

class PShadowCasterType : public PIndexedSemantic<PShadowCasterType> {
public:
    using PIndexedSemantic<PShadowCasterType>::PIndexedSemantic;
};

} // namespace PRendering

// "PShadowCasterType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PShadowCasterType>();

} // namespace Plinth

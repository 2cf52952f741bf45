#pragma once
// The kinds of lights a scene may hold ("PointLight", "SpotLight"...): four static values,
// each with its own index and mask bit, which shaders and render contexts combine.
#include "engine/core/vocabulary/PIndexedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PRendering {

class PLightType : public PIndexedSemantic<PLightType> {
public:
    using PIndexedSemantic<PLightType>::PIndexedSemantic;
};

} // namespace PRendering

// "PLightType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PLightType>();

} // namespace Plinth

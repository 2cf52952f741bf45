#pragma once
// The level-of-detail choices a LOD node names: how it measures the distance to the camera
// ("DistanceToNode", "DistanceToBoundBox", "ScreenSize") and how it passes from one level to the
// next ("Distance", "Time"). The values carry no number: users tell them apart by identity.
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PLOD {

class PLODMetricType final : public PNamedSemantic<PLODMetricType> {
public:
    explicit PLODMetricType(const char* name) : PNamedSemantic<PLODMetricType>(name) {}
};

class PLODBlendType final : public PNamedSemantic<PLODBlendType> {
public:
    explicit PLODBlendType(const char* name) : PNamedSemantic<PLODBlendType>(name) {}
};

} // namespace PLOD

// "PLODMetricType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PLOD::PLODMetricType>();
// "PLODBlendType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PLOD::PLODBlendType>();

} // namespace Plinth

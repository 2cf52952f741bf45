/*
 * Defines the static values of two independent families, metric types and blend types, and the
 * descriptor of each. A value lists itself in its own constructor, while a descriptor is built
 * only when its accessor is first called.
 */
#include "engine/core/vocabulary/PLODTypes.h"

#include <iterator>

#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth {

using PLOD::PLODBlendType;
using PLOD::PLODMetricType;

namespace {

// In construction order; each list runs the other way.
constexpr const char* MetricTypeNames[] = {"DistanceToNode", "DistanceToBoundBox", "ScreenSize"};
constexpr const char* BlendTypeNames[] = {"Distance", "Time"};

// The lambda returns a prvalue, so a family that deletes copying can still be made from a table.
PStaticValues<PLODMetricType, std::size(MetricTypeNames)> s_metricTypes(MetricTypeNames, [](const char* name) {
    return PLODMetricType(name);
});
PStaticValues<PLODBlendType, std::size(BlendTypeNames)> s_blendTypes(BlendTypeNames, [](const char* name) {
    return PLODBlendType(name);
});

} // namespace

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PLODMetricType>()
{
    static PNamedSemanticDescriptorForType<PLODMetricType> descriptor("PLODMetricType");
    return descriptor;
}

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PLODBlendType>()
{
    static PNamedSemanticDescriptorForType<PLODBlendType> descriptor("PLODBlendType");
    return descriptor;
}

} // namespace Plinth

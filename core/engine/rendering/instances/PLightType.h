#pragma once
// The kinds of lights a scene may hold ("PointLight", "SpotLight"...): four static values, each
// with its own index and mask bit, which shaders and render contexts combine. Up to 32 types can
// hold an index.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/vocabulary/PIndexedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PRendering {

class PLightType : public PIndexedSemantic<PLightType, 32> {
public:
    using PIndexedSemantic<PLightType, 32>::PIndexedSemantic;

    // The static types, by their index.
    enum class BuiltIn : uint32_t { Point, Directional, Ambient, Spot };
    // The static object itself: the renderer tells types apart by address, not by name.
    static PLightType& getBuiltIn(BuiltIn type);

    // Every listed type, newest first, as the family's descriptor lists them (getValues).
    static PResult getAllTypes(PArray<PLightType*>& types);
    // The type of that exact name; PE_NOT_FOUND with null when none is listed.
    static PResult getTypeFromName(const char* name, PLightType*& type);
};

} // namespace PRendering

// "PLightType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PRendering::PLightType>();

} // namespace Plinth

#pragma once
// The shape a locator is drawn with: "Cross", "Cube" or "Plane". A closed family: only these
// static values exist.
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PGameplay {

class PLocatorShapeType final : public PNamedSemantic<PLocatorShapeType> {
public:
    explicit PLocatorShapeType(const char* name) : PNamedSemantic<PLocatorShapeType>(name) {}
};

} // namespace PGameplay

// "PLocatorShapeType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PGameplay::PLocatorShapeType>();

} // namespace Plinth

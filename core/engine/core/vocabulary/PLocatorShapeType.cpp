/*
 * Defines the static locator shapes from a name table, each listing itself in its constructor, and
 * the family's descriptor, which is a function-local static and so exists only once its accessor
 * has been called.
 */
#include "engine/core/vocabulary/PLocatorShapeType.h"

#include <iterator>

#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth {

using PGameplay::PLocatorShapeType;

namespace {

// In construction order; the list runs the other way.
constexpr const char* LocatorShapeNames[] = {"Cross", "Cube", "Plane"};

PStaticValues<PLocatorShapeType, std::size(LocatorShapeNames)> s_locatorShapes(LocatorShapeNames, [](const char* name) {
    return PLocatorShapeType(name);
});

} // namespace

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PLocatorShapeType>()
{
    static PNamedSemanticDescriptorForType<PLocatorShapeType> descriptor("PLocatorShapeType");
    return descriptor;
}

} // namespace Plinth

/*
 * Builds the four static light types from a table of names and indices, and finds types by index,
 * by exact name or as a list.
 */
#include "engine/rendering/instances/PLightType.h"

#include <iterator>

#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth {

using PRendering::PLightType;

namespace {

// The order must follow the BuiltIn enum, because getBuiltIn uses the enum value as a position
// among the values built from this table: Spot is 3 and must reach "SpotLight".
constexpr PIndexedName LightTypes[] = {
    {"PointLight", 0},
    {"DirectionalLight", 1},
    {"AmbientLight", 2},
    {"SpotLight", 3},
};
static_assert(std::size(LightTypes) <= PLightType::kIndexCount);

PStaticValues<PLightType, std::size(LightTypes)> s_values(LightTypes, [](const PIndexedName& entry) {
    return PLightType(entry.name, entry.index);
});

} // namespace

PLightType& PLightType::getBuiltIn(BuiltIn type) { return s_values[size_t(type)]; }

PResult PLightType::getAllTypes(PArray<PLightType*>& types)
{
    return PNamedSemanticDescriptorForType<PLightType>::collectValues(types);
}

PResult PLightType::getTypeFromName(const char* name, PLightType*& type)
{
    type = findByName(name);
    return type ? PE_OK : PE_NOT_FOUND;
}

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PLightType>()
{
    static PNamedSemanticDescriptorForType<PLightType> descriptor("PLightType");
    return descriptor;
}

} // namespace Plinth

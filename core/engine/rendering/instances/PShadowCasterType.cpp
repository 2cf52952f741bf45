/*
 * Builds the static shadow caster types from a table of names and indices, and supplies the one
 * descriptor they share, which is constructed on the first call that asks for it.
 */
#include "engine/rendering/instances/PShadowCasterType.h"

#include <iterator>

#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth {

using PRendering::PShadowCasterType;

namespace {

constexpr PIndexedName ShadowCasterTypes[] = {
    {"NoShadow", 0},
    {"PCFShadowMap", 1},
    {"CascadedShadowMap", 2},
    {"CombinedCascadedShadowMap", 3},
};
// Each entry takes one index, so the table may not outgrow the range.
static_assert(std::size(ShadowCasterTypes) <= PShadowCasterType::kIndexCount);

PStaticValues<PShadowCasterType, std::size(ShadowCasterTypes)> s_values(ShadowCasterTypes, [](const PIndexedName& entry) {
    return PShadowCasterType(entry.name, entry.index);
});

} // namespace

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PShadowCasterType>()
{
    static PNamedSemanticDescriptorForType<PShadowCasterType> descriptor("PShadowCasterType");
    return descriptor;
}

} // namespace Plinth

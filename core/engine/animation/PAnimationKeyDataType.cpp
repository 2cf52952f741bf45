/*
 * Turns a constant table of names and widths into the static key data types, one object per row.
 * Table rows, enum values and dense indices have to agree, since getByIndex uses the index
 * directly. The objects exist apart from the list that registerStaticTypes enters them in, so a
 * lookup by index does not depend on registration.
 */
#include "engine/animation/PAnimationKeyDataType.h"

#include <iterator>

#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth::PAnimation {

namespace {

struct KeyDataTypeEntry {
    const char* name;
    uint32_t floatsPerKey;
};

// Indexed by PAnimationKeyType.
constexpr KeyDataTypeEntry KeyDataTypes[] = {
    {"Rotation", 4},
    {"Translation", 4},
    {"Scale", 3},
    {"ShaderParameterF4", 4},
    {"ShaderParameterF3", 3},
    {"ShaderParameterF2", 2},
    {"ShaderParameterF1", 1},
    {"LightColor", 4},
    {"LightIntensity", 1},
    {"LightFalloffAndPenumbra", 2},
    {"CameraFov", 1},
    {"CameraXFov", 1},
    {"CameraZNear", 1},
    {"CameraZFar", 1},
    {"CameraOrthographicSize", 1},
    {"MorphTargetWeight", 1},
    {"UserAttributeBool", 1},
    {"UserAttributeInt", 1},
    {"UserAttributeFloat", 1},
    // One float, not four: stored data was written with this width.
    {"UserAttributeVector", 1},
};
// Catches a missing or extra row but not two swapped ones, so the order has to be kept by hand.
static_assert(std::size(KeyDataTypes) == PAnimationKeyDataType::kCount);

PStaticValues<PAnimationKeyDataType, std::size(KeyDataTypes)> s_keyDataTypes(
    KeyDataTypes, [](const KeyDataTypeEntry& entry) {
        // The index is the row's distance from the table's start, so `entry` must refer into the
        // table itself, not to a copy; the Scale row gives 2.
        return PAnimationKeyDataType(entry.name, entry.floatsPerKey, uint32_t(&entry - KeyDataTypes));
    });

} // namespace

PResult PAnimationKeyDataType::registerStaticTypes() { return s_keyDataTypes.registerAll(); }

void PAnimationKeyDataType::unregisterStaticTypes() { s_keyDataTypes.unregisterAll(); }

PAnimationKeyDataType* PAnimationKeyDataType::getByIndex(uint32_t index)
{
    return index < kCount ? &s_keyDataTypes[index] : nullptr;
}

} // namespace Plinth::PAnimation

namespace Plinth {

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PAnimation::PAnimationKeyDataType>()
{
    // Built on the first call; later calls return the same object.
    static PNamedSemanticDescriptorForType<PAnimation::PAnimationKeyDataType> descriptor("PAnimationKeyDataType");
    return descriptor;
}

} // namespace Plinth

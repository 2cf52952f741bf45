/*
 * Looks up a head prop's media name and its number of mesh levels.
 */
#include "game/characters/parts/CharacterHeadProp.h"

namespace Vornak::dov {

namespace {

struct HeadPropRow {
    const char* mName;
    uint32_t mLevels;
};
// Rows must stay in HeadPropKind order, because both lookups index by the enum's value.
constexpr HeadPropRow kHeadProps[kHeadPropKindCount] = {{"Hat", 3}, {"Helm", 3}, {"CatcherMask", 1}, {"CatcherMaskFrame", 1}};

} // namespace

const char* headPropName(HeadPropKind kind) { return kHeadProps[uint32_t(kind)].mName; }

uint32_t headPropLevelCount(HeadPropKind kind) { return kHeadProps[uint32_t(kind)].mLevels; }

} // namespace Vornak::dov

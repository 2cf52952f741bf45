/*
 * Looks the name up first as an indexed material set and then as a colour map, so a set wins where
 * both are published under it.
 */
#include "game/characters/appearance/PublishedMaterialSets.h"

#include "engine/core/world/PAssetReference.h"
#include "game/graphics/ColorMap.h"
#include "game/graphics/IndexedMaterialSet.h"

namespace Vornak::dov {

uint32_t PublishedMaterialSets::getEntryCount(const char* setName) const
{
    if (const auto* set = Plinth::findPublishedAsset<Graphics::IndexedMaterialSet>(setName))
        return set->getMaterialSetCount();
    if (const auto* map = Plinth::findPublishedAsset<Graphics::ColorMap>(setName))
        return map->mWidth;
    return 0;
}

} // namespace Vornak::dov

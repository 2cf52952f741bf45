/*
 * Finds an asset in two steps: the reference table gives the candidates, then an exact comparison
 * of object names picks the first match.
 */
#include "game/AssetLookup.h"

#include <cstring>

#include "engine/core/containers/PSharray.h"
#include "engine/core/world/PAssetReference.h"

namespace Vornak::Game {

namespace {

const char* objectNameOf(const Plinth::PAssetReference& reference)
{
    const char* id = reference.getID().getText();
    // An empty string cannot match, because findAssetOfClass has already refused empty names.
    if (!id)
        return "";
    // The first '#' counts: "a#b#c" gives "b#c".
    const char* hash = std::strchr(id, '#');
    return hash ? hash + 1 : id;
}

} // namespace

Plinth::PBase* findAssetOfClass(const char* name, const Plinth::PClassDescriptor& assetClass)
{
    if (!name || !*name)
        return nullptr;
    // The table's search finds the name anywhere in an object name; the whole name is wanted.
    Plinth::PSharray<Plinth::PAssetReference*> references;
    if (Plinth::PAssetReference::findAll(references, name, nullptr, &assetClass) != Plinth::PE_OK)
        return nullptr;
    for (uint32_t i = 0; i < references.getCount(); ++i) {
        // A search for "Fire" may also bring "BigFire", which is passed over here.
        if (std::strcmp(objectNameOf(*references[i]), name) == 0)
            return references[i]->getAsset().m_object;
    }
    return nullptr;
}

} // namespace Vornak::Game

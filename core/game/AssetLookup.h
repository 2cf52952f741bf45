#pragma once
// Game code finds authored assets (effect templates above all) by their object name: the part of
// a published identifier after its "#", or the whole identifier when it has none. Names match
// whole and exactly; the asset must be of the class asked for or derive from it.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Vornak::Game {

// The first published asset of that name and class in table order; null for a null or empty
// name and when there is none.
Plinth::PBase* findAssetOfClass(const char* name, const Plinth::PClassDescriptor& assetClass);

template <class T>
T* findAssetOfClass(const char* name)
{
    return static_cast<T*>(findAssetOfClass(name, Plinth::getClassDescriptorFor<T>()));
}

} // namespace Vornak::Game

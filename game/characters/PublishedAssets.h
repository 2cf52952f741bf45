#pragma once
// The object a loaded cluster published under an asset name ("path#object" or a plain name),
// when it is of the class asked for; null otherwise. And the rule for media the game draws with: a
// game that draws reports what it cannot find; a headless one (no render device) draws nothing and
// so misses nothing, and plays on silently.
#include <string>
#include <string_view>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"

namespace Vornak::dov {

template <class T>
T* findPublished(std::string_view name)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(std::string(name).c_str());
    if (!reference || !reference->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<T>()))
        return nullptr;
    return static_cast<T*>(static_cast<Plinth::PBase*>(reference->getAsset().m_object));
}

// With a render device: reports the missing asset by what it is and its name.
void reportMissingMedia(const char* what, const char* name);

} // namespace Vornak::dov

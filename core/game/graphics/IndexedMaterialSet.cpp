/*
 * Offers a resizable array of material set pointers to reflection and finds such arrays by their
 * published asset name. The free functions build on one another: applying an entry fetches it by
 * index, which first finds the asset and checks its class. A failure travels up as null until the
 * last step turns it into PE_NOT_FOUND.
 */
#include "game/graphics/IndexedMaterialSet.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/instances/PMeshInstance.h"

namespace Vornak::Graphics {

using Plinth::PGeometry::PMaterialSet;

PLINTH_CLASS_DESCRIPTOR(sIndexedMaterialSetClass,
                        Plinth::PCompiledClassDescriptor<IndexedMaterialSet>("IndexedMaterialSet"));

void IndexedMaterialSet::reflectRegister()
{
    using S = IndexedMaterialSet;
    // The element class is registered and the array type named before mMaterialSets, which has
    // that array type, is bound.
    Plinth::getClassDescriptorFor<PMaterialSet>().registerClass();
    Plinth::getClassDescriptorFor<Plinth::PArray<PMaterialSet*>>("PArray<PMaterialSet *>");
    Plinth::bindMember<"mMaterialSets", &S::mMaterialSets>(sIndexedMaterialSetClass);
    Plinth::bindMethod<"getMaterialSet", &S::getMaterialSet>(sIndexedMaterialSetClass);
    Plinth::bindMethod<"setMaterialSetCount", &S::setMaterialSetCount>(sIndexedMaterialSetClass);
    Plinth::bindMethod<"setMaterialSet", &S::setMaterialSet>(sIndexedMaterialSetClass);
}

// Null does not tell a bad index from an empty entry: with 3 entries, index 3 and an unset index 2
// look the same.
PMaterialSet* IndexedMaterialSet::getMaterialSet(uint32_t index) const
{
    return index < mMaterialSets.getCount() ? mMaterialSets[index] : nullptr;
}

Plinth::PResult IndexedMaterialSet::setMaterialSet(uint32_t index, PMaterialSet* set)
{
    // Never grows the list, so setMaterialSetCount comes first; after a count of 4, indices 0 to 3
    // are accepted.
    if (index >= mMaterialSets.getCount())
        return Plinth::PE_OUT_OF_RANGE;
    mMaterialSets[index] = set;
    return Plinth::PE_OK;
}

// Returns nothing, so a resize that failed shows only in the count or in a later PE_OUT_OF_RANGE.
void IndexedMaterialSet::setMaterialSetCount(uint32_t count) { mMaterialSets.resize(count); }

IndexedMaterialSet* FindIndexedMaterialSet(const char* name)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(name);
    if (!reference) {
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to obtain Graphics::IndexedMaterialSet %s! \n", name);
        return nullptr;
    }
    // Must precede the cast below, which checks nothing at run time.
    if (!reference->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<IndexedMaterialSet>())) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Asset referenced by %s is not a Graphics::IndexedMaterialSet! Can not provide material.\n",
                               name);
        return nullptr;
    }
    return static_cast<IndexedMaterialSet*>(static_cast<Plinth::PBase*>(reference->getAsset().m_object));
}

PMaterialSet* GetIndexedMaterialSetEntry(const char* name, uint32_t index)
{
    const IndexedMaterialSet* set = FindIndexedMaterialSet(name);
    return set ? set->getMaterialSet(index) : nullptr;
}

Plinth::PResult ApplyIndexedMaterialSet(const char* name, uint32_t index, Plinth::PRendering::PMeshInstance& instance)
{
    PMaterialSet* entry = GetIndexedMaterialSetEntry(name, index);
    if (!entry)
        return Plinth::PE_NOT_FOUND;
    // Cached segment variants are not refreshed here; PrecalculateMeshSegmentContexts reads the
    // new set on its next run.
    instance.m_materialSet = entry;
    return Plinth::PE_OK;
}

} // namespace Vornak::Graphics

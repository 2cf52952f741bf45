/*
 * Links and unlinks pairs of mesh instance and bounds record, which point at each other. Adding
 * saves both pointers; hide clears the link on both sides but keeps the saved pointers, and show
 * writes the links back from them. mVisible makes the two alternate, so a repeated call changes
 * nothing.
 */
#include "game/graphics/MeshVisibilitySet.h"

#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"

namespace Vornak::Game {

Plinth::PResult MeshVisibilitySet::addMeshInstance(Plinth::PRendering::PMeshInstance* instance)
{
    // All three grow before any is written; shrinking back takes no storage and cannot fail.
    const uint32_t count = mMeshInstances.getCount();
    if (mFlags.resize(count + 1) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    if (mMeshInstances.resize(count + 1) != Plinth::PE_OK) {
        mFlags.removeLast();
        return Plinth::PE_OUT_OF_MEMORY;
    }
    if (mBounds.resize(count + 1) != Plinth::PE_OK) {
        mFlags.removeLast();
        mMeshInstances.removeLast();
        return Plinth::PE_OUT_OF_MEMORY;
    }
    mFlags[count] = 1;
    mMeshInstances[count] = instance;
    // Read once, on adding: hide and show go by this saved pointer and do not look up the
    // instance's bounds again.
    mBounds[count] = instance ? instance->m_bounds : nullptr;
    return Plinth::PE_OK;
}

void MeshVisibilitySet::hide()
{
    if (!mVisible)
        return;
    for (uint32_t i = 0; i < mMeshInstances.getCount(); ++i) {
        Plinth::PRendering::PMeshInstance* instance = mMeshInstances[i];
        Plinth::PRendering::PMeshInstanceBounds* bounds = mBounds[i];
        // Computed anew at each hide, so that show skips an entry without bounds, whose null
        // pointer it would otherwise follow.
        mFlags[i] = bounds != nullptr;
        if (bounds)
            bounds->m_meshInstance = nullptr;
        if (instance)
            instance->m_bounds = nullptr;
    }
    mVisible = false;
}

void MeshVisibilitySet::show()
{
    if (mVisible)
        return;
    for (uint32_t i = 0; i < mMeshInstances.getCount(); ++i) {
        if (!mFlags[i])
            continue;
        Plinth::PRendering::PMeshInstance* instance = mMeshInstances[i];
        if (instance)
            instance->m_bounds = mBounds[i];
        mBounds[i]->m_meshInstance = instance;
    }
    mVisible = true;
}

} // namespace Vornak::Game

/*
 * Links a mesh instance by writing its address into its own bounds record, and unlinks it by
 * writing null there. An entry's instance is kept in mLinks while the set is running and in
 * mSavedLinks while it is suspended; mPresent tells in both states whether the entry is filled.
 */
#include "game/SceneLinkSet.h"

#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"

namespace Vornak::Game {

namespace {

// What the world draws finds an instance through its bounds record.
void attach(Plinth::PRendering::PMeshInstance* instance, bool linked)
{
    if (instance && instance->getBounds())
        instance->getBounds()->m_meshInstance = linked ? instance : nullptr;
}

} // namespace

SceneLinkSet::SceneLinkSet(uint32_t count)
{
    mPresent.resizeDiscardingContents(count);
    mLinks.resizeDiscardingContents(count);
    mSavedLinks.resizeDiscardingContents(count);
}

void SceneLinkSet::clear()
{
    mPresent.destroy();
    mLinks.destroy();
    mSavedLinks.destroy();
    mSuspended = false;
}

void SceneLinkSet::setLink(uint32_t entry, Plinth::PRendering::PMeshInstance* instance)
{
    if (entry >= getCount())
        return;
    Plinth::PRendering::PMeshInstance*& slot = mSuspended ? mSavedLinks[entry] : mLinks[entry];
    // The old instance is detached before the new one is attached, so setting the same instance
    // again leaves it linked.
    if (!mSuspended)
        attach(slot, false);
    slot = instance;
    mPresent[entry] = instance != nullptr;
    if (!mSuspended)
        attach(instance, true);
}

void SceneLinkSet::setEnabled(bool on)
{
    // The two flags are opposites, so differing values mean nothing has to change. Without this
    // return a second suspend would overwrite mSavedLinks with the nulls left in mLinks.
    if (on != mSuspended)
        return;
    for (uint32_t i = 0; i < getCount(); ++i) {
        if (on) {
            mLinks[i] = mSavedLinks[i];
            mSavedLinks[i] = nullptr;
            attach(mLinks[i], true);
        } else {
            mSavedLinks[i] = mLinks[i];
            attach(mLinks[i], false);
            mLinks[i] = nullptr;
        }
    }
    mSuspended = !on;
}

} // namespace Vornak::Game

/*
 * Keeps parallel arrays with one entry per slot: the binding, the action it had when it was
 * stored, and a flag that lets resume link it. Suspending clears both ends of each link, and
 * resuming rebuilds them from the stored action. The set owns neither bindings nor actions, so
 * both must stay alive while a slot refers to them.
 */
#include "game/input/InputBindingSet.h"

namespace Vornak::Game {

InputBindingSet::InputBindingSet(uint32_t slots)
{
    // One failed resize empties all three, since getSlotCount reads mBindings alone and its result
    // bounds the indexing of the others.
    if (mPresent.resizeDiscardingContents(slots) != Plinth::PE_OK ||
        mBindings.resizeDiscardingContents(slots) != Plinth::PE_OK ||
        mSavedLinks.resizeDiscardingContents(slots) != Plinth::PE_OK) {
        mPresent.resize(0);
        mBindings.resize(0);
        mSavedLinks.resize(0);
    }
}

InputActionBinding* InputBindingSet::getBinding(uint32_t slot) const
{
    return slot < getSlotCount() ? mBindings[slot] : nullptr;
}

void InputBindingSet::setBinding(uint32_t slot, InputActionBinding* binding)
{
    if (slot >= getSlotCount())
        return;
    // A binding stored while the set is suspended counts as present too, so the next resume links
    // it.
    mPresent[slot] = true;
    mBindings[slot] = binding;
    mSavedLinks[slot] = binding ? binding->mAction : nullptr;
}

void InputBindingSet::link(InputActionBinding* binding, BindableInputAction* action)
{
    if (!binding)
        return;
    if (action)
        action->mBinding = binding;
    binding->mAction = action;
}

void InputBindingSet::suspend()
{
    if (!mLive)
        return;
    for (uint32_t slot = 0; slot < getSlotCount(); ++slot) {
        InputActionBinding* binding = mBindings[slot];
        mPresent[slot] = binding && binding->mAction;
        if (!mPresent[slot])
            continue;
        // The action's end is cleared first because it is reached through the binding's own
        // pointer.
        binding->mAction->mBinding = nullptr;
        binding->mAction = nullptr;
    }
    mLive = false;
}

void InputBindingSet::resume()
{
    if (mLive)
        return;
    for (uint32_t slot = 0; slot < getSlotCount(); ++slot) {
        if (mPresent[slot])
            link(mBindings[slot], mSavedLinks[slot]);
    }
    mLive = true;
}

void InputBindingSet::relinkAll()
{
    for (uint32_t slot = 0; slot < getSlotCount(); ++slot)
        link(mBindings[slot], mSavedLinks[slot]);
    mLive = true;
}

} // namespace Vornak::Game

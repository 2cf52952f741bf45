#pragma once
// The input bindings of one menu, HUD element or player state, switched off and on together. A
// binding and the input action it is attached to point at each other; the set remembers, per slot,
// the action a binding was attached to, so suspending unlinks both ends and resuming links them
// again. A set is live after construction; suspend and resume alternate, and a repeated call of
// either does nothing. Main thread only.
#include <cstdint>

#include "engine/core/containers/PSharray.h"

namespace Vornak::Game {

struct InputActionBinding;

// An input action's end of the link: the binding attached to it, null when none.
struct BindableInputAction {
    InputActionBinding* mBinding = nullptr;
};

// A binding's end of the link: the action it is attached to, null when none.
struct InputActionBinding {
    BindableInputAction* mAction = nullptr;
};

class InputBindingSet {
public:
    // `slots` empty slots; none when they cannot be had (getSlotCount tells).
    explicit InputBindingSet(uint32_t slots);

    uint32_t getSlotCount() const { return mBindings.getCount(); }
    // Null for an empty slot or one outside the set.
    InputActionBinding* getBinding(uint32_t slot) const;
    // Stores the binding with the action it is attached to now; a resume links exactly that again.
    void setBinding(uint32_t slot, InputActionBinding* binding);

    // Unlinks every attached binding from its action and remembers which were attached.
    void suspend();
    // Links again the bindings that were attached when the set was suspended.
    void resume();
    // Links every slot's binding to its stored action, attached at suspension or not; live after.
    void relinkAll();
    void setEnabled(bool enabled) { enabled ? resume() : suspend(); }
    bool isLive() const { return mLive; }

private:
    static void link(InputActionBinding* binding, BindableInputAction* action);

    Plinth::PSharray<bool> mPresent;
    Plinth::PSharray<InputActionBinding*> mBindings;
    Plinth::PSharray<BindableInputAction*> mSavedLinks;
    bool mLive = true;
};

} // namespace Vornak::Game

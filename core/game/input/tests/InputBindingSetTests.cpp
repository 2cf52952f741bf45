#include <gtest/gtest.h>

#include "game/input/InputBindingSet.h"

using Vornak::Game::BindableInputAction;
using Vornak::Game::InputActionBinding;
using Vornak::Game::InputBindingSet;

namespace {

// Three slots: two bindings attached to their actions, one stored while unattached.
class InputBindingSetTest : public ::testing::Test {
protected:
    InputBindingSetTest()
    {
        attach(mBindings[0], mActions[0]);
        attach(mBindings[1], mActions[1]);
        for (uint32_t slot = 0; slot < 3; ++slot)
            mSet.setBinding(slot, &mBindings[slot]);
    }
    static void attach(InputActionBinding& binding, BindableInputAction& action)
    {
        binding.mAction = &action;
        action.mBinding = &binding;
    }
    bool linked(uint32_t slot) const
    {
        return mBindings[slot].mAction == &mActions[slot] && mActions[slot].mBinding == &mBindings[slot];
    }
    bool unlinked(uint32_t slot) const { return !mBindings[slot].mAction && !mActions[slot].mBinding; }

    InputActionBinding mBindings[3];
    BindableInputAction mActions[3];
    InputBindingSet mSet{3};
};

TEST_F(InputBindingSetTest, SuspendTwiceThenResumeOnceRelinksOnlyWhatWasLive)
{
    EXPECT_TRUE(mSet.isLive());
    // Detached by someone else while the set was live: it stays detached.
    mBindings[1].mAction = nullptr;
    mActions[1].mBinding = nullptr;
    mSet.suspend();
    EXPECT_FALSE(mSet.isLive());
    EXPECT_TRUE(unlinked(0));
    // A second suspend must not forget what the first saw.
    mSet.suspend();
    mSet.resume();
    EXPECT_TRUE(mSet.isLive());
    EXPECT_TRUE(linked(0));
    EXPECT_TRUE(unlinked(1));
    EXPECT_TRUE(unlinked(2));
}

TEST_F(InputBindingSetTest, ResumeOnALiveSetChangesNothing)
{
    mBindings[0].mAction = nullptr;
    mActions[0].mBinding = nullptr;
    mSet.resume();
    EXPECT_TRUE(unlinked(0));
    EXPECT_TRUE(linked(1));
}

TEST_F(InputBindingSetTest, RelinkAllLinksEverySavedSlotWhateverItsPresentFlag)
{
    mSet.suspend();
    // Slot 1 is stored again while suspended: re-linked by the next resume.
    attach(mBindings[1], mActions[1]);
    mSet.setBinding(1, &mBindings[1]);
    mBindings[1].mAction = nullptr;
    mActions[1].mBinding = nullptr;
    mSet.setEnabled(true);
    EXPECT_TRUE(linked(0));
    EXPECT_TRUE(linked(1));

    // Slot 0 unlinked while live is not present after a suspend, so resume leaves it; relinkAll on
    // the live set does not.
    mBindings[0].mAction = nullptr;
    mActions[0].mBinding = nullptr;
    mSet.setEnabled(false);
    mSet.setEnabled(true);
    EXPECT_TRUE(unlinked(0));
    mSet.relinkAll();
    EXPECT_TRUE(mSet.isLive());
    EXPECT_TRUE(linked(0));
    EXPECT_TRUE(linked(1));
    // Slot 2's binding had no action when stored: nothing to link it to.
    EXPECT_TRUE(unlinked(2));
}

TEST_F(InputBindingSetTest, ABindingStoredWithoutActionStaysUnlinkedAfterResume)
{
    mSet.suspend();
    mSet.setBinding(2, &mBindings[2]);
    mSet.resume();
    EXPECT_TRUE(unlinked(2));
    EXPECT_EQ(mSet.getBinding(2), &mBindings[2]);
    EXPECT_EQ(mSet.getBinding(3), nullptr);
}

} // namespace

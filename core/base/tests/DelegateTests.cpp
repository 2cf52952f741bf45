#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Delegate.h"

using Vornak::Delegate;

namespace {

std::vector<std::string> sCalls;

struct Padding {
    virtual ~Padding() = default;
    int mPadding = 0;
};

// Declares the handler; lies at a non-zero offset inside Owner.
struct Listener {
    void onValue(int value) { sCalls.push_back(mName + ":" + std::to_string(value)); }
    void onOther(int value) { sCalls.push_back(mName + " other:" + std::to_string(value)); }
    std::string mName;
};

struct Owner : Padding, Listener {
    virtual void onVirtual(int value) { sCalls.push_back("owner:" + std::to_string(value)); }
};

struct DerivedOwner : Owner {
    void onVirtual(int value) override { sCalls.push_back("derived:" + std::to_string(value)); }
};

void onPlain(int value) { sCalls.push_back("plain:" + std::to_string(value)); }

} // namespace

TEST(Delegate, EmptyHandlersAreTwoZeroWordsAndEqual)
{
    const Delegate<int> empty;
    const Delegate<int> nullFunction(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, nullFunction);
    EXPECT_EQ(empty.getReceiver(), nullptr);
    EXPECT_EQ(empty.getCode(), nullptr);
    EXPECT_EQ(sizeof(Delegate<int>), 2 * sizeof(void*));
}

TEST(Delegate, BindingsAreEqualExactlyForTheSameFunctionOnTheSameObject)
{
    Owner first;
    Owner second;
    const auto bound = Delegate<int>::member<&Owner::onValue>(&first);
    EXPECT_TRUE(bound);
    EXPECT_EQ(bound, Delegate<int>::member<&Owner::onValue>(&first));
    EXPECT_NE(bound, Delegate<int>::member<&Owner::onValue>(&second));
    EXPECT_NE(bound, Delegate<int>::member<&Owner::onOther>(&first));
    // The receiver is the part that declares the function, adjusted once at bind time.
    EXPECT_EQ(bound.getReceiver(), static_cast<Listener*>(&first));
    EXPECT_NE(bound.getReceiver(), static_cast<void*>(&first));
    EXPECT_EQ(bound, Delegate<int>::member<&Listener::onValue>(static_cast<Listener*>(&first)));

    // Rebinding replaces both words.
    Delegate<int> rebound = bound;
    rebound.bind<&Owner::onOther>(&second);
    EXPECT_EQ(rebound, Delegate<int>::member<&Owner::onOther>(&second));
}

TEST(Delegate, CallingRunsTheBoundCodeOnItsReceiver)
{
    sCalls.clear();
    Owner owner;
    owner.mName = "owner";
    DerivedOwner derived;
    Delegate<int>::member<&Owner::onValue>(&owner)(1);
    Delegate<int>::member<&Owner::onVirtual>(&owner)(2);
    Delegate<int>::member<&Owner::onVirtual>(static_cast<Owner*>(&derived))(3);
    const Delegate<int> plain(&onPlain);
    plain(4);
    EXPECT_EQ(plain.getReceiver(), reinterpret_cast<const void*>(&onPlain));
    EXPECT_EQ(sCalls, (std::vector<std::string>{"owner:1", "owner:2", "derived:3", "plain:4"}));
}

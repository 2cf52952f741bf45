#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/ConnectionManager.h"
#include "base/Delegate.h"
#include "base/ImmediateSource.h"

using Vornak::Delegate;

namespace {

std::vector<std::string> sCalls;

std::string describe(const void* self, const char* what, int value)
{
    return std::string(what) + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(self)) + ":" +
           std::to_string(value);
}

struct Padding {
    virtual ~Padding() = default;
    int mPadding = 0;
};

// Declares handlers and lies at a non-zero offset inside Owner.
struct Listener {
    void onValue(int value) { sCalls.push_back(describe(this, "value", value)); }
    void onOther(int value) { sCalls.push_back(describe(this, "other", value)); }
    void onConst(int value) const { sCalls.push_back(describe(this, "const", value)); }
    int mListenerData = 0;
};

struct Owner : Padding, Listener {
    virtual void onVirtual(int value) { sCalls.push_back(describe(this, "owner", value)); }
    bool onChecked(int value) { return sCalls.push_back(describe(this, "checked", value)), true; }
};

struct DerivedOwner : Owner {
    void onVirtual(int value) override { sCalls.push_back(describe(this, "derived", value)); }
};

// A virtual handler declared by the second base and overridden by the class that has both.
struct Reporter {
    virtual ~Reporter() = default;
    virtual void onReport(int value) { sCalls.push_back(describe(this, "reporter", value)); }
};

struct Both : Padding, Reporter {
    void onReport(int value) override { sCalls.push_back(describe(this, "both", value)); }
};

void onPlain(int value) { sCalls.push_back(describe(nullptr, "plain", value)); }

} // namespace

TEST(Delegate, EmptyHandlersAreTwoZeroWordsAndEqual)
{
    const Delegate<int> empty;
    const Delegate<int> nullFunction(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(nullFunction);
    EXPECT_EQ(empty, nullFunction);
    EXPECT_EQ(empty.getReceiver(), nullptr);
    EXPECT_EQ(empty.getCode(), nullptr);
    EXPECT_EQ(sizeof(Delegate<int>), 2 * sizeof(void*));
}

// Each binding runs its function on the expected part of the object; the receiver word is that
// part, adjusted once at bind time.
TEST(Delegate, CallingRunsTheBoundFunctionOnTheDeclaringPart)
{
    Owner owner;
    DerivedOwner derived;
    Both both;
    const Listener* ownerListener = &owner;
    Reporter* bothReporter = &both;
    struct Case {
        const char* name;
        Delegate<int> handler;
        const void* receiver;
        std::string call;
    };
    const Case cases[] = {
        {"plain member", Delegate<int>(&owner, &Listener::onValue), ownerListener,
         describe(ownerListener, "value", 1)},
        {"virtual, base class", Delegate<int>(&owner, &Owner::onVirtual), &owner, describe(&owner, "owner", 1)},
        {"virtual, overridden", Delegate<int>(static_cast<Owner*>(&derived), &Owner::onVirtual), &derived,
         describe(&derived, "derived", 1)},
        {"second base", Delegate<int>(&both, &Reporter::onReport), bothReporter, describe(&both, "both", 1)},
        {"second base through its own type", Delegate<int>(bothReporter, &Reporter::onReport), bothReporter,
         describe(&both, "both", 1)},
        {"const member on a const object", Delegate<int>(static_cast<const Owner*>(&owner), &Listener::onConst),
         ownerListener, describe(ownerListener, "const", 1)},
        {"result dropped", Delegate<int>(&owner, &Owner::onChecked), &owner, describe(&owner, "checked", 1)},
        {"plain function", Delegate<int>(&onPlain), reinterpret_cast<const void*>(&onPlain),
         describe(nullptr, "plain", 1)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        sCalls.clear();
        EXPECT_TRUE(test.handler);
        EXPECT_EQ(test.handler.getReceiver(), test.receiver);
        test.handler(1);
        EXPECT_EQ(sCalls, std::vector<std::string>{test.call});
    }
    EXPECT_NE(static_cast<const void*>(ownerListener), static_cast<const void*>(&owner));
    EXPECT_NE(static_cast<const void*>(bothReporter), static_cast<const void*>(&both));
}

TEST(Delegate, BindingsAreEqualExactlyForTheSameFunctionOnTheSameObject)
{
    Owner first;
    Owner second;
    DerivedOwner derived;
    const Delegate<int> bound(&first, &Listener::onValue);
    struct Case {
        const char* name;
        Delegate<int> other;
        bool equal;
    };
    const Case cases[] = {
        {"same pair", Delegate<int>(&first, &Listener::onValue), true},
        {"same pair through the declaring part", Delegate<int>(static_cast<Listener*>(&first), &Listener::onValue),
         true},
        {"same pair as the owner's member", Delegate<int>(&first, static_cast<void (Owner::*)(int)>(&Owner::onValue)),
         true},
        {"another owner", Delegate<int>(&second, &Listener::onValue), false},
        {"another method", Delegate<int>(&first, &Listener::onOther), false},
        {"empty", Delegate<int>(), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(bound == test.other, test.equal);
    }
    // An overridden virtual function binds the override, so one handler per (object, function).
    EXPECT_NE(Delegate<int>(&first, &Owner::onVirtual), Delegate<int>(static_cast<Owner*>(&derived), &Owner::onVirtual));
    EXPECT_EQ(Delegate<int>(&derived, &Owner::onVirtual), Delegate<int>(&derived, &DerivedOwner::onVirtual));

    // Rebinding replaces both words.
    Delegate<int> rebound = bound;
    rebound.bind(&second, &Listener::onOther);
    EXPECT_EQ(rebound, Delegate<int>(&second, &Listener::onOther));
}

TEST(Delegate, BindingANullObjectOnlyAddsTheOffset)
{
    const Delegate<int> handler(static_cast<Owner*>(nullptr), &Listener::onValue);
    Owner owner;
    const auto offset = reinterpret_cast<const char*>(static_cast<Listener*>(&owner)) - reinterpret_cast<const char*>(&owner);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(handler.getReceiver()), static_cast<std::uintptr_t>(offset));
    EXPECT_EQ(handler.getCode(), Delegate<int>(&owner, &Listener::onValue).getCode());
}

// Unsubscribing binds (method, owner) again and compares it with what connect bound.
TEST(Delegate, UnsubscribingMatchesTheHandlerThatConnectBound)
{
    using namespace Vornak::Event;
    Both both;
    Owner owner;
    ImmediateSource<int> source;
    ConnectionManager manager;
    manager.add(source.connect(&Reporter::onReport, &both));
    manager.add(source.connect(&Listener::onValue, &owner));
    EXPECT_TRUE(manager.isConnected(&Reporter::onReport, &both));
    EXPECT_FALSE(manager.isConnected(&Listener::onOther, &owner));

    manager.disconnect(&Reporter::onReport, &both);
    EXPECT_FALSE(manager.isConnected(&Reporter::onReport, &both));
    EXPECT_TRUE(manager.isConnected(&Listener::onValue, &owner));
    sCalls.clear();
    source.raise(2);
    EXPECT_EQ(sCalls, std::vector<std::string>{describe(static_cast<Listener*>(&owner), "value", 2)});
}

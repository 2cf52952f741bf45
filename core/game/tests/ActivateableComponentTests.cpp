/*
 * Runs the activation component on an entity beside a simulation component whose logic records its
 * calls by name, then compares that record with the expected order. The fixture registers the
 * classes and adds both components; wire() then attaches and initialises the logic, which also
 * applies the starting state. From there the tests switch the component directly, from inside its
 * own activation, or when a dependency finishes its work, and watch timers and input bindings
 * follow. A second, smaller fixture drives the component from Lua.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "game/ActivateableComponent.h"
#include "game/input/InputComponent.h"
#include "game/testsupport/FrameworkTestSupport.h"

using namespace Vornak;
using namespace Vornak::Game;
using Vornak::Game::Testing::CallLog;
using Plinth::getClassDescriptorFor;
using Plinth::PE_NOT_FOUND;
using Plinth::PE_OK;

namespace {

// Logics come from their class's default image: what they do reaches the test through globals.
CallLog gCalls;
// When set, the logic activates this component from within onActivating; when null, it only
// records. It points at a fixture member, so TearDown clears it before that member is destroyed.
ActivateableComponent* gActivatesItself = nullptr;

// Each handler appends its own name, so one comparison checks both which calls came and in what
// order. onPressed, onTick and onDelayed override nothing and run only once a test connects them.
class ActivationLogic : public SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(ActivationLogic);
    static void reflectRegister();

    void initialise() override { gCalls.push_back("initialise"); }
    void onActivating() override
    {
        gCalls.push_back("onActivating");
        if (gActivatesItself)
            gActivatesItself->activateQuietly();
    }
    void activate() override { gCalls.push_back("activate"); }
    void deactivate() override { gCalls.push_back("deactivate"); }
    void onInputSuspended() override { gCalls.push_back("inputSuspended"); }
    void onPressed(bool) { gCalls.push_back("pressed"); }
    void onTick(float) { gCalls.push_back("tick"); }
    void onDelayed(float) { gCalls.push_back("delayed"); }
};

// The name given here must match the one SetUp stores in mLogicClassDescName, which is how the
// simulation component is told which logic to host.
PLINTH_CLASS_DESCRIPTOR(gActivationLogicClass,
                        Plinth::PCompiledClassDescriptor<ActivationLogic, SimulationLogic>("ActivationLogic"));
void ActivationLogic::reflectRegister() {}

// An entity with a simulation component hosting the recording logic and an activateable
// component, wired as the world wires it.
class ActivateableComponentTest : public Vornak::Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&getClassDescriptorFor<ActivateableComponent>(), &getClassDescriptorFor<InputComponent>(),
                           &getClassDescriptorFor<ActivationLogic>()});
        // The globals outlive each fixture, so entries left by an earlier test would otherwise
        // show up in this one.
        gCalls.clear();
        gActivatesItself = nullptr;
        mSimulation.mLogicClassDescName.set("ActivationLogic");
        ASSERT_EQ(mEntity.addComponent(mSimulation), PE_OK);
        ASSERT_EQ(mEntity.addComponent(mActivateable), PE_OK);
    }
    void TearDown() override
    {
        gActivatesItself = nullptr;
        mActivateable.detachFromEntity();
        mSimulation.detachFromEntity();
        FrameworkTest::TearDown();
    }
    // Kept out of SetUp so that a test can set mActiveOnAdd first: the flag takes effect during
    // this initialisation.
    void wire()
    {
        mSimulation.attachLogic(mCluster, &mQueue);
        mSimulation.tryInitialise();
    }
    // Half a second per tick: one falls short of the 0.75 s delay used below, two go past it.
    void tick() { mSimulation.tickTimers(0.5f); }

    // The cluster, queue and entity are declared before the components and are therefore destroyed
    // after them.
    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Plinth::PEntity mEntity;
    SimulationComponent mSimulation;
    ActivateableComponent mActivateable;
};

TEST_F(ActivateableComponentTest, TheEntityIsSwitchedAsItAsksRightAfterItInitialises)
{
    for (const bool activeOnAdd : {true, false}) {
        SCOPED_TRACE(activeOnAdd);
        mActivateable.mActiveOnAdd = activeOnAdd;
        gCalls.clear();
        wire();
        // With the flag off the logic still gets a deactivate call, although it was never active.
        EXPECT_EQ(gCalls, activeOnAdd ? (CallLog{"initialise", "onActivating", "activate"})
                                      : (CallLog{"initialise", "deactivate"}));
        EXPECT_EQ(mActivateable.isActive(), activeOnAdd);
        EXPECT_EQ(mSimulation.isActive(), activeOnAdd);
        // Lets go of the logic so that the next pass can wire the same component again.
        mSimulation.release(mCluster);
    }
}

TEST_F(ActivateableComponentTest, DeactivationSuspendsTimersAndCancelsDelayedCallsUntilActivationResumes)
{
    mActivateable.mActiveOnAdd = true;
    wire();
    auto& logic = static_cast<ActivationLogic&>(*mSimulation.getLogic());
    ASSERT_TRUE(mSimulation.connectEveryTick(&ActivationLogic::onTick, &logic));
    ASSERT_TRUE(mSimulation.connectOnce(0.75f, &ActivationLogic::onDelayed, &logic, true));
    tick(); // new timers join the list
    gCalls.clear();

    ASSERT_EQ(mActivateable.deactivate(), PE_OK);
    tick();
    // One second has now passed, enough for the 0.75 s call to have fired had it survived the
    // deactivation.
    tick();
    EXPECT_EQ(gCalls, CallLog{"deactivate"});
    EXPECT_EQ(mSimulation.getOnceConnections().getCount(), 0u);
    // Deactivating again still tells the logic.
    ASSERT_EQ(mActivateable.deactivate(), PE_OK);
    EXPECT_EQ(gCalls.back(), "deactivate");

    gCalls.clear();
    // The component is inactive here, so the toggle takes the activation path.
    ASSERT_EQ(mActivateable.toggleActive(), PE_OK);
    tick();
    tick();
    // The delayed call was cancelled for good; the every-tick handler is back.
    EXPECT_EQ(gCalls, (CallLog{"onActivating", "activate", "tick", "tick"}));
    // Activating an active component does nothing.
    gCalls.clear();
    ASSERT_EQ(mActivateable.activate(), PE_OK);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ActivateableComponentTest, TheEntitysInputBindingsAreSilencedAndWokenWithIt)
{
    InputComponent input;
    ASSERT_EQ(mEntity.addComponent(input), PE_OK);
    mActivateable.mActiveOnAdd = true;
    wire();
    Event::ImmediateSource<bool> pressed;
    auto& logic = static_cast<ActivationLogic&>(*mSimulation.getLogic());
    ASSERT_EQ(input.keepBinding(pressed.connect(&ActivationLogic::onPressed, &logic)), PE_OK);
    gCalls.clear();

    ASSERT_EQ(mActivateable.deactivate(), PE_OK);
    // Raised while the entity is inactive, so it must leave no entry; the single "pressed"
    // expected below comes from the second raise.
    pressed.raise(true);
    ASSERT_EQ(mActivateable.activate(), PE_OK);
    pressed.raise(true);
    EXPECT_EQ(gCalls, (CallLog{"inputSuspended", "deactivate", "onActivating", "activate", "pressed"}));
    // The component is a local on the fixture's entity, and the source it is bound to is destroyed
    // before it, so the binding and the attachment are both undone here.
    input.releaseInput();
    input.detachFromEntity();
}

TEST_F(ActivateableComponentTest, ALogicThatActivatesItsComponentWhileActivatingIsNotActivatedTwice)
{
    wire();
    // Set only after wiring, so that the nested call happens in the activation under test.
    // activateQuietly must not announce onActivating again, or the two would call each other
    // without end.
    gActivatesItself = &mActivateable;
    gCalls.clear();
    ASSERT_EQ(mActivateable.activate(), PE_OK);
    EXPECT_EQ(gCalls, (CallLog{"onActivating", "activate"}));
    EXPECT_TRUE(mActivateable.isActive());
}

TEST_F(ActivateableComponentTest, ActivationWaitsForTheDependencyToFinishItsWorkOnce)
{
    wire();
    SimulationComponent dependency;
    SimDependencyActivationCondition condition;
    // A condition without a dependency counts as not met.
    EXPECT_FALSE(condition.isMet());
    condition.mDependency = &dependency;
    dependency.beginPendingWork();

    gCalls.clear();
    ASSERT_EQ(mActivateable.activateWhen(condition), PE_OK);
    EXPECT_FALSE(mActivateable.isActive());
    EXPECT_TRUE(mActivateable.isWaiting());
    // Ending the work activates the component within this call; no tick is needed.
    dependency.endPendingWork();
    EXPECT_TRUE(mActivateable.isActive());
    EXPECT_FALSE(mActivateable.isWaiting());
    // A deferred activation records onActivating twice but activate once, whereas a direct one
    // records each once.
    EXPECT_EQ(gCalls, (CallLog{"onActivating", "onActivating", "activate"}));

    // The wait is over: the dependency's next completion leaves a deactivated entity alone.
    ASSERT_EQ(mActivateable.deactivate(), PE_OK);
    dependency.beginPendingWork();
    dependency.endPendingWork();
    EXPECT_FALSE(mActivateable.isActive());

    // A condition that holds activates at once and keeps nothing.
    ASSERT_EQ(mActivateable.activateWhen(condition), PE_OK);
    EXPECT_TRUE(mActivateable.isActive());
    EXPECT_FALSE(mActivateable.isWaiting());
}

TEST_F(ActivateableComponentTest, WithoutAnEntityNothingIsFound)
{
    ActivateableComponent loose;
    SimDependencyActivationCondition condition;
    // These five operations share one signature and can be called through a member pointer;
    // activateWhen takes an argument and is checked separately.
    for (Plinth::PResult (ActivateableComponent::*operation)() :
         {&ActivateableComponent::activate, &ActivateableComponent::deactivate, &ActivateableComponent::toggleActive,
          &ActivateableComponent::notifyActivating, &ActivateableComponent::activateQuietly})
        EXPECT_EQ((loose.*operation)(), PE_NOT_FOUND);
    EXPECT_EQ(loose.activateWhen(condition), PE_NOT_FOUND);
    EXPECT_FALSE(loose.isActive());
}

class ActivateableScripting : public Plinth::Testing::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Plinth::PType::registerCoreTypes();
        Plinth::PInternal::registerBaseClass();
        registerAndInitialise({&getClassDescriptorFor<Plinth::PComponent>(),
                               &getClassDescriptorFor<ActivateableComponent>()});
    }
};

TEST_F(ActivateableScripting, ScriptsSwitchAComponentAndReadItsResult)
{
    Plinth::PEntity entity;
    ActivateableComponent component;
    ASSERT_EQ(entity.addComponent(component), PE_OK);
    // The value is pushed through the base class's descriptor, yet the script below reaches the
    // derived class's methods and field. lua_setglobal then pops it and names it.
    getClassDescriptorFor<Plinth::PComponent>().putValueToScriptContext(m_state, &component);
    lua_setglobal(m_state, "menu");
    EXPECT_EQ(run("assert(menu:toggleActive() == 0)\n"
                  "assert(menu.mActiveOnAdd == false)\n"
                  "menu.mActiveOnAdd = true"),
              std::nullopt);
    EXPECT_TRUE(component.isActive());
    EXPECT_TRUE(component.mActiveOnAdd);
    EXPECT_EQ(run("assert(menu:deactivate() == 0)"), std::nullopt);
    EXPECT_FALSE(component.isActive());
    component.detachFromEntity();
    // Scripts see a result as a plain number: 0 for the successful calls above, 19 once the
    // component has no entity, where C++ callers get PE_NOT_FOUND.
    EXPECT_EQ(run("assert(menu:activate() == 19)"), std::nullopt);
}

} // namespace

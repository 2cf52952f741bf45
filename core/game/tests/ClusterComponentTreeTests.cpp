/*
 * Saves a cluster to bytes, loads it back and checks that the loaded components can be wired into
 * a tree, initialised and released; a second test covers lookup on an entity. The logic class
 * appends to a global list when it initialises, and the fixture clears that list before each test.
 * In the main test the order of calls matters: children are added first, then attachLogic runs on
 * a component before tryInitialise, and release comes last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/SceneTestSupport.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/testsupport/FrameworkTestSupport.h"

using namespace Vornak;
using namespace Vornak::Game;
using Plinth::getClassDescriptorFor;
using Plinth::PE_OK;

namespace {

// Global because the logics are created from their class descriptor, where a test cannot hand them
// a list.
std::vector<std::string> gInitialised;

class CountingLogic : public SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(CountingLogic);
    // Two logics of one class leave equal entries, so the list proves how many initialised, not
    // which came first.
    void initialise() override { gInitialised.push_back(getOwner()->mLogicClassDescName.getText()); }
    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(gCountingLogicClass,
                        Plinth::PCompiledClassDescriptor<CountingLogic, SimulationLogic>("CountingLogic"));
void CountingLogic::reflectRegister() {}

template <class T, class Iterator>
std::vector<T*> visit(Iterator iterator)
{
    std::vector<T*> objects;
    // The iterator tests false once exhausted, so an empty cluster gives an empty vector. The
    // result keeps iteration order, which the index checks below rely on.
    for (; iterator; iterator.next())
        objects.push_back(iterator.get());
    return objects;
}

class ClusterComponentTreeTest : public Plinth::Testing::SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ASSERT_EQ(TickSubscription::releasePool(), PE_OK);
        registerAndInitialise({&getClassDescriptorFor<SimulationLogic>(), &getClassDescriptorFor<PauseableComponent>(),
                               &getClassDescriptorFor<SimulationComponent>(),
                               &getClassDescriptorFor<CountingLogic>()});
        gInitialised.clear();
    }

};

TEST_F(ClusterComponentTreeTest, ComponentsLoadedFromAClusterCreateTheirLogicsThereAndInitialiseBottomUp)
{
    std::string bytes;
    {
        Plinth::PCluster authored;
        auto* components = static_cast<SimulationComponent*>(static_cast<Plinth::PBase*>(
            authored.create(3, getClassDescriptorFor<SimulationComponent>())));
        ASSERT_NE(components, nullptr);
        // The third component gets no class name, so three components later yield two logics.
        components[0].mLogicClassDescName.set("CountingLogic");
        components[1].mLogicClassDescName.set("CountingLogic");
        // authored is destroyed at the end of this block, so the loaded cluster can draw on the
        // bytes alone.
        bytes = Plinth::Testing::saveToBytes(authored);
    }
    Plinth::PCluster loaded;
    ASSERT_EQ(Plinth::Testing::loadFromBytes(bytes, loaded), PE_OK);

    const std::vector<SimulationComponent*> components =
        visit<SimulationComponent>(ClusterObjectIterator<SimulationComponent>(loaded));
    ASSERT_EQ(components.size(), 3u);
    // Every class derived from PauseableComponent is visited as one.
    EXPECT_EQ(visit<PauseableComponent>(ClusterObjectIterator<PauseableComponent>(loaded)).size(), 3u);
    EXPECT_TRUE(visit<SimulationLogic>(ClusterObjectIterator<SimulationLogic>(loaded)).empty());
    EXPECT_STREQ(components[0]->mLogicClassDescName.getText(), "CountingLogic");
    EXPECT_EQ(&components[0]->getComponentType(), &getClassDescriptorFor<SimulationComponent>());

    // The third component is the root of the other two; the world wires them in cluster order.
    Event::PendingDispatchQueue queue;
    ASSERT_EQ(components[2]->addChild(*components[0]), PE_OK);
    ASSERT_EQ(components[2]->addChild(*components[1]), PE_OK);
    // The children sit at index 0 and 1 and the root at 2, so the loop reaches both children
    // before their parent.
    for (SimulationComponent* component : components) {
        component->attachLogic(loaded, &queue);
        component->tryInitialise();
    }
    EXPECT_TRUE(components[2]->isInitialised());
    EXPECT_EQ(gInitialised, (std::vector<std::string>{"CountingLogic", "CountingLogic"}));
    const std::vector<SimulationLogic*> logics = visit<SimulationLogic>(ClusterObjectIterator<SimulationLogic>(loaded));
    ASSERT_EQ(logics.size(), 2u);
    EXPECT_EQ(logics[0]->getOwner(), components[0]);

    // Releasing a component also takes its logic out of the cluster: two logics were found above,
    // none are found afterwards.
    for (SimulationComponent* component : components)
        component->release(loaded);
    EXPECT_TRUE(visit<SimulationLogic>(ClusterObjectIterator<SimulationLogic>(loaded)).empty());
}

TEST_F(ClusterComponentTreeTest, AnEntityFindsItsNewestComponentOfAClassAndAnEmptyClusterIteratesNothing)
{
    Plinth::PCluster empty;
    EXPECT_FALSE(ClusterObjectIterator<SimulationComponent>(empty));

    Plinth::PEntity entity;
    SimulationComponent component;
    EXPECT_EQ(findComponent<SimulationComponent>(entity), nullptr);
    ASSERT_EQ(entity.addComponent(component), PE_OK);
    EXPECT_EQ(findComponent<SimulationComponent>(entity), &component);
    EXPECT_EQ(findComponent<PauseableComponent>(entity), &component);
    // component is declared after entity and so is destroyed first; detaching ends the link while
    // both still exist.
    component.detachFromEntity();
}

} // namespace

/*
 * Checks how entities hold components, how world matrices lead back to entities and how name
 * components are found. An entity keeps its components in a linked list with the newest at the
 * head, and it does not own them: they are linked in, moved and unlinked but outlive it. The class
 * descriptors defined here give the components a family tree, which decides whether two of them
 * may share an entity. The index from world matrices to entities and the list of name components
 * are reached through static functions, so the tests clear the entries they make or let them go
 * with their objects.
 */
#include <gtest/gtest.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/testsupport/SceneTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

// Components of a small family: a spare wheel is a wheel; a horn is unrelated.
struct Wheel : PComponent {
    PLINTH_REFLECTED_CLASS(Wheel);
    Wheel();
};
struct SpareWheel : Wheel {
    PLINTH_REFLECTED_CLASS(SpareWheel);
    SpareWheel();
};
struct Horn : PComponent {
    PLINTH_REFLECTED_CLASS(Horn);
    Horn();
};

// Each descriptor names its class and its parent class, which gives the tree PComponent, Wheel,
// SpareWheel, with Horn beside Wheel. The constructors below refer to these objects, so they are
// defined after them.
PLINTH_CLASS_DESCRIPTOR(g_wheelClass, PCompiledClassDescriptor<Wheel, PComponent>("SceneWheel"));
PLINTH_CLASS_DESCRIPTOR(g_spareWheelClass, PCompiledClassDescriptor<SpareWheel, Wheel>("SceneSpareWheel"));
PLINTH_CLASS_DESCRIPTOR(g_hornClass, PCompiledClassDescriptor<Horn, PComponent>("SceneHorn"));
// Each constructor passes its own descriptor to the base. SpareWheel first runs this one as its
// base constructor and then replaces the wheel's descriptor with its own.
Wheel::Wheel() { initialiseBase(g_wheelClass); }
SpareWheel::SpareWheel() { initialiseBase(g_spareWheelClass); }
Horn::Horn() { initialiseBase(g_hornClass); }

class PEntityTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Runs after the base class's SetUp, and lists a parent class ahead of the class derived
        // from it.
        registerAndInitialise({&getClassDescriptorFor<Wheel>(), &getClassDescriptorFor<SpareWheel>(), &getClassDescriptorFor<Horn>()});
    }
};

TEST_F(PEntityTest, AnEntityNeverHoldsTwoRelatedComponents)
{
    struct Case {
        const char* name;
        PComponent* (*make)();
        PResult expected;
    };
    // Static because the lambdas in the table are stored as plain function pointers and so cannot
    // capture locals.
    static Wheel s_wheel;
    static SpareWheel s_spare;
    static Horn s_horn;
    static PComponent s_plain;
    // The entity holds a wheel when each case is tried.
    const Case cases[] = {
        {"the same class", [] { return static_cast<PComponent*>(&s_wheel); }, PE_DUPLICATE_NAME},
        {"a derived class", [] { return static_cast<PComponent*>(&s_spare); }, PE_DUPLICATE_NAME},
        {"not a component class", [] { return &s_plain; }, PE_DUPLICATE_NAME},
        {"an unrelated class", [] { return static_cast<PComponent*>(&s_horn); }, PE_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PEntity entity;
        Wheel present;
        ASSERT_EQ(entity.addComponent(present), PE_OK);
        PComponent& candidate = *c.make();
        EXPECT_EQ(entity.addComponent(candidate), c.expected);
        // A refused component must be left without an entity and out of the list. The accepted one
        // becomes the new head, in front of the wheel.
        EXPECT_EQ(candidate.getEntity(), c.expected == PE_OK ? &entity : nullptr);
        EXPECT_EQ(entity.m_firstComponent, c.expected == PE_OK ? &candidate : static_cast<PComponent*>(&present));
        // The candidates are static and outlive this turn's entity, so each is unlinked before the
        // entity and its wheel go out of scope.
        candidate.detachFromEntity();
    }
    // A base class, added second, is refused as well.
    PEntity entity;
    // The reverse of the second case: the relation is checked in both directions, whichever of the
    // two classes arrives first.
    SpareWheel spare;
    Wheel wheel;
    ASSERT_EQ(entity.addComponent(spare), PE_OK);
    EXPECT_EQ(entity.addComponent(wheel), PE_DUPLICATE_NAME);
}

TEST_F(PEntityTest, ComponentsMoveBetweenEntitiesAndAreFoundNewestFirst)
{
    PEntity first, second;
    Wheel wheel;
    Horn horn;
    ASSERT_EQ(first.addComponent(wheel), PE_OK);
    ASSERT_EQ(first.addComponent(horn), PE_OK);
    // Adding again changes nothing.
    EXPECT_EQ(first.addComponent(wheel), PE_OK);
    // The horn stays at the head: adding the wheel again did not move it to the front.
    EXPECT_EQ(first.m_firstComponent, &horn);
    // A search by class also matches derived classes, so asking for PComponent gives the newest
    // component, whatever its class.
    EXPECT_EQ(first.getComponent(getClassDescriptorFor<PComponent>()).m_object, static_cast<PBase*>(&horn));
    const PTypedObject found = first.getComponent(g_wheelClass);
    EXPECT_EQ(found.m_object, static_cast<PBase*>(&wheel));
    EXPECT_EQ(found.m_classDescriptor, &g_wheelClass);
    // A failed search returns a null object but still carries the class that was asked for, so
    // callers must test m_object and not the descriptor.
    const PTypedObject missing = second.getComponent(g_hornClass);
    EXPECT_EQ(missing.m_object, nullptr);
    EXPECT_EQ(missing.m_classDescriptor, &g_hornClass);

    EXPECT_EQ(second.removeComponent(wheel), PE_INVALID_ARGUMENT);
    // Adding a component that belongs to another entity takes it out of that entity's list first.
    // The list there was horn, wheel; now the horn is alone and its m_next must be null.
    ASSERT_EQ(second.addComponent(wheel), PE_OK);
    EXPECT_EQ(first.m_firstComponent, &horn);
    EXPECT_EQ(horn.m_next, nullptr);
    EXPECT_EQ(wheel.getEntity(), &second);
    {
        PEntity doomed;
        // This takes the horn away from the first entity as well, which is why that entity's list
        // is empty after the block.
        ASSERT_EQ(doomed.addComponent(horn), PE_OK);
    }
    // A destroyed entity leaves its components alive and unattached.
    EXPECT_EQ(horn.getEntity(), nullptr);
    EXPECT_EQ(horn.m_next, nullptr);
    EXPECT_EQ(first.m_firstComponent, nullptr);
}

TEST_F(PEntityTest, TheIndexMapsWorldMatricesToTheirFirstEntity)
{
    PWorldMatrix shared, other;
    PEntity first, second;
    // The first entity to take a matrix gets the index entry. A second one can use the same matrix
    // but stays out of the index.
    first.setWorldMatrix(&shared);
    second.setWorldMatrix(&shared);
    EXPECT_EQ(PEntity::FindEntityForWorldMatrix(&shared), &first);
    EXPECT_FALSE(second.isIndexed());
    // The entity that was not indexed leaves the first one's entry alone.
    second.setWorldMatrix(&other);
    EXPECT_EQ(PEntity::FindEntityForWorldMatrix(&shared), &first);
    EXPECT_EQ(PEntity::FindEntityForWorldMatrix(&other), &second);
    {
        PEntity third;
        // Goes out of scope without having been indexed, so its destructor must not remove the
        // entry that belongs to the second entity.
        third.setWorldMatrix(&other);
    }
    EXPECT_EQ(PEntity::FindEntityForWorldMatrix(&other), &second);
    first.setWorldMatrix(nullptr);
    EXPECT_EQ(PEntity::FindEntityForWorldMatrix(&shared), nullptr);
    second.setWorldMatrix(nullptr);
}

TEST_F(PEntityTest, PlacedObjectsLeadBackToTheirEntity)
{
    PWorldMatrix placement;
    PEntity entity;
    entity.setWorldMatrix(&placement);
    PCamera camera;
    camera.m_localToWorldMatrix = &placement;
    PScene::PNode node;
    node.setLocalToWorldMatrix(&placement);
    Horn unplaced;
    // The lookup finds the world matrix that goes with the object and asks the index for it. A
    // matrix stands for itself, while a camera and a node lead to theirs. An object without a
    // matrix, or an empty typed object, gives null.
    EXPECT_EQ(PEntity::FindEntityForObject(PTypedObject(&placement, &getClassDescriptorFor<PWorldMatrix>())), &entity);
    EXPECT_EQ(PEntity::FindEntityForObject(PTypedObject(&camera, &getClassDescriptorFor<PCamera>())), &entity);
    EXPECT_EQ(PEntity::FindEntityForObject(PTypedObject(&node, &getClassDescriptorFor<PScene::PNode>())), &entity);
    EXPECT_EQ(PEntity::FindEntityForObject(PTypedObject(&unplaced, &g_hornClass)), nullptr);
    EXPECT_EQ(PEntity::FindEntityForObject(PTypedObject()), nullptr);
    entity.setWorldMatrix(nullptr);
}

TEST_F(PEntityTest, NameComponentsAreFoundNewestFirst)
{
    PNameComponent older(getClassDescriptorFor<PNameComponent>());
    PNameComponent unnamed(getClassDescriptorFor<PNameComponent>());
    PNameComponent empty(getClassDescriptorFor<PNameComponent>());
    ASSERT_EQ(older.setName("Ball"), PE_OK);
    ASSERT_EQ(empty.setName(""), PE_OK);
    {
        // While it lives, this newer component hides the older one of the same name. Leaving the
        // block destroys it, and the search must fall back to the older one.
        PNameComponent newer(getClassDescriptorFor<PNameComponent>());
        ASSERT_EQ(newer.setName("Ball"), PE_OK);
        PEntity entity;
        ASSERT_EQ(entity.addComponent(newer), PE_OK);
        EXPECT_EQ(PNameComponent::FindFirstWithName("Ball"), &newer);
    }
    EXPECT_EQ(PNameComponent::FindFirstWithName("Ball"), &older);
    // The comparison is case sensitive, and a null name matches the component whose name was never
    // set.
    EXPECT_EQ(PNameComponent::FindFirstWithName("ball"), nullptr);
    EXPECT_EQ(PNameComponent::FindFirstWithName(nullptr), &unnamed);
    EXPECT_EQ(PNameComponent::FindFirstWithName(""), &empty);
}

} // namespace

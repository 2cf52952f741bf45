/*
 * Checks how triggers classify and report quarries, how locators copy their data and look up
 * shapes, and what the vision placeholders answer. The trigger tests build two placements for the
 * quarry and two for the trigger, previous and current, and expect the transition to follow from
 * whether the volumes meet in each. The current placement reaches a quarry through the entity it
 * is added to, so the entity gets its matrix and component before the bounds are taken. Receiver
 * notifications go to a recorder installed globally for the length of one case. Trigger types and
 * locator shapes live in shared families.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/vocabulary/PLocatorShapeType.h"
#include "engine/core/vocabulary/PTriggerType.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/gameplay/PLocator.h"
#include "engine/scene/gameplay/PQuarryComponent.h"
#include "engine/scene/gameplay/PTrigger.h"
#include "engine/scene/gameplay/PTriggerReceiver.h"
#include "engine/scene/PVisionTracker.h"

using namespace Plinth;
using namespace Plinth::PGameplay;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// Combines a diagonal scale with a translation and no rotation. The trigger cases below rely on a
// volume that reaches 0.5 each way before scaling: 4 on x puts its faces at x = -2 and x = 2, and
// 0 squashes it onto a plane.
PWorldMatrix placedAt(const Vector3& position, const Vector3& scale = Vector3(1, 1, 1))
{
    PWorldMatrix placement;
    placement.setMatrix(Matrix4(Matrix3(Vector3(scale[0], 0, 0), Vector3(0, scale[1], 0), Vector3(0, 0, scale[2])), position));
    return placement;
}

// A point quarry (or a box of `size`) before at `before`, now where its entity's world matrix puts
// it at `now`, against a trigger that stays where `trigger` puts it.
PTriggerTransition classify(const Vector3& before, const Vector3& now, const PWorldMatrix& trigger,
                            const Vector3& size = Vector3(0, 0, 0))
{
    PQuarryComponent quarry;
    quarry.m_size = size;
    // Centres the box on the entity's position. A size of 2 gives a minimum of -1, so at x = 1.4
    // the box spans 0.4 to 2.4 and meets a unit trigger whose face is at 0.5.
    quarry.m_min = size * -0.5f;
    quarry.m_previousLocalToWorldMatrix = placedAt(before);
    // Declared before the entity that is handed its address, so the matrix outlives the entity.
    PWorldMatrix current = placedAt(now);
    PEntity entity;
    entity.setWorldMatrix(&current);
    EXPECT_EQ(entity.addComponent(quarry), PE_OK);
    PTrigger volume;
    volume.m_localToWorldMatrix = &trigger;
    // With both trigger snapshots equal, a transition can come from the quarry's movement alone.
    volume.m_previousLocalToWorldMatrix = trigger;
    // The bounds are built after addComponent(), since the current box is placed by the entity's
    // world matrix; without one it would sit at the identity.
    return volume.classifyQuarry(PQuarryBounds(quarry));
}

} // namespace

// Pairs each "before" with a "now" and expects just those two positions to count. A quarry going
// from x = -3 to x = 3 passes through the trigger but is outside in both snapshots, so the answer
// is Outside. Contact with a face counts as inside, and so does a gap of 5e-6, while a gap of 2e-5
// does not.
TEST(PTrigger, QuarriesAreClassifiedFromTheirTwoSnapshots)
{
    const PWorldMatrix unit = placedAt(Vector3(0, 0, 0));
    // Scaling by 4 moves the x faces from 0.5 out to 2, which is why x = 2 enters and x = 2.01
    // stays outside.
    const PWorldMatrix wide = placedAt(Vector3(0, 0, 0), Vector3(4, 1, 1));
    const Vector3 far(5, 0, 0), in(0.2f, 0, 0);
    struct Case {
        const char* what;
        Vector3 before;
        Vector3 now;
        const PWorldMatrix* trigger;
        PTriggerTransition expected;
    } const cases[] = {
        {"stays inside", in, in, &unit, PTriggerTransition::Inside},
        {"stays outside", far, far, &unit, PTriggerTransition::Outside},
        {"enters", far, in, &unit, PTriggerTransition::Entry},
        {"leaves", in, far, &unit, PTriggerTransition::Exit},
        {"jumps across unseen", Vector3(-3, 0, 0), Vector3(3, 0, 0), &unit, PTriggerTransition::Outside},
        {"touches a face", far, Vector3(0.5f, 0, 0), &unit, PTriggerTransition::Entry},
        {"within the tolerance", far, Vector3(0.5f + 5e-6f, 0, 0), &unit, PTriggerTransition::Entry},
        {"a gap of 2e-5", far, Vector3(0.5f + 2e-5f, 0, 0), &unit, PTriggerTransition::Outside},
        {"scaled four times on x", far, Vector3(2, 0, 0), &wide, PTriggerTransition::Entry},
        {"beyond the scaled face", far, Vector3(2.01f, 0, 0), &wide, PTriggerTransition::Outside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify(c.before, c.now, *c.trigger), c.expected) << c.what;
    // A box reaches where its centre does not.
    EXPECT_EQ(classify(far, Vector3(1.4f, 0, 0), unit, Vector3(2, 2, 2)), PTriggerTransition::Entry);
}

// Quarries of edge 0.2 stepped a quarter metre at a time, each test comparing the step before with
// the step now, as a frame does: one entry and one exit per crossing, at the steps where the boxes
// start and stop meeting. A gate squashed flat onto the plane x = 0 sees only what crosses it.
TEST(PTrigger, MovingQuarriesEnterAndLeaveAtTheStepsTheirBoxesMeetAndPart)
{
    const PWorldMatrix unit = placedAt(Vector3(0, 0, 0));
    // Zero scale on x leaves the gate no thickness, so a box with half edge 0.1 meets it while |x|
    // <= 0.1. On y and z the gate reaches from -2 to 2.
    const PWorldMatrix gate = placedAt(Vector3(0, 0, 0), Vector3(0, 4, 4));
    const Vector3 small(0.2f, 0.2f, 0.2f);
    using T = PTriggerTransition;
    const struct {
        const char* what;
        const PWorldMatrix* trigger;
        Vector3 start;
        Vector3 step;
        std::vector<T> expected;
    } cases[] = {
        // Overlapping while |x| <= 0.6: from -0.5 to 0.5.
        {"through the unit cube along x", &unit, Vector3(-1.25f, 0, 0), Vector3(0.25f, 0, 0),
         {T::Outside, T::Outside, T::Entry, T::Inside, T::Inside, T::Inside, T::Inside, T::Exit, T::Outside}},
        {"back along x", &unit, Vector3(1.25f, 0, 0), Vector3(-0.25f, 0, 0),
         {T::Outside, T::Outside, T::Entry, T::Inside, T::Inside, T::Inside, T::Inside, T::Exit, T::Outside}},
        {"along the diagonal", &unit, Vector3(-1, -1, -1), Vector3(0.5f, 0.5f, 0.5f),
         {T::Entry, T::Inside, T::Inside, T::Exit}},
        {"across the gate", &gate, Vector3(-0.5f, 1, 1), Vector3(0.25f, 0, 0),
         {T::Outside, T::Entry, T::Exit, T::Outside}},
        {"past the gate, beside it", &gate, Vector3(0.3f, -3, 0), Vector3(0, 1, 0),
         {T::Outside, T::Outside, T::Outside, T::Outside, T::Outside}},
    };
    // The number of expected entries sets the number of steps. On the first row the third step
    // goes from -0.75 to -0.5 and enters, the next four end at -0.25, 0, 0.25 and 0.5 and stay
    // inside, and the step to 0.75 exits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<T> seen;
        Vector3 at = c.start;
        for (size_t s = 0; s < c.expected.size(); ++s, at += c.step)
            seen.push_back(classify(at, at + c.step, *c.trigger, small));
        // Comparing the whole sequence catches a repeated or missing entry or exit as well as one
        // at the wrong step.
        EXPECT_EQ(seen, c.expected);
    }
    // The trigger moves onto a quarry at rest, then off it.
    PQuarryComponent quarry;
    PWorldMatrix resting = placedAt(Vector3(2, 0, 0));
    // Previous and current placement of the quarry are the same, so the two results below come
    // from the trigger's snapshots alone.
    quarry.m_previousLocalToWorldMatrix = resting;
    PEntity entity;
    entity.setWorldMatrix(&resting);
    ASSERT_EQ(entity.addComponent(quarry), PE_OK);
    PTrigger moving;
    const PWorldMatrix there = placedAt(Vector3(2, 0, 0)), away = placedAt(Vector3(0, 0, 0));
    moving.m_previousLocalToWorldMatrix = away;
    moving.m_localToWorldMatrix = &there;
    EXPECT_EQ(moving.classifyQuarry(PQuarryBounds(quarry)), T::Entry);
    // Swapping the trigger's snapshots reverses the move, from x = 2 back to x = 0, and turns the
    // Entry into an Exit.
    moving.m_previousLocalToWorldMatrix = there;
    moving.m_localToWorldMatrix = &away;
    EXPECT_EQ(moving.classifyQuarry(PQuarryBounds(quarry)), T::Exit);
}

TEST(PTrigger, AQuarryWithoutAWorldMatrixIsTestedAtTheIdentity)
{
    const PWorldMatrix origin = placedAt(Vector3(0, 0, 0));
    PTrigger trigger;
    trigger.m_localToWorldMatrix = &origin;
    // Covers both ways to lack a matrix: a quarry added to no entity, and one added to an entity
    // that was given none.
    for (const bool onAnEntity : {false, true}) {
        PQuarryComponent quarry;
        // The previous position is well outside the trigger, so a current box at the origin must
        // show as an Entry. Had the bounds reused the previous matrix, the answer would be
        // Outside.
        quarry.m_previousLocalToWorldMatrix = placedAt(Vector3(9, 9, 9));
        PEntity entity; // without a world matrix
        if (onAnEntity) {
            ASSERT_EQ(entity.addComponent(quarry), PE_OK);
        }
        const PQuarryBounds bounds(quarry);
        EXPECT_FLOAT_EQ(length(Vector3(bounds.m_currentBox.m_center)), 0.0f);
        EXPECT_EQ(trigger.classifyQuarry(bounds), PTriggerTransition::Entry);
    }
}

TEST(PTrigger, TypeNamesCompareExactlyWhileTheFamilyFindsThemIgnoringCase)
{
    const PTrigger trigger;
    EXPECT_TRUE(trigger.isTriggerType("UnsetTrigger"));
    EXPECT_FALSE(trigger.isTriggerType("unsettrigger"));
    // find() ignores case and returns the same type object the trigger holds, whereas
    // isTriggerType() refuses the same lower-case spelling.
    EXPECT_EQ(PTriggerType::find("unsettrigger"), trigger.getType());
    EXPECT_FALSE(trigger.isTriggerType(nullptr));
    // A trigger constructed with a null type matches no name, not even the default one.
    EXPECT_FALSE(PTrigger(nullptr).isTriggerType("UnsetTrigger"));
    EXPECT_TRUE(trigger.getEnabled());
    EXPECT_EQ(trigger.getLocalToWorldMatrix(), nullptr);
    EXPECT_FLOAT_EQ(trigger.getPreviousLocalToWorldMatrix().getMatrix4().getElem(0, 0), 1.0f);

    // A label that would not fit its 64-byte name slot makes no type.
    EXPECT_EQ(PTriggerType::findOrCreateByName(std::string(64, 'x').c_str()), nullptr);
    PTriggerType* pitch = PTriggerType::findOrCreateByName("pitch");
    PTrigger copy = PTrigger(pitch);
    // Takes the type through a copy construction and then an assignment, so the check below covers
    // both.
    copy = PTrigger(copy);
    EXPECT_TRUE(copy.isTriggerType("pitch"));
    // Comes after the last comparison by type name, because the "pitch" type was created in the
    // shared family by this test.
    PTriggerType::releaseDynamicTypes();
}

namespace {

// Installed for one test in place of the receivers' module: notes what the trigger tells.
class NotingReceivers final : public PTriggerReceiverInterface {
public:
    // Holds the addresses of the parties, so two calls are equal when they name the same objects,
    // not objects with equal contents.
    struct Call {
        const PTriggerReceiver* receiver;
        const PTrigger* trigger;
        const PQuarryComponent* quarry;
        bool entry;
        bool operator==(const Call&) const = default;
    };

    // Installation is global and the destructor sets it back to null, not to an earlier interface,
    // so instances must not overlap in lifetime.
    NotingReceivers() { setTriggerReceiverInterface(this); }
    ~NotingReceivers() override { setTriggerReceiverInterface(nullptr); }

    PClassDescriptor& getReceiverClass() const override { return getClassDescriptorFor<PComponent>(); }
    void notify(PTriggerReceiver& receiver, PTrigger& trigger, PQuarryComponent* quarry, bool entry,
                PScripting::PScheduler*) const override
    {
        // Records without acting on the receiver or the scheduler, which is why the test can pass
        // a null scheduler and bare receivers.
        m_calls.push_back({&receiver, &trigger, quarry, entry});
    }

    // Mutable because notify() is const in the interface yet has to append here.
    mutable std::vector<Call> m_calls;
};

} // namespace

// Notifications are expected for an Entry or an Exit, but not when the trigger is disabled or has
// no current matrix. Each listed receiver is told once, in list order.
TEST(PTrigger, ProcessingAQuarryTellsEveryListedReceiverOfAnEntryOrAnExit)
{
    const PWorldMatrix origin = placedAt(Vector3(0, 0, 0));
    const Vector3 far(5, 0, 0), in(0, 0, 0);
    PTriggerReceiver first, second;
    const struct {
        const char* what;
        Vector3 before;
        Vector3 now;
        bool enabled;
        bool placed;
        int told; // 1 entry, -1 exit, 0 nobody
    } cases[] = {
        {"enters", far, in, true, true, 1},
        {"leaves", in, far, true, true, -1},
        {"stays inside", in, in, true, true, 0},
        {"stays outside", far, far, true, true, 0},
        {"enters a disabled trigger", far, in, false, true, 0},
        {"enters a trigger without a matrix", far, in, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case starts with no calls, so nothing carries over from the case
        // before.
        NotingReceivers receivers;
        PTrigger trigger;
        trigger.m_localToWorldMatrix = c.placed ? &origin : nullptr;
        trigger.m_enabled = c.enabled;
        ASSERT_EQ(trigger.m_triggerReceivers.resize(3), PE_OK);
        // The list runs second, null, first: the order told must be that of the list, not of
        // declaration, and the empty slot must be skipped without ending the walk.
        trigger.m_triggerReceivers[0] = &second;
        trigger.m_triggerReceivers[1] = nullptr;
        trigger.m_triggerReceivers[2] = &first;
        PQuarryComponent quarry;
        quarry.m_previousLocalToWorldMatrix = placedAt(c.before);
        PWorldMatrix current = placedAt(c.now);
        PEntity entity;
        entity.setWorldMatrix(&current);
        ASSERT_EQ(entity.addComponent(quarry), PE_OK);
        trigger.processQuarry(&quarry, PQuarryBounds(quarry), nullptr);
        std::vector<NotingReceivers::Call> expected;
        if (c.told)
            expected = {{&second, &trigger, &quarry, c.told > 0}, {&first, &trigger, &quarry, c.told > 0}};
        EXPECT_EQ(receivers.m_calls, expected);
    }
}

TEST(PLocator, StartsUnnamedAsACrossAndNamesShapesExactly)
{
    PLocator locator;
    EXPECT_EQ(locator.getLocalToWorldMatrix(), nullptr);
    EXPECT_EQ(locator.getName(), nullptr);
    ASSERT_NE(locator.getShapeType(), nullptr);
    EXPECT_STREQ(locator.getShapeType()->getName(), "Cross");

    EXPECT_EQ(locator.setName("HomePlate"), PE_OK);
    EXPECT_STREQ(locator.getName(), "HomePlate");
    PLocator copy = locator;
    // A null name clears the locator's name and leaves the copy made just before with its own
    // text.
    EXPECT_EQ(locator.setName(nullptr), PE_OK);
    EXPECT_EQ(locator.getName(), nullptr);
    EXPECT_STREQ(copy.getName(), "HomePlate");

    const PWorldMatrix place = placedAt(Vector3(1, 2, 3));
    locator.setLocalToWorldMatrix(&place);
    EXPECT_EQ(locator.getLocalToWorldMatrix(), &place);

    // Shape lookup is case-sensitive: the family has "Cube" but no "cube". Trigger types, by
    // contrast, are found whatever the case.
    EXPECT_EQ(PLocatorShapeType::findByName("cube"), nullptr);
    std::vector<std::string> shapes;
    for (PLocatorShapeType* shape = PLocatorShapeType::getFirst(); shape; shape = shape->getNext())
        shapes.push_back(shape->getName());
    EXPECT_EQ(shapes, (std::vector<std::string>{"Plane", "Cube", "Cross"}));
}

TEST(PLocator, AssignmentCopiesTheWholeLocatorAndShapesStayThree)
{
    const PWorldMatrix place = placedAt(Vector3(1, 2, 3));
    PLocator from;
    ASSERT_EQ(from.setName("first base"), PE_OK);
    from.setLocalToWorldMatrix(&place);
    from.m_shapeType = PLocatorShapeType::findByName("Plane");
    PLocator to;
    // Gives the target a name of its own first, so the assignment has to replace existing text and
    // not just fill an empty name.
    ASSERT_EQ(to.setName("dugout"), PE_OK);
    to = from;
    ASSERT_EQ(from.setName("changed"), PE_OK);
    EXPECT_STREQ(to.getName(), "first base") << "the name text is copied, not shared";
    // Unlike the name, the matrix is held by address, so both locators refer to the same
    // placement.
    EXPECT_EQ(to.getLocalToWorldMatrix(), &place);
    EXPECT_EQ(to.getShapeType(), PLocatorShapeType::findByName("Plane"));

    // A second "Plane" stays out of the family, and the family stays as it was.
    PLocatorShapeType second("Plane");
    EXPECT_EQ(PLocatorShapeType::registerValue(second), PE_DUPLICATE_NAME);
    // The lookup must still lead to the shape that was there first, since the refused one is a
    // local object that ends with this test.
    EXPECT_NE(PLocatorShapeType::findByName("Plane"), &second);
    uint32_t count = 0;
    for (PLocatorShapeType* shape = PLocatorShapeType::getFirst(); shape; shape = shape->getNext())
        ++count;
    EXPECT_EQ(count, 3u);
}

TEST(PVisionTracker, PlaceholdersHoldZeroAndSupportNothing)
{
    PVision::PVisionMoveTracker move;
    PVision::PVisionTracker vision;
    EXPECT_EQ(move.m_platformState, 0u);
    EXPECT_EQ(vision.m_platformState, 0u);
    EXPECT_EQ(move.initialise(), PE_UNSUPPORTED);
    // update() and terminate() are called with no initialise() before them and give the same
    // PE_UNSUPPORTED.
    EXPECT_EQ(vision.update(), PE_UNSUPPORTED);
    EXPECT_EQ(vision.terminate(), PE_UNSUPPORTED);
}

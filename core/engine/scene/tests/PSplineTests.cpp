/*
 * Checks splines, the follower that moves along them and the instance list in which it looks for
 * its node. Spline cases compare results with values worked out by hand from a few literal points.
 * Distance queries depend on buildDistanceTable having run first, since they read its samples and
 * not the control points. A follower step changes the travelled distance, the spline turns that
 * into a transform, and a node found through the entity's component list receives it.
 */
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world/PWorldMatrix.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PEntity.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNode.h"
#include "engine/scene/gameplay/PSpline.h"
#include "engine/scene/gameplay/PSplineFollowerComponent.h"

using namespace Plinth;
using namespace Plinth::PGameplay;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// Each control point gets a zero Euler entry, so both arrays have the same length. No distance
// table is built here; callers that ask for distances build it themselves.
PSpline makeSpline(std::initializer_list<Vector3> points, bool loop = false, float tension = 0.0f)
{
    PSpline spline;
    for (const Vector3& point : points) {
        spline.m_controlPoints.append(point);
        spline.m_eulers.append(Vector3(0, 0, 0));
    }
    spline.m_isLoop = loop;
    spline.m_tension = tension;
    return spline;
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << "axis " << axis;
}

} // namespace

TEST(PSpline, SegmentCountsFollowTheControlPointsAndTheLoop)
{
    // An open spline has one segment fewer than points, a loop one per point, and fewer than two
    // points give none: a single looped point makes 0, not 1.
    struct Case {
        int points;
        bool loop;
        uint32_t segments;
    } const cases[] = {{0, false, 0}, {0, true, 0}, {1, true, 0}, {2, false, 1}, {2, true, 2}, {4, false, 3}, {4, true, 4}};
    for (const Case& c : cases) {
        PSpline spline;
        spline.m_isLoop = c.loop;
        for (int i = 0; i < c.points; ++i)
            spline.m_controlPoints.append(Vector3(float(i), 0, 0));
        EXPECT_EQ(spline.getSegmentCount(), c.segments) << c.points << (c.loop ? " looped" : " open");
    }
}

TEST(PSpline, SplinesWithoutASegmentAnswerFromTheirOnlyPointOrTheOrigin)
{
    for (bool loop : {false, true}) {
        for (int points = 0; points < 2; ++points) {
            PSpline spline = points ? makeSpline({Vector3(2, 3, 4)}, loop) : makeSpline({}, loop);
            const Vector3 expected = points ? Vector3(2, 3, 4) : Vector3(0, 0, 0);
            expectNear(spline.getControlPoint(-1), expected);
            expectNear(spline.getControlPoint(3), expected);
            expectNear(spline.evaluateSegment(0, 0.5f), expected);
            EXPECT_EQ(spline.approxLength(), 0.0f);
            EXPECT_EQ(spline.lengthOfSegment(0), 0.0f);
            // The build leaves no samples, yet the queries after it still have to answer, so they
            // can neither index a sample nor divide by the length.
            spline.buildDistanceTable(1.0f);
            EXPECT_EQ(spline.getSamples().getCount(), 0u);
            expectNear(spline.getPositionAtDistance(5.0f), expected);
            expectNear(spline.getDirectionAtDistance(5.0f), Vector3(0, 0, 0));
            expectNear(spline.getRotationAtDistance(5.0f).getCol(0), Vector3(1, 0, 0));
        }
    }
}

TEST(PSpline, TwoOpenPointsMakeAStraightSegmentAndFullTensionASmoothstep)
{
    PSpline straight = makeSpline({Vector3(0, 0, 0), Vector3(10, 0, 0)});
    // Points past an open end continue its line: 2 * 0 - 10 = -10 before the start, 2 * 10 - 0 =
    // 20 after the end. The four points are evenly spaced, so the curve is straight.
    expectNear(straight.getControlPoint(-1), Vector3(-10, 0, 0));
    expectNear(straight.getControlPoint(2), Vector3(20, 0, 0));
    expectNear(straight.evaluateSegment(0, 0.5f), Vector3(5, 0, 0));
    EXPECT_NEAR(straight.approxLength(), 10.0f, 1e-4f);
    expectNear(straight.getSegmentDirection(0, 0.3f), Vector3(1, 0, 0));

    // Segment 1 runs from (0, 4, 0) to (4, 4, 0), so 0.15625 * 4 = 0.625 in x. Any tangent left
    // over from the corner would pull the curve off y = 4.
    PSpline taut = makeSpline({Vector3(0, 0, 0), Vector3(0, 4, 0), Vector3(4, 4, 0)}, false, 1.0f);
    // h01(0.25) = 0.15625 of the chord, no tangent part.
    expectNear(taut.evaluateSegment(1, 0.25f), Vector3(0.625f, 4, 0));
}

TEST(PSpline, ALoopsLastSegmentReturnsToTheFirstPoint)
{
    PSpline loop = makeSpline({Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 4, 0)}, true);
    // Segment 2 starts at the last point and ends at point 0. Indices wrap by the count of three:
    // -1 reads point 2 and 4 reads point 1.
    expectNear(loop.evaluateSegment(2, 0.0f), Vector3(4, 4, 0));
    expectNear(loop.evaluateSegment(2, 1.0f), Vector3(0, 0, 0));
    expectNear(loop.getControlPoint(-1), Vector3(4, 4, 0));
    expectNear(loop.getControlPoint(4), Vector3(4, 0, 0));
}

TEST(PSpline, EulerOrdersComposeTheAxisRotationsAsTheirSlotsSay)
{
    const Vector3 angles(0.3f, -0.7f, 1.1f);
    const Quat qx(std::sin(0.15f), 0, 0, std::cos(0.15f));
    const Quat qy(0, std::sin(-0.35f), 0, std::cos(-0.35f));
    const Quat qz(0, 0, std::sin(0.55f), std::cos(0.55f));
    // The rightmost factor turns a vector first, so order 0 applies x, then y, then z. The array
    // index is the order number passed to eulerToQuat.
    const Quat expected[6] = {qz * qy * qx, qx * qz * qy, qy * qx * qz, qy * qz * qx, qz * qx * qy, qx * qy * qz};
    for (uint32_t order = 0; order < 6; ++order) {
        const Quat actual = eulerToQuat(angles, order);
        // Signs are compared too, so a negated quaternion fails although it stands for the same
        // rotation.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(actual[i], expected[order][i], 1e-6f) << "order " << order;
    }
    // Degrees at the control points: (0, 90, 0) is a quarter turn about y.
    PSpline turned = makeSpline({Vector3(0, 0, 0), Vector3(1, 0, 0)});
    turned.m_eulers[0] = Vector3(0, 90, 0);
    turned.m_eulers[1] = Vector3(0, 90, 0);
    expectNear(Matrix3(turned.getSegmentOrientation(0, 0.5f)) * Vector3(1, 0, 0), Vector3(0, 0, -1));
}

TEST(PSpline, DistanceTablesSampleAboutOneSpacingApartAndStayWithinTheirStorage)
{
    PSpline line = makeSpline({Vector3(0, 0, 0), Vector3(10.5f, 0, 0)});
    line.buildDistanceTable(1.0f);
    // Samples sit at the start and after about each unit, 11 in all. The expected length is ten
    // gaps of spacing 1, so the last half unit of the path is not counted.
    EXPECT_EQ(line.getSamples().getCount(), 11u);
    EXPECT_FLOAT_EQ(line.getLength(), 10.0f);
    // Chords come in parameter steps of a hundredth of the spacing, here about 0.1 long.
    for (uint32_t i = 1; i < line.getSamples().getCount(); ++i)
        EXPECT_NEAR(line.getSamples()[i].m_chordDistance, 1.0f, 0.11f);
    // Distances map onto the sample indices: k / 11 of the length is sample k, halfway between
    // two samples is halfway between their points.
    const PSplineSample& fifth = line.getSamples()[5];
    const PSplineSample& sixth = line.getSamples()[6];
    const float fifthX = line.evaluateSegment(0, fifth.m_parameter).getX();
    const float sixthX = line.evaluateSegment(0, sixth.m_parameter).getX();
    // The scale uses the 11 samples, not the 10 gaps, so a position runs slightly ahead of its
    // distance: about 4.545 is asked for and sample 5, near x = 5, answers.
    EXPECT_NEAR(line.getPositionAtDistance(10.0f * 5 / 11).getX(), fifthX, 1e-4f);
    EXPECT_NEAR(line.getPositionAtDistance(10.0f * 5.5f / 11).getX(), (fifthX + sixthX) / 2, 1e-4f);
    expectNear(line.getDirectionAtDistance(4.5f), Vector3(1, 0, 0));

    // A spacing longer than the path reserves nothing; the table still takes its first sample.
    line.buildDistanceTable(20.0f);
    // One sample has no gap behind it, so the length is 0 and the query at 3 must answer the start
    // without dividing by it.
    EXPECT_EQ(line.getSamples().getCount(), 1u);
    EXPECT_EQ(line.getLength(), 0.0f);
    expectNear(line.getPositionAtDistance(3.0f), Vector3(0, 0, 0));
    // A spacing that is not positive would never advance.
    for (float spacing : {0.0f, -1.0f}) {
        line.buildDistanceTable(spacing);
        EXPECT_EQ(line.getSamples().getCount(), 0u);
    }
    // Nor would a path of no finite length.
    for (float far : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        // Comparisons with NaN are false and added steps never reach infinity, so a sampling loop
        // could not rely on its length limit to end.
        PSpline broken = makeSpline({Vector3(0, 0, 0), Vector3(far, 0, 0), Vector3(0, 1, 0)});
        broken.buildDistanceTable(1.0f);
        EXPECT_EQ(broken.getSamples().getCount(), 0u);
    }
}

TEST(PSpline, WorldFramesPlaceThePathAndKeepWhatTheyDoNotWrite)
{
    PSpline slope = makeSpline({Vector3(0, 0, 0), Vector3(10, 5, 0)});
    Matrix4 placement;
    makeTranslationMatrix4(placement, Vector3(100, 0, 0));
    const PWorldMatrix world(placement);
    slope.m_localToWorldMatrix = &world;
    slope.buildDistanceTable(0.5f);

    // Sevens everywhere show which elements a call leaves alone.
    Matrix4 transform(Vector4(7, 7, 7, 7), Vector4(7, 7, 7, 7), Vector4(7, 7, 7, 7), Vector4(7, 7, 7, 7));
    slope.getSplinePoint(0.0f, transform);
    expectNear(transform.getTranslation(), Vector3(100, 0, 0));
    EXPECT_EQ(transform.getElem(0, 0), 7.0f);
    EXPECT_EQ(transform.getElem(3, 3), 7.0f);

    // With true the frame stays upright: y is exactly up and the z column is the path direction
    // (2, 1, 0) flattened to (1, 0, 0). With false z keeps the slope.
    slope.getSplinePointAndRotation(2.0f, transform, true);
    EXPECT_EQ(transform.getCol(1).getXYZ()[1], 1.0f);
    expectNear(transform.getCol(2).getXYZ(), Vector3(1, 0, 0));

    slope.getSplinePointAndRotation(2.0f, transform, false);
    expectNear(transform.getCol(2).getXYZ(), normalize(Vector3(2, 1, 0)), 1e-3f);
    // The unit direction is (2, 1, 0) / sqrt(5), so 2 units of path add about 1.789 to the world x
    // of 100. The tolerance allows for samples half a unit apart.
    EXPECT_NEAR(transform.getTranslation().getX(), 100.0f + 2.0f * 2.0f / std::sqrt(5.0f), 0.15f);
}

TEST(PSplineFollowerComponent, DistancesWrapAtTheSplinesLengthBothWays)
{
    PSpline line = makeSpline({Vector3(0, 0, 0), Vector3(10.5f, 0, 0)});
    line.buildDistanceTable(1.0f);
    ASSERT_FLOAT_EQ(line.getLength(), 10.0f);
    // 9 + 2 = 11 wraps to 1, and 1 - 2 = -1 wraps to 9. Landing exactly on the length counts as
    // the start, so 8 + 2 = 10 gives 0.
    struct Case {
        float distance;
        float speed;
        float expected;
    } const cases[] = {{9, 2, 1}, {1, -2, 9}, {8, 2, 0}, {4, 0, 4}};
    for (const Case& c : cases) {
        // This follower has no entity and so no node to move, yet its distance still advances.
        PSplineFollowerComponent follower;
        follower.m_spline = &line;
        follower.m_distanceTravelled = c.distance;
        follower.m_speed = c.speed;
        follower.update(1.0f);
        EXPECT_FLOAT_EQ(follower.m_distanceTravelled, c.expected) << c.distance << " " << c.speed;
    }
}

TEST(PSplineFollowerComponent, NothingToFollowLeavesTheDistanceAndAZeroLengthSplineHoldsItAtTheStart)
{
    PSplineFollowerComponent follower;
    follower.m_distanceTravelled = 3.0f;
    follower.update(1.0f);
    EXPECT_EQ(follower.m_distanceTravelled, 3.0f);

    PSpline point = makeSpline({Vector3(1, 2, 3)});
    point.buildDistanceTable(1.0f);
    follower.m_spline = &point;
    follower.m_autoUpdate = false;
    follower.update(1.0f);
    EXPECT_EQ(follower.m_distanceTravelled, 3.0f);

    follower.m_autoUpdate = true;
    Matrix4 transform;
    // A length of 0 leaves nothing to wrap by, so the distance drops from 3 to 0, and the call
    // still succeeds with the single point as translation.
    ASSERT_TRUE(follower.advance(1.0f, transform));
    EXPECT_EQ(follower.m_distanceTravelled, 0.0f);
    expectNear(transform.getTranslation(), Vector3(1, 2, 3));
}

TEST(PSplineFollowerComponent, OnlyTheEntitysOwnInstancesComponentIsAskedForANode)
{
    PEntity entity;
    PInstancesComponent instances;
    PSplineFollowerComponent follower;
    EXPECT_EQ(follower.findFollowingNode(), nullptr); // no entity
    // Each component is linked in at the front, so the follower ends up first and the search has
    // to walk past it to reach the instances component.
    for (PComponent* component : {static_cast<PComponent*>(&instances), static_cast<PComponent*>(&follower)}) {
        component->m_next = entity.m_firstComponent;
        component->m_entity = &entity;
        entity.m_firstComponent = component;
    }
    // The list holds an entity but no node.
    PEntity listed;
    ASSERT_EQ(instances.append(PTypedObject(&listed, &getClassDescriptorFor<PEntity>())), PE_OK);
    EXPECT_EQ(follower.findFollowingNode(), nullptr);

    // A node (its PBase part lies behind its sibling link) takes the spline's transform as its local
    // matrix.
    PScene::PNode node;
    ASSERT_EQ(instances.append(PTypedObject(&node, &getClassDescriptorFor<PScene::PNode>())), PE_OK);
    // The entry refers to the node's PBase part, so the search has to convert back to the start of
    // the node for this comparison to hold.
    EXPECT_EQ(follower.findFollowingNode(), &node);
    PSpline line = makeSpline({Vector3(0, 0, 0), Vector3(10, 0, 0)});
    line.buildDistanceTable(0.25f);
    follower.m_spline = &line;
    follower.update(4.0f);
    Matrix4 atFour;
    line.getSplinePointAndRotation(4.0f, atFour, false);
    expectNear(node.getLocalMatrix().toMatrix4().getTranslation(), atFour.getTranslation());
    EXPECT_NEAR(atFour.getTranslation().getX(), 4.0f, 0.2f);
    // Locals are destroyed in reverse order, the components before the entity. Unlinking them
    // first keeps the entity's list from pointing at destroyed objects.
    entity.removeComponent(follower);
    entity.removeComponent(instances);
}

TEST(PInstancesComponent, LooksUpEntriesByClassChainAndRemovesBySwapping)
{
    PInstancesComponent instances;
    EXPECT_EQ(instances.getInstanceCount(), 0u);
    EXPECT_EQ(instances.getInstanceOfType(&getClassDescriptorFor<PBase>()).m_object, nullptr);
    EXPECT_EQ(&instances.getComponentType(), &PInstancesComponent::getInstancesClass());

    PBase a, b, c;
    const PClassDescriptor& derived = getClassDescriptorFor<PEntity>();
    const PClassDescriptor& base = getClassDescriptorFor<PBase>();
    ASSERT_EQ(instances.append(PTypedObject(&a, nullptr)), PE_OK); // never matches
    ASSERT_EQ(instances.append(PTypedObject(&b, &derived)), PE_OK);
    ASSERT_EQ(instances.append(PTypedObject(&c, &base)), PE_OK);
    ASSERT_EQ(instances.append(PTypedObject(&a, &base)), PE_OK);

    // The first entry has no class and is skipped. Next is b, whose PEntity chain leads to PBase,
    // so it wins over the exact match c behind it and keeps its own descriptor.
    const PTypedObject found = instances.getInstanceOfType(&base);
    EXPECT_EQ(found.m_object, &b);
    EXPECT_EQ(found.m_classDescriptor, &derived);
    EXPECT_EQ(instances.getInstanceOfType(&getClassDescriptorFor<PComponent>()).m_object, nullptr);
    EXPECT_EQ(instances.getInstanceOfType(nullptr).m_classDescriptor, &base);
    EXPECT_EQ(instances.getInstance(9).m_object, nullptr);

    // Both entries of a go; the others keep their places except where a swap moved them.
    EXPECT_EQ(instances.removeObject(&a), PE_OK);
    // From a, b, c, a, removing both a entries while the last entry fills the gap leaves c, b.
    ASSERT_EQ(instances.getInstanceCount(), 2u);
    EXPECT_EQ(instances.getInstance(0).m_object, &c);
    EXPECT_EQ(instances.getInstance(1).m_object, &b);
    EXPECT_EQ(instances.removeObject(&a), PE_NOT_FOUND);
    EXPECT_EQ(instances.getInstanceCount(), 2u);

    ASSERT_EQ(instances.append(PTypedObject(&a, &base)), PE_OK);
    // The list is now c, b, a. Removing index 0 moves a into the gap and leaves a, b, so index 2
    // equals the count and is refused.
    EXPECT_EQ(instances.removeAt(0), PE_OK);
    EXPECT_EQ(instances.getInstance(0).m_object, &a);
    EXPECT_EQ(instances.removeAt(2), PE_OUT_OF_RANGE);

    // Entries added by growing hold no object but still carry PBase's descriptor, so a descriptor
    // alone does not mean an entry is filled.
    ASSERT_EQ(instances.resize(4), PE_OK);
    EXPECT_EQ(instances.getInstance(3).m_object, nullptr);
    EXPECT_EQ(instances.getInstance(3).m_classDescriptor, &base);
}

TEST(PSpline, DebugGeometryJoinsCurvePointsAndRibbonEdges)
{
    PSpline line = makeSpline({Vector3(0, 0, 0), Vector3(4, 0, 0)});
    PArray<Vector4> vertices;
    PArray<uint32_t> indices;
    line.buildCurveLines(vertices, indices, 2);
    ASSERT_EQ(vertices.getCount(), 3u);
    EXPECT_FLOAT_EQ(vertices[1].getX(), 2.0f);
    EXPECT_FLOAT_EQ(vertices[2].getW(), 1.0f);
    EXPECT_EQ(std::vector<uint32_t>(indices.getElements(), indices.getElements() + indices.getCount()),
              (std::vector<uint32_t>{0, 1, 1, 2}));

    Matrix4 placement;
    makeTranslationMatrix4(placement, Vector3(0, 10, 0));
    const PWorldMatrix world(placement);
    line.m_localToWorldMatrix = &world;
    PArray<Vector4> ribbon;
    PArray<uint32_t> edges;
    // One step gives two curve points with two vertices each: x = -0.5 and 0.5, then 3.5 and 4.5.
    // Zero eulers leave the orientation's x axis along this path, so the width shows in x. The
    // index pairs draw the start edge, both sides and a diagonal.
    line.buildWorldRibbon(ribbon, edges, 1);
    ASSERT_EQ(ribbon.getCount(), 4u);
    // Half a unit either side along the orientation's x axis, then placed in the world.
    EXPECT_FLOAT_EQ(ribbon[0].getX(), -0.5f);
    EXPECT_FLOAT_EQ(ribbon[3].getX(), 4.5f);
    EXPECT_FLOAT_EQ(ribbon[3].getY(), 10.0f);
    EXPECT_EQ(std::vector<uint32_t>(edges.getElements(), edges.getElements() + edges.getCount()),
              (std::vector<uint32_t>{0, 1, 0, 2, 1, 3, 1, 2}));
}

// The update processes and their curves against hand-built records and the Parts' numbers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/particles/processes/PParticleCurves.h"
#include "engine/particles/processes/PUpdateProcesses.h"
#include "ParticleRecords.h"

using namespace Plinth;
using namespace Plinth::PParticle;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace ParticleProcessTests {

// Records of "PositionVelocityLifetime" at 0 and a second element at 48; a third at 64.
constexpr uint32_t kStride = 80;
// Byte offsets by element slot, handed to update(). The stride of 80 leaves 16 bytes, or four
// floats, for each of the elements at 48 and 64. The tests here give the fourth entry no element.
constexpr uint8_t kOffsets[4] = {0, 48, 64, 0};

// Fills the first element of record i. Position goes to floats 0 to 2 and velocity to floats 4 to
// 6; floats 3 and 7 are skipped and keep whatever the record held.
void place(ParticleRecords& records, uint32_t i, const Vector3& p, const Vector3& v, float remaining = 1.0f)
{
    float* e = records.element(i, 0);
    for (int k = 0; k < 3; ++k) {
        e[k] = p[k];
        e[4 + k] = v[k];
    }
    // Remaining life, which the ballistic update counts down. With float 9 at 1, the curve tests
    // get an age of 1 - remaining, so 0.9 left means age 0.1.
    e[8] = remaining;
    e[9] = 1.0f;
}

// The tolerance is absolute, which suits the small values used here but would be too tight for
// large coordinates.
void expectVector(const float* actual, const Vector3& expected)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-6f) << "component " << k;
}

TEST(UpdateProcesses, BallisticMovesWithTheOldVelocityDragsAgesAndReportsTheNewBox)
{
    // With a step of 0.05 the first case moves x by 1 * 0.05 and leaves y at 0, although the
    // velocity ends at -0.5 in y; moving with the new velocity would give -0.025. In the second,
    // 30 * 0.05 = 1.5 is limited to 1, so nothing is left of the velocity, including what gravity
    // added in this step. In the third, 10 * 0.05 = 0.5 halves the speed from 2 to 1.
    const struct {
        const char* name;
        Vector3 gravity;
        float drag;
        Vector3 position, velocity;
        Vector3 movedTo, velocityAfter;
    } cases[] = {
        {"gravity", {0, -10, 0}, 0.0f, {0, 0, 0}, {1, 0, 0}, {0.05f, 0, 0}, {1, -0.5f, 0}},
        {"drag clamped to the whole velocity",
         {0, -10, 0},
         30.0f,
         {1, 2, 3},
         {4, 5, 6},
         {1.2f, 2.25f, 3.3f},
         {0, 0, 0}},
        {"half drag", {0, 0, 0}, 10.0f, {0, 0, 0}, {2, 0, 0}, {0.1f, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PUpdateBallisticPositionVelocityState s;
        s.m_gravity = c.gravity;
        s.m_drag = c.drag;
        ParticleRecords records(1, kStride);
        place(records, 0, c.position, c.velocity, 2.0f);
        PParticleSimulationContext context = records.simulation(1, 0.05f);
        process<PUpdateBallisticPositionVelocity>().update(context, &s, kOffsets);
        const float* e = records.element(0, 0);
        expectVector(e, c.movedTo);
        expectVector(e + 4, c.velocityAfter);
        EXPECT_FLOAT_EQ(e[8], 1.95f);
        // With a single particle both corners of the box must equal its new position, so a box
        // computed before the move would fail.
        expectVector(context.m_boundsMin.m_elements, c.movedTo);
        expectVector(context.m_boundsMax.m_elements, c.movedTo);
    }

    // Without gravity or velocity the particles stay put, so the expected box follows directly
    // from the positions placed below.
    PUpdateBallisticPositionVelocityState still;
    still.m_gravity = Vector3(0.0f);
    ParticleRecords records(3, kStride);
    place(records, 0, {1, -2, 3}, {0, 0, 0});
    place(records, 1, {-4, 5, 0}, {0, 0, 0});
    place(records, 2, {100, 100, 100}, {0, 0, 0});
    // Three records but a population of two. The third particle at 100 would stretch the box if it
    // were counted.
    PParticleSimulationContext context = records.simulation(2, 0.05f);
    // A stale minimum below all the particles: it must be replaced, not merged, or -9 would
    // survive in the result.
    context.m_boundsMin = Vector3(-9.0f);
    process<PUpdateBallisticPositionVelocity>().update(context, &still, kOffsets);
    expectVector(context.m_boundsMin.m_elements, {-4, -2, 0});
    expectVector(context.m_boundsMax.m_elements, {1, 5, 3});
    EXPECT_EQ(records.element(2, 0)[8], 1.0f) << "past the population nothing moves";

    // With no particles there is nothing to build a box from, so the one already in the context
    // has to be left as it was.
    PParticleSimulationContext empty = records.simulation(0, 0.05f);
    empty.m_boundsMin = Vector3(-9.0f);
    empty.m_boundsMax = Vector3(9.0f);
    process<PUpdateBallisticPositionVelocity>().update(empty, &still, kOffsets);
    expectVector(empty.m_boundsMin.m_elements, Vector3(-9.0f));
    expectVector(empty.m_boundsMax.m_elements, Vector3(9.0f));
}

TEST(UpdateProcesses, PlaneCollisionReflectsOnlyParticlesBehindThePlaneMovingIntoIt)
{
    // The plane keeps its default, and the cases fit a plane at y = 0 facing up. The speed along
    // the normal changes by twice the restitution times itself: -2 becomes 2 at 1, becomes 0 at
    // 0.5 and stays -2 at 0. A particle exactly on the plane counts as behind it, and the x
    // component never changes.
    const struct {
        const char* name;
        float height;
        Vector3 velocity;
        float restitution;
        Vector3 velocityAfter;
    } cases[] = {
        {"behind, moving in", -0.1f, {1, -2, 0}, 1.0f, {1, 2, 0}},
        {"behind, moving away", -0.1f, {1, 2, 0}, 1.0f, {1, 2, 0}},
        {"in front", 0.1f, {1, -2, 0}, 1.0f, {1, -2, 0}},
        {"on the plane, half restitution", 0.0f, {1, -2, 0}, 0.5f, {1, 0, 0}},
        {"no restitution", -0.1f, {1, -2, 0}, 0.0f, {1, -2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PUpdatePlaneCollisionState s;
        s.m_coefficientOfRestitution = c.restitution;
        ParticleRecords records(1, kStride);
        place(records, 0, {0, c.height, 0}, c.velocity);
        PParticleSimulationContext context = records.simulation(1, 0.05f);
        process<PUpdatePlaneCollision>().update(context, &s, kOffsets);
        expectVector(records.element(0, 0) + 4, c.velocityAfter);
        // The collision changes velocity alone; a particle below the plane is not lifted back onto
        // it.
        EXPECT_EQ(records.element(0, 0)[1], c.height);
    }
}

TEST(UpdateProcesses, Orientation2DIntegratesAndWraps)
{
    // Angles are kept within one turn. 6.2 + 2 * 0.05 = 6.3 goes past 2 pi and is stored as about
    // 0.0168, while 0.01 - 0.05 = -0.04 has 2 pi added and becomes about 6.2432.
    const struct {
        float angle, speed, stored;
    } cases[] = {{6.2f, 2.0f, 0.0168145f}, {0.01f, -1.0f, 6.2431855f}, {1.0f, 0.0f, 1.0f}};
    for (const auto& c : cases) {
        ParticleRecords records(1, 16);
        records.element(0, 0)[0] = c.angle;
        records.element(0, 0)[1] = c.speed;
        PParticleSimulationContext context = records.simulation(1, 0.05f);
        // The orientation element is the whole record here, so it starts at offset 0. This process
        // is run with a null state, so it must not read one.
        const uint8_t offsets[4] = {};
        process<PUpdateOrientation2D>().update(context, nullptr, offsets);
        EXPECT_NEAR(records.element(0, 0)[0], c.stored, 2e-6f) << c.angle;
        EXPECT_EQ(records.element(0, 0)[1], c.speed);
    }
}

TEST(UpdateProcesses, Orientation3DTurnsByTheStepsPartOfTheRotationTheShorterWay)
{
    // The sine and cosine of 45 degrees, used to write the unit quaternions below.
    constexpr float h = 0.70710677f;
    // The orientation a half turn about x; the rotation a quarter turn about z per second, stored
    // with either sign.
    const struct {
        // The last two cases store the same rotation with opposite signs, since q and -q describe
        // one rotation. They must give the same result, which fails if the step is interpolated
        // towards the negative form without flipping it first.
        const char* name;
        float rotation[4];
        float dt;
        float expected[4];
    } cases[] = {
        {"identity rotation", {0, 0, 0, 1}, 0.5f, {1, 0, 0, 0}},
        {"whole step", {0, 0, h, h}, 1.0f, {0, 1, 0, 0}},
        {"half step", {0, 0, h, h}, 0.5f, {h, h, 0, 0}},
        {"half step, negative w", {0, 0, -h, -h}, 0.5f, {h, h, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleRecords records(1, 32);
        float* o = records.element(0, 0);
        // The record's eight floats: the orientation comes first and the rotation follows from
        // float 4.
        const float start[8] = {1, 0, 0, 0, c.rotation[0], c.rotation[1], c.rotation[2], c.rotation[3]};
        std::copy(std::begin(start), std::end(start), o);
        PParticleSimulationContext context = records.simulation(1, c.dt);
        const uint8_t offsets[4] = {};
        process<PUpdateOrientation3D>().update(context, nullptr, offsets);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(o[k], c.expected[k], 1e-5f) << k;
            // Compared exactly: the rotation is an input and must not be rescaled or have its sign
            // changed in the record.
            EXPECT_EQ(o[4 + k], c.rotation[k]);
        }
    }
}

// One particle of age `age` through a size curve; float 0 of the element at 48.
float sizeAt(const PUpdateSizeFromSplineState& s, float age)
{
    // Remaining life is set to 1 - age, and the process works the age out again from the record.
    // The other floats of the size element keep their marker value.
    ParticleRecords records(1, kStride);
    place(records, 0, {0, 0, 0}, {0, 0, 0}, 1.0f - age);
    PParticleSimulationContext context = records.simulation(1);
    // The cast is there because the state is taken const while update() wants a mutable pointer.
    process<PUpdateSizeFromSpline>().update(context, const_cast<PUpdateSizeFromSplineState*>(&s), kOffsets);
    // The size is a single float, so a write to the next one would be a spill into the
    // neighbouring data.
    EXPECT_EQ(records.element(0, 48)[1], kUntouched);
    return records.element(0, 48)[0];
}

// Expects at least four keys; they are read by index without a check. The default times split the
// life into three equal parts.
PUpdateSizeFromSplineState sizeCurve(std::initializer_list<float> keys, int32_t method, float time1 = 1.0f / 3.0f,
                                     float time2 = 2.0f / 3.0f, float repeatCount = 1.0f)
{
    PUpdateSizeFromSplineState s;
    const float* k = keys.begin();
    s.m_size0 = k[0], s.m_size1 = k[1], s.m_size2 = k[2], s.m_size3 = k[3];
    s.m_curveMethod = method;
    s.m_time1 = time1;
    s.m_time2 = time2;
    s.m_repeatCount = repeatCount;
    return s;
}

TEST(ParticleCurves, CurveValuesByMethodTimesAndRepeats)
{
    constexpr int32_t Bernstein = 0, Linear = 1, Step = 2;
    // With times 0.25 and 0.75, age 0.125 is halfway through the first interval and gives 5,
    // halfway between keys 0 and 10. With the default times, age 0.4 is a fifth of the way from
    // 1/3 to 2/3, so keys 1 and 2 give 1.2. The age is multiplied by the repeat count and its
    // fraction kept: 0.75 * 2 = 1.5 reads the curve at 0.5, age 1 reads it at 0, and a count of 0
    // always reads it at 0.
    const struct {
        const char* name;
        PUpdateSizeFromSplineState state;
        float age, value;
    } cases[] = {
        {"default times make u the age", sizeCurve({0, 1, 2, 3}, Linear), 0.4f, 1.2f},
        {"linear, first interval", sizeCurve({0, 10, 20, 30}, Linear, 0.25f, 0.75f), 0.125f, 5.0f},
        {"linear, middle interval", sizeCurve({0, 10, 20, 30}, Linear, 0.25f, 0.75f), 0.5f, 15.0f},
        {"linear, last interval", sizeCurve({0, 10, 20, 30}, Linear, 0.25f, 0.75f), 0.875f, 25.0f},
        {"step, first", sizeCurve({1, 2, 3, 4}, Step), 0.1f, 1.0f},
        {"step, second", sizeCurve({1, 2, 3, 4}, Step), 0.5f, 2.0f},
        {"step never shows the last key", sizeCurve({1, 2, 3, 4}, Step), 0.9f, 3.0f},
        {"Bernstein at the middle", sizeCurve({0, 0, 1, 1}, Bernstein), 0.5f, 0.5f},
        {"Bernstein at birth", sizeCurve({0, 0, 1, 1}, Bernstein), 0.0f, 0.0f},
        {"an unknown method is Bernstein", sizeCurve({0, 0, 1, 1}, 7), 0.5f, 0.5f},
        {"age 1 wraps to the first key, linear", sizeCurve({7, 8, 9, 10}, Linear), 1.0f, 7.0f},
        {"age 1 wraps to the first key, step", sizeCurve({7, 8, 9, 10}, Step), 1.0f, 7.0f},
        {"age 1 wraps to the first key, Bernstein", sizeCurve({7, 8, 9, 10}, Bernstein), 1.0f, 7.0f},
        {"two repeats", sizeCurve({0, 10, 20, 30}, Linear, 0.25f, 0.75f, 2.0f), 0.75f, 15.0f},
        {"no repeat holds age 0", sizeCurve({4, 10, 20, 30}, Linear, 0.25f, 0.75f, 0.0f), 0.75f, 4.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(sizeAt(c.state, c.age), c.value, 2e-5f) << c.name;
}

TEST(ParticleCurves, InnerTimesAreClampedApart)
{
    // The first time is held between 0.001 and 0.997, then the second between the clamped first
    // plus 0.001 and 0.999. The order matters: 0.9985 with 0.5 first becomes 0.997, which lifts
    // the second time to 0.998. All three intervals thus keep a width, even for equal or reversed
    // times.
    const struct {
        float time1, time2, t1, t2;
    } cases[] = {
        {0.0f, 0.5f, 0.001f, 0.5f}, {1.0f, 1.0f, 0.997f, 0.999f}, {0.9985f, 0.5f, 0.997f, 0.998f},
        {0.5f, 0.2f, 0.5f, 0.501f}, {0.2f, 2.0f, 0.2f, 0.999f},
    };
    for (const auto& c : cases) {
        const PParticleCurves::TimeTable times(c.time1, c.time2);
        EXPECT_FLOAT_EQ(times.m_time1, c.t1) << c.time1 << ", " << c.time2;
        EXPECT_FLOAT_EQ(times.m_time2, c.t2) << c.time1 << ", " << c.time2;
    }
}

TEST(ParticleCurves, EnvelopesBlendByTheSelectedInterpolator)
{
    // The value runs from 2 on curve A to 6 on curve B, so 0.5 gives 4 and 0.25 gives 3. The
    // unselected floats are chosen so that reading a wrong one changes the result; in the first
    // case it would give 6.
    const struct {
        uint32_t select;
        float interpolators[4];
        float value;
    } cases[] = {
        {0, {0.0f, 1, 1, 1}, 2.0f},
        {1, {0, 1.0f, 0, 0}, 6.0f},
        {2, {0, 0, 0.5f, 0}, 4.0f},
        // Past the four floats the last one is read.
        {9, {1, 1, 1, 0.25f}, 3.0f},
    };
    for (const auto& c : cases) {
        PUpdateSizeFromSplineEnvelopeState s;
        // The step method returns the first key throughout the first interval, and the particle's
        // age is 0.1, so setting A0 and B0 is enough.
        s.m_curveMethod = 2;
        s.m_sizeA0 = 2.0f;
        s.m_sizeB0 = 6.0f;
        s.m_interpolatorSelect = c.select;
        ParticleRecords records(1, kStride);
        place(records, 0, {0, 0, 0}, {0, 0, 0}, 0.9f);
        // Byte 64 is the third entry of kOffsets, which is where the envelope process finds its
        // interpolators.
        std::copy(std::begin(c.interpolators), std::end(c.interpolators), records.element(0, 64));
        PParticleSimulationContext context = records.simulation(1);
        process<PUpdateSizeFromSplineEnvelope>().update(context, &s, kOffsets);
        EXPECT_FLOAT_EQ(records.element(0, 48)[0], c.value) << c.select;
    }
}

TEST(ParticleCurves, EachCurveProcessWritesItsOwnTarget)
{
    // All states use the step method and the particle is at age 0.05, so the first key alone
    // decides the result.
    PUpdateColorFromSplineState color;
    color.m_curveMethod = 2;
    color.m_color0 = Vector4(0.1f, 0.2f, 0.3f, 0.4f);
    PUpdateColorFromSplineEnvelopeState colorEnvelope;
    colorEnvelope.m_curveMethod = 2;
    colorEnvelope.m_colorA0 = Vector4(0, 0, 0, 0);
    colorEnvelope.m_colorB0 = Vector4(0.2f, 0.4f, 0.6f, 0.8f);
    PUpdateOrientation2DFromSplineState below;
    below.m_curveMethod = 2;
    // One curve value lies below zero and the other above 2 pi, so both directions of wrapping are
    // covered: -0.5 is stored as about 5.783 and 7 as about 0.717.
    below.m_orientation0 = -0.5f;
    PUpdateOrientation2DFromSplineEnvelopeState above;
    above.m_curveMethod = 2;
    above.m_orientationA0 = 7.0f;
    above.m_orientationB0 = 7.0f;
    PUpdateAngularVelocity2DFromSplineState speed;
    speed.m_curveMethod = 2;
    speed.m_angularVelocity0 = -3.0f;
    PUpdateAngularVelocity2DFromSplineEnvelopeState speedEnvelope;
    speedEnvelope.m_curveMethod = 2;
    speedEnvelope.m_angularVelocityA0 = 1.0f;
    speedEnvelope.m_angularVelocityB0 = 3.0f;
    // The cases refer to the state objects above by pointer, so those must outlive the loop. In
    // the written values, kUntouched marks floats the process must leave alone: the angle curves
    // write float 0 of the element and the angular velocity curves write float 1.
    const struct {
        const PParticleUpdateType& type;
        PBase* state;
        float written[4];
    } cases[] = {
        {process<PUpdateColorFromSpline>(), &color, {0.1f, 0.2f, 0.3f, 0.4f}},
        {process<PUpdateColorFromSplineEnvelope>(), &colorEnvelope, {0.1f, 0.2f, 0.3f, 0.4f}},
        {process<PUpdateOrientation2DFromSpline>(), &below, {5.7831855f, kUntouched, kUntouched, kUntouched}},
        {process<PUpdateOrientation2DFromSplineEnvelope>(), &above, {0.7168145f, kUntouched, kUntouched, kUntouched}},
        {process<PUpdateAngularVelocity2DFromSpline>(), &speed, {kUntouched, -3.0f, kUntouched, kUntouched}},
        {process<PUpdateAngularVelocity2DFromSplineEnvelope>(),
         &speedEnvelope,
         {kUntouched, 2.0f, kUntouched, kUntouched}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        // The second record lies past the population of one and shows whether a process runs on
        // too far.
        ParticleRecords records(2, kStride);
        place(records, 0, {0, 0, 0}, {0, 0, 0}, 0.95f);
        // Halfway between the two envelope curves, speeds 1 and 3 give 2, and the colours average
        // to the same result as the plain colour curve.
        const float halfway[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        std::copy(std::begin(halfway), std::end(halfway), records.element(0, 64));
        PParticleSimulationContext context = records.simulation(1);
        c.type.update(context, c.state, kOffsets);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(records.element(0, 48)[k], c.written[k], 2e-6f) << k;
        EXPECT_EQ(records.element(1, 48)[0], kUntouched) << "past the population";
        EXPECT_EQ(records.element(0, 0)[8], 0.95f) << "curves do not age particles";
    }
}

} // namespace ParticleProcessTests

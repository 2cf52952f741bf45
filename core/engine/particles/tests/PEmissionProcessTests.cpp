// The emission processes against hand-built records: the generator's values, which counter value
// each draw uses and where the counter ends, lifetimes, tiles, parameter ids and the emission frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "engine/particles/processes/PEmissionProcesses.h"
#include "engine/particles/processes/PParticleRandom.h"
#include "ParticleRecords.h"

using namespace Plinth;
using namespace Plinth::PParticle;
using Vectormath::Scalar::Aos::Vector3;

namespace ParticleProcessTests {

namespace R = PParticleRandom;

// Room for the 48 bytes of position, velocity and lifetime at offset 0, plus a four-float colour
// at offset 48.
constexpr uint32_t kStride = 64;

struct Emitted {
    ParticleRecords records;
    uint32_t seed;
    uint32_t returned;
};

Emitted emitWith(const PParticleEmissionType& type, PBase* state, uint32_t count, uint32_t seed = 0)
{
    // One record more than is emitted: the context starts with a population of 1, so record 0
    // plays an existing particle and the new ones are records 1 to count.
    Emitted out{ParticleRecords(count + 1, kStride), seed, 0};
    PParticleSimulationContext context = out.records.simulation(1);
    out.returned = type.emit(context, count, &out.seed, state, 0);
    return out;
}

void setVector(const PParticleEmissionType& type, PBase* state, uint32_t id, const Vector3& value)
{
    // setParameters takes parallel lists of ids and value pointers; here each list has one entry.
    const float* values[] = {value.m_elements};
    type.setParameters(state, &id, values, 1);
}

Vector3 positionOf(const float* e) { return {e[0], e[1], e[2]}; }
// Each vector takes four floats in the record, so the velocity starts at float 4, not 3.
Vector3 velocityOf(const float* e) { return {e[4], e[5], e[6]}; }

TEST(ParticleRandom, CounterValuesMixToThePartsNumbers)
{
    // Most expectations below are computed with R::mix itself and would follow a change to it.
    // These literals would not, so they pin the sequence.
    constexpr uint32_t kMixed[] = {0x09449553u, 0x20B1B623u, 0x71CABD6Fu, 0x0CF6A810u};
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(R::mix(n), kMixed[n]) << n;

    // A size of 2 +- 1 is the uniform draw in [1, 3): from counter 1 it gives 1.2554233, counter 2 after.
    PEmitSizeState size;
    size.m_size = 2.0f;
    size.m_sizeVariance = 1.0f;
    Emitted out = emitWith(process<PEmitSize>(), &size, 1, 1);
    // The value for counter 1, 0x20B1B623, is about 0.1277 of the 32-bit range, and 1 + 2 * 0.1277
    // is about 1.2554.
    EXPECT_FLOAT_EQ(*out.records.element(1, 0), 1.2554233f);
    EXPECT_EQ(out.seed, 2u);
    EXPECT_EQ(out.returned, 1u);
}

// The counter after a unit-ball point drawn from n on, three values per attempt.
uint32_t afterBall(uint32_t n)
{
    for (;; n += 3) {
        // inRange takes the low end and the width, so -1 and 2 span -1 to 1. A point outside the
        // ball costs its three values: from 9 the answer is 12 if the first attempt fits and 15 if
        // the second does.
        const float x = R::inRange(R::mix(n), -1, 2), y = R::inRange(R::mix(n + 1), -1, 2),
                    z = R::inRange(R::mix(n + 2), -1, 2);
        if (x * x + y * y + z * z <= 1.0f)
            return n + 3;
    }
}

// The counter after a unit quaternion drawn from n on, four values per attempt.
uint32_t afterQuaternion(uint32_t n)
{
    for (;; n += 4) {
        float sum = 0;
        for (uint32_t k = 0; k < 4; ++k)
            sum += R::inRange(R::mix(n + k), -1, 2) * R::inRange(R::mix(n + k), -1, 2);
        // Only short quaternions are drawn again, as a length near zero cannot be scaled to one
        // reliably. Unlike the ball there is no upper limit.
        if (sum >= 0.1f)
            return n + 4;
    }
}

TEST(EmissionProcesses, EachProcessEndsTheCounterWhereItsDrawsEnd)
{
    PEmitBoxPositionVelocityLifetimeState box;
    PEmitConePositionVelocityLifetimeState cone;
    PEmitLinePositionVelocityLifetimeState line;
    PEmitSpherePositionVelocityLifetimeState sphere;
    PEmitHemispherePositionVelocityLifetimeState hemisphere;
    PEmitColorState color;
    PEmitSizeState size;
    PEmitOrientation2DState orientation;
    PEmitTexCoordTileState tile;
    const auto perRecord = [](uint32_t used) { return [used](uint32_t n) { return n + used; }; };
    // Four values come before the position, as in the box: speed, lifetime and two angles. The
    // ball's attempts start at the fifth.
    const auto ballShape = [](uint32_t n) { return afterBall(n + 4); };
    const struct {
        const PParticleEmissionType& type;
        PBase* state;
        std::function<uint32_t(uint32_t)> next;
    } cases[] = {
        {process<PEmitBoxPositionVelocityLifetime>(), &box, perRecord(7)},
        {process<PEmitConePositionVelocityLifetime>(), &cone, perRecord(5)},
        {process<PEmitLinePositionVelocityLifetime>(), &line, perRecord(5)},
        {process<PEmitSpherePositionVelocityLifetime>(), &sphere, ballShape},
        {process<PEmitHemispherePositionVelocityLifetime>(), &hemisphere, ballShape},
        {process<PEmitColor>(), &color, perRecord(4)},
        {process<PEmitSize>(), &size, perRecord(1)},
        {process<PEmitOrientation2D>(), &orientation, perRecord(2)},
        {process<PEmitOrientation3D>(), nullptr, [](uint32_t n) { return afterQuaternion(afterQuaternion(n)); }},
        {process<PEmitTexCoordTile>(), &tile, perRecord(1)},
        {process<PEmitEnvelopeInterpolators>(), nullptr, perRecord(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        // The rule is applied once per record, because a shape that redraws uses a varying number
        // of values. For the box, six records from 5 end at 5 + 6 * 7 = 47.
        uint32_t expected = 5;
        for (int i = 0; i < 6; ++i)
            expected = c.next(expected);
        Emitted out = emitWith(c.type, c.state, 6, 5);
        EXPECT_EQ(out.seed, expected);
        EXPECT_EQ(out.returned, 6u);
    }
}

TEST(EmissionProcesses, BoxDrawsSpeedLifetimeAnglesThenPositionInTheWorldAlignedBox)
{
    const auto& type = process<PEmitBoxPositionVelocityLifetime>();
    PEmitBoxPositionVelocityLifetimeState s;
    s.m_emitterBox = Vector3(1, 2, 3);
    s.m_emitterDirectionVariance = 0.0f;
    // The emitter turned a quarter about z: its direction (-1, 0, 0) points along -y in the world.
    setVector(type, &s, kParameterEmitterAxisX, Vector3(0, 1, 0));
    setVector(type, &s, kParameterEmitterAxisY, Vector3(-1, 0, 0));
    setVector(type, &s, kParameterEmitterPosition, Vector3(100, 0, 0));
    setVector(type, &s, kParameterInheritedVelocity, Vector3(0, 5, 0));

    Emitted out = emitWith(type, &s, 2, 10);
    // Record 0 is the particle that was there before, so emission must append behind it.
    EXPECT_EQ(*out.records.element(0, 0), kUntouched) << "records before the population are not written";
    const float* e = out.records.element(2, 0);
    // The first new record uses the values 10 to 16, so the second, checked here, begins at 17.
    const uint32_t n = 17;
    const float speed = R::around(R::mix(n), 12, 2);
    const float lifetime = R::around(R::mix(n + 1), 3, 0.5f);
    // The box values are half sizes around the emitter position: 100 - 1 = 99 with a width of 2.
    // They are not turned with the axes, otherwise x would span 4 here. The values n + 2 and n + 3
    // belong to the angles and are used up even with no variance.
    EXPECT_FLOAT_EQ(e[0], R::inRange(R::mix(n + 4), 99, 2));
    EXPECT_FLOAT_EQ(e[1], R::inRange(R::mix(n + 5), -2, 4));
    EXPECT_FLOAT_EQ(e[2], R::inRange(R::mix(n + 6), -3, 6));
    EXPECT_FLOAT_EQ(e[4], 0.0f);
    // Local -x becomes world -y, so the speed is subtracted from the inherited 5: a speed of 12
    // would give -7.
    EXPECT_FLOAT_EQ(e[5], 5.0f - speed);
    EXPECT_FLOAT_EQ(e[6], 0.0f);
    // Float 8 is byte 32, the remaining lifetime that removeDeadParticles tests. At birth it
    // equals the full lifetime in float 10, and float 9 holds the inverse.
    EXPECT_FLOAT_EQ(e[8], lifetime);
    EXPECT_FLOAT_EQ(e[9], 1.0f / lifetime);
    EXPECT_FLOAT_EQ(e[10], lifetime);
    // Floats 3 and 7 are the fourth floats of position and velocity. A process must leave them and
    // float 11 as they were.
    for (int unwritten : {3, 7, 11})
        EXPECT_EQ(e[unwritten], kUntouched) << unwritten;
}

TEST(EmissionProcesses, LineAndConeTakeTheirPointsAndDirectionsThroughTheAxes)
{
    const auto& lineType = process<PEmitLinePositionVelocityLifetime>();
    PEmitLinePositionVelocityLifetimeState line;
    line.m_emitterPoint = Vector3(0, 0, 1);
    line.m_emitterDirectionVariance = 0.0f;
    line.m_emitterDirection = Vector3(1, 0, 0);
    setVector(lineType, &line, kParameterEmitterAxisX, Vector3(0, 1, 0));
    setVector(lineType, &line, kParameterEmitterAxisY, Vector3(-1, 0, 0));
    Emitted fromLine = emitWith(lineType, &line, 1, 3);
    const float* e = fromLine.records.element(1, 0);
    // One value places the particle along the line. Local x maps to world y, so u = 0.5 gives the
    // position (0, 2, 1).
    const float u = R::inRange(R::mix(3 + 4), 0, 1);
    EXPECT_FLOAT_EQ(e[0], 0.0f);
    EXPECT_FLOAT_EQ(e[1], 4.0f * u);
    EXPECT_FLOAT_EQ(e[2], 1.0f);
    EXPECT_FLOAT_EQ(e[5], R::around(R::mix(3), 12, 2));

    const auto& coneType = process<PEmitConePositionVelocityLifetime>();
    PEmitConePositionVelocityLifetimeState cone;
    cone.m_emitterPoint = Vector3(1, 2, 3);
    // The length of 2 is deliberate: the speed expected below is not doubled, so the direction
    // must be normalized first.
    cone.m_emitterDirection = Vector3(0, 0, 2);
    cone.m_emitterDirectionVariance = Vector3(0.0f);
    setVector(coneType, &cone, kParameterEmitterAxisZ, Vector3(1, 0, 0));
    Emitted fromCone = emitWith(coneType, &cone, 1, 3);
    const float* c = fromCone.records.element(1, 0);
    // The cone's point is expected exactly as set although axis Z was replaced; only its direction
    // goes through the axes.
    EXPECT_EQ(positionOf(c)[0], 1.0f);
    EXPECT_EQ(positionOf(c)[1], 2.0f);
    EXPECT_EQ(positionOf(c)[2], 3.0f);
    EXPECT_FLOAT_EQ(c[4], R::around(R::mix(3), 12, 2));
    EXPECT_FLOAT_EQ(c[5], 0.0f);
    EXPECT_FLOAT_EQ(c[6], 0.0f);
}

TEST(EmissionProcesses, SphereShapesStayInTheirBallAndCone)
{
    PEmitSpherePositionVelocityLifetimeState sphere;
    // The centre is moved off the origin so that a process ignoring the point would fail the
    // distance check.
    sphere.m_emitterPoint = Vector3(0, 10, 0);
    sphere.m_emitterDirection = Vector3(0, 0, 1);
    sphere.m_emitterDirectionVariance = 0.3f;
    PEmitHemispherePositionVelocityLifetimeState hemisphere;
    hemisphere.m_emitterPoint = Vector3(0, 10, 0);
    hemisphere.m_emitterDirection = Vector3(0, 0, 1);
    hemisphere.m_emitterDirectionVariance = 0.3f;
    hemisphere.m_emitterRadius = 2.0f;
    const struct {
        const PParticleEmissionType& type;
        PBase* state;
        bool onPoleSide;
    } cases[] = {
        {process<PEmitSpherePositionVelocityLifetime>(), &sphere, false},
        {process<PEmitHemispherePositionVelocityLifetime>(), &hemisphere, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        // The seed is the default 0, so the 200 particles are the same in every run and the check
        // for points below the centre cannot fail by chance.
        Emitted out = emitWith(c.type, c.state, 200);
        bool below = false;
        for (uint32_t i = 1; i <= 200; ++i) {
            const float* e = out.records.element(i, 0);
            const Vector3 offset = positionOf(e) - Vector3(0, 10, 0);
            EXPECT_LE(length(offset), 2.0f + 1e-5f);
            below |= offset.getY() < 0.0f;
            const Vector3 v = velocityOf(e);
            // Dividing by the length removes the speed and leaves the cosine of the angle to the z
            // axis. It must be at least cos(0.3), about 0.955.
            EXPECT_GE(v.getZ() / length(v), std::cos(0.3f) - 1e-5f);
        }
        // The sphere has to put at least one particle below its centre, the hemisphere none: its
        // pole points to +y.
        EXPECT_EQ(below, !c.onPoleSide);
    }
}

TEST(EmissionProcesses, ZeroDirectionsGiveTheInheritedVelocityAndZeroLifetimesAHundredth)
{
    PEmitBoxPositionVelocityLifetimeState box;
    PEmitLinePositionVelocityLifetimeState line;
    PEmitConePositionVelocityLifetimeState cone;
    // The cone's variance is a vector and is cleared as well, so that its direction is exactly
    // zero.
    cone.m_emitterDirectionVariance = Vector3(0.0f);
    PEmitSpherePositionVelocityLifetimeState sphere;
    PEmitHemispherePositionVelocityLifetimeState hemisphere;
    const auto zero = [](auto& s) {
        s.m_emitterDirection = Vector3(0.0f);
        s.m_lifetime = 0.0f;
        s.m_lifetimeVariance = 0.0f;
    };
    zero(box), zero(line), zero(cone), zero(sphere), zero(hemisphere);
    const struct {
        const PParticleEmissionType& type;
        PBase* state;
    } cases[] = {
        {process<PEmitBoxPositionVelocityLifetime>(), &box},
        {process<PEmitLinePositionVelocityLifetime>(), &line},
        {process<PEmitConePositionVelocityLifetime>(), &cone},
        {process<PEmitSpherePositionVelocityLifetime>(), &sphere},
        {process<PEmitHemispherePositionVelocityLifetime>(), &hemisphere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        setVector(c.type, c.state, kParameterInheritedVelocity, Vector3(1, 2, 3));
        Emitted out = emitWith(c.type, c.state, 3);
        for (uint32_t i = 1; i <= 3; ++i) {
            const float* e = out.records.element(i, 0);
            // Exact comparison works because nothing may be added to the inherited velocity.
            // Normalizing the zero direction would give NaN, which fails here.
            EXPECT_EQ(e[4], 1.0f);
            EXPECT_EQ(e[5], 2.0f);
            EXPECT_EQ(e[6], 3.0f);
            // A lifetime of 0 is raised to 0.01, which keeps the stored inverse at 100 instead of
            // infinity.
            EXPECT_FLOAT_EQ(e[8], 0.01f);
            EXPECT_FLOAT_EQ(e[9], 100.0f);
            EXPECT_FLOAT_EQ(e[10], 0.01f);
        }
    }
}

TEST(EmissionProcesses, ColorContinuesTheCounterWhereTheBoxStopped)
{
    PEmitBoxPositionVelocityLifetimeState box;
    PEmitColorState color;
    ParticleRecords records(2, kStride);
    PParticleSimulationContext context = records.simulation(0);
    uint32_t seed = 0;
    // Both calls get the same context with its population still 0, so the colour goes into the
    // records the box has just written. The job runs its emission operations in the same way.
    process<PEmitBoxPositionVelocityLifetime>().emit(context, 2, &seed, &box, 0);
    process<PEmitColor>().emit(context, 2, &seed, &color, 48);
    // Two box records use 2 * 7 = 14 values and two colours 2 * 4 = 8, which makes 22.
    EXPECT_EQ(seed, 22u);
    // The colours start at 14 and the first takes four values, so the second record's begin at 18.
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(records.element(1, 48)[k], R::around(R::mix(18 + k), 0.5f, 0.5f)) << k;
}

TEST(EmissionProcesses, OrientationsAndEnvelopeInterpolatorsComeFromTheirCounterValues)
{
    PEmitOrientation2DState orientation;
    orientation.m_orientation = 3.0f;
    orientation.m_angularVelocity = -1.0f;
    orientation.m_angularVelocityVariance = 0.5f;
    Emitted angles = emitWith(process<PEmitOrientation2D>(), &orientation, 1, 9);
    EXPECT_FLOAT_EQ(angles.records.element(1, 0)[0], R::around(R::mix(9), 3, 1));
    EXPECT_FLOAT_EQ(angles.records.element(1, 0)[1], R::around(R::mix(10), -1, 0.5f));

    Emitted quaternions = emitWith(process<PEmitOrientation3D>(), nullptr, 20);
    for (uint32_t i = 1; i <= 20; ++i) {
        const float* q = quaternions.records.element(i, 0);
        // Only the lengths are checked, since redrawn attempts make the counter values of later
        // records vary. Each record holds two quaternions, at floats 0 and 4.
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
        EXPECT_NEAR(q[4] * q[4] + q[5] * q[5] + q[6] * q[6] + q[7] * q[7], 1.0f, 1e-5f);
    }

    Emitted interpolators = emitWith(process<PEmitEnvelopeInterpolators>(), nullptr, 1, 4);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(interpolators.records.element(1, 0)[k], R::inRange(R::mix(4 + k), 0, 1)) << k;
}

TEST(EmissionProcesses, TilesAreOneCellOfTheGridAndZeroCountsWorkAsOne)
{
    // A count of 0 must act as 1, so 0 by 0 gives the whole texture and 3 by 0 gives columns a
    // third wide and of full height.
    const struct {
        uint32_t tilesU, tilesV;
        float width, height;
    } cases[] = {{4, 2, 0.25f, 0.5f}, {0, 0, 1.0f, 1.0f}, {3, 0, 1.0f / 3.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tilesU) + " by " + std::to_string(c.tilesV));
        PEmitTexCoordTileState s;
        s.m_tilesU = c.tilesU;
        s.m_tilesV = c.tilesV;
        Emitted out = emitWith(process<PEmitTexCoordTile>(), &s, 50, 7);
        for (uint32_t i = 1; i <= 50; ++i) {
            // The floats are ordered as low u, high u, low v, high v.
            const float* t = out.records.element(i, 0);
            EXPECT_FLOAT_EQ(t[1] - t[0], c.width);
            EXPECT_FLOAT_EQ(t[3] - t[2], c.height);
            // std::remainder measures the distance to the nearest multiple, so a corner rounded to
            // just below a cell border still passes; with fmod it would come out near a full cell
            // width.
            EXPECT_NEAR(std::remainder(t[0], c.width), 0.0f, 1e-6f);
            EXPECT_NEAR(std::remainder(t[2], c.height), 0.0f, 1e-6f);
        }
    }
    PEmitTexCoordTileState grid;
    grid.m_tilesU = 4;
    grid.m_tilesV = 2;
    Emitted out = emitWith(process<PEmitTexCoordTile>(), &grid, 1, 7);
    // One value picks both coordinates, the column from the whole number and the row from its
    // upper 16 bits. For example 0x00010006 gives column 6 % 4 = 2 and row 1, so the corner (0.5,
    // 0.5).
    const uint32_t r = R::mix(7);
    EXPECT_FLOAT_EQ(out.records.element(1, 0)[0], float(r % 4) * 0.25f);
    EXPECT_FLOAT_EQ(out.records.element(1, 0)[2], float((r >> 16) % 2) * 0.5f);
}

TEST(EmissionProcesses, SetParametersStoresOnlyTheIdsAProcessAccepts)
{
    const auto& boxType = process<PEmitBoxPositionVelocityLifetime>();
    PEmitBoxPositionVelocityLifetimeState box;
    // A marker in the fourth float, set before the copy below, shows whether storing a vector
    // overwrites more than three floats.
    box.m_emitterPoint.m_elements[3] = 9.0f;
    PEmitBoxPositionVelocityLifetimeState expected = box;
    const float point[] = {1, 2, 3, 4}, speed[] = {7}, radius[] = {5};
    const uint32_t ids[] = {kParameterPosition, kParameterVelocity, kParameterRadius, kParameterColor};
    const float* values[] = {point, speed, radius, point};
    boxType.setParameters(&box, ids, values, 4);
    expected.m_emitterPoint = Vector3(1, 2, 3);
    // Assigning a whole Vector3 may change the fourth float of the expected state, so the marker
    // is set again before the bytes are compared.
    expected.m_emitterPoint.m_elements[3] = 9.0f;
    expected.m_velocity = 7.0f;
    // Comparing all bytes also proves that the radius and colour ids, which the box does not
    // accept, changed nothing.
    EXPECT_EQ(std::memcmp(&box, &expected, sizeof(box)), 0) << "the fourth float of a vector stays";

    PEmitColorState color;
    const PEmitColorState colorBefore = color;
    // A count of 2 passes only the position and velocity ids, neither of which a colour accepts.
    process<PEmitColor>().setParameters(&color, ids, values, 2);
    EXPECT_EQ(std::memcmp(&color, &colorBefore, sizeof(color)), 0);
    process<PEmitColor>().setParameters(&color, ids + 3, values + 3, 1);
    // A colour takes all four floats, unlike the box's point, so the fourth value of the shared
    // array arrives in w.
    EXPECT_EQ(color.m_color.getW(), 4.0f);

    PEmitSpherePositionVelocityLifetimeState sphere;
    const uint32_t sphereIds[] = {kParameterRadius, kParameterLifetime};
    // The speed array doubles as the lifetime's value, which is why 7 is expected there.
    const float* sphereValues[] = {radius, speed};
    process<PEmitSpherePositionVelocityLifetime>().setParameters(&sphere, sphereIds, sphereValues, 2);
    EXPECT_EQ(sphere.m_emitterRadius, 5.0f);
    EXPECT_EQ(sphere.m_lifetime, 7.0f);

    PEmitSizeState size;
    const uint32_t sizeId = kParameterSize;
    // The third pointer in values is the radius array, so the size becomes 5.
    process<PEmitSize>().setParameters(&size, &sizeId, values + 2, 1);
    EXPECT_EQ(size.m_size, 5.0f);
}

} // namespace ParticleProcessTests

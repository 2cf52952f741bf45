/*
 * Writes the starting values of newly emitted particles, one element of the record per process.
 * Each emit casts the state object to its own class, works out what is the same for the whole
 * call, and passes a lambda to forEachNewRecord, which visits the records from m_population on.
 * Random values are addressed by a running counter: a lambda reads at fixed distances from n and
 * returns the first value it did not use, so the same seed and state give the same particles.
 * setParameters overwrites single state values by id between emissions, and m_population is left
 * for the caller to advance.
 */
#include "engine/particles/processes/PEmissionProcesses.h"

#include <cmath>
#include <type_traits>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/particles/processes/PParticleRandom.h"
#include "engine/particles/types/PParticleContexts.h"

namespace Plinth::PParticle {

using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// The descriptors cover the processes that read a state object. PEmitOrientation3D and
// PEmitEnvelopeInterpolators ignore theirs and have none here.
PLINTH_CLASS_DESCRIPTOR(s_boxDescriptor, PCompiledClassDescriptor<PEmitBoxPositionVelocityLifetimeState>(
                                             "PEmitBoxPositionVelocityLifetimeState"));
PLINTH_CLASS_DESCRIPTOR(s_colorDescriptor, PCompiledClassDescriptor<PEmitColorState>("PEmitColorState"));
PLINTH_CLASS_DESCRIPTOR(s_coneDescriptor, PCompiledClassDescriptor<PEmitConePositionVelocityLifetimeState>(
                                              "PEmitConePositionVelocityLifetimeState"));
PLINTH_CLASS_DESCRIPTOR(s_hemisphereDescriptor, PCompiledClassDescriptor<PEmitHemispherePositionVelocityLifetimeState>(
                                                    "PEmitHemispherePositionVelocityLifetimeState"));
PLINTH_CLASS_DESCRIPTOR(s_lineDescriptor, PCompiledClassDescriptor<PEmitLinePositionVelocityLifetimeState>(
                                              "PEmitLinePositionVelocityLifetimeState"));
PLINTH_CLASS_DESCRIPTOR(s_orientation2DDescriptor,
                        PCompiledClassDescriptor<PEmitOrientation2DState>("PEmitOrientation2DState"));
PLINTH_CLASS_DESCRIPTOR(s_sizeDescriptor, PCompiledClassDescriptor<PEmitSizeState>("PEmitSizeState"));
PLINTH_CLASS_DESCRIPTOR(s_sphereDescriptor, PCompiledClassDescriptor<PEmitSpherePositionVelocityLifetimeState>(
                                                "PEmitSpherePositionVelocityLifetimeState"));
PLINTH_CLASS_DESCRIPTOR(s_tileDescriptor, PCompiledClassDescriptor<PEmitTexCoordTileState>("PEmitTexCoordTileState"));

// m_frame is not bound in this or the other position states; setParameters writes its vectors at
// run time.
void PEmitBoxPositionVelocityLifetimeState::reflectRegister()
{
    using S = PEmitBoxPositionVelocityLifetimeState;
    PClassDescriptor& d = s_boxDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_emitterPoint", &S::m_emitterPoint>(d);
    bindMember<"m_emitterDirection", &S::m_emitterDirection>(d);
    bindMember<"m_emitterBox", &S::m_emitterBox>(d);
    bindMember<"m_emitterDirectionVariance", &S::m_emitterDirectionVariance>(d);
    bindMember<"m_velocity", &S::m_velocity>(d);
    bindMember<"m_velocityVariance", &S::m_velocityVariance>(d);
    bindMember<"m_lifetime", &S::m_lifetime>(d);
    bindMember<"m_lifetimeVariance", &S::m_lifetimeVariance>(d);
}

void PEmitConePositionVelocityLifetimeState::reflectRegister()
{
    using S = PEmitConePositionVelocityLifetimeState;
    PClassDescriptor& d = s_coneDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_emitterPoint", &S::m_emitterPoint>(d);
    bindMember<"m_emitterDirection", &S::m_emitterDirection>(d);
    bindMember<"m_emitterDirectionVariance", &S::m_emitterDirectionVariance>(d);
    bindMember<"m_velocity", &S::m_velocity>(d);
    bindMember<"m_velocityVariance", &S::m_velocityVariance>(d);
    bindMember<"m_lifetime", &S::m_lifetime>(d);
    bindMember<"m_lifetimeVariance", &S::m_lifetimeVariance>(d);
}

void PEmitHemispherePositionVelocityLifetimeState::reflectRegister()
{
    using S = PEmitHemispherePositionVelocityLifetimeState;
    PClassDescriptor& d = s_hemisphereDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_emitterPoint", &S::m_emitterPoint>(d);
    bindMember<"m_emitterDirection", &S::m_emitterDirection>(d);
    bindMember<"m_emitterPole", &S::m_emitterPole>(d);
    bindMember<"m_emitterRadius", &S::m_emitterRadius>(d);
    bindMember<"m_emitterDirectionVariance", &S::m_emitterDirectionVariance>(d);
    bindMember<"m_velocity", &S::m_velocity>(d);
    bindMember<"m_velocityVariance", &S::m_velocityVariance>(d);
    bindMember<"m_lifetime", &S::m_lifetime>(d);
    bindMember<"m_lifetimeVariance", &S::m_lifetimeVariance>(d);
}

void PEmitLinePositionVelocityLifetimeState::reflectRegister()
{
    using S = PEmitLinePositionVelocityLifetimeState;
    PClassDescriptor& d = s_lineDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_emitterPoint", &S::m_emitterPoint>(d);
    bindMember<"m_emitterDirection", &S::m_emitterDirection>(d);
    bindMember<"m_emitterLineStart", &S::m_emitterLineStart>(d);
    bindMember<"m_emitterLineEnd", &S::m_emitterLineEnd>(d);
    bindMember<"m_emitterDirectionVariance", &S::m_emitterDirectionVariance>(d);
    bindMember<"m_velocity", &S::m_velocity>(d);
    bindMember<"m_velocityVariance", &S::m_velocityVariance>(d);
    bindMember<"m_lifetime", &S::m_lifetime>(d);
    bindMember<"m_lifetimeVariance", &S::m_lifetimeVariance>(d);
}

void PEmitSpherePositionVelocityLifetimeState::reflectRegister()
{
    using S = PEmitSpherePositionVelocityLifetimeState;
    PClassDescriptor& d = s_sphereDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_emitterPoint", &S::m_emitterPoint>(d);
    bindMember<"m_emitterDirection", &S::m_emitterDirection>(d);
    // The variance is bound before the radius here, the reverse of the hemisphere's list, so the
    // two lists are not interchangeable.
    bindMember<"m_emitterDirectionVariance", &S::m_emitterDirectionVariance>(d);
    bindMember<"m_emitterRadius", &S::m_emitterRadius>(d);
    bindMember<"m_velocity", &S::m_velocity>(d);
    bindMember<"m_velocityVariance", &S::m_velocityVariance>(d);
    bindMember<"m_lifetime", &S::m_lifetime>(d);
    bindMember<"m_lifetimeVariance", &S::m_lifetimeVariance>(d);
}

void PEmitColorState::reflectRegister()
{
    PClassDescriptor& d = s_colorDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_color", &PEmitColorState::m_color>(d);
    bindMember<"m_colorVariance", &PEmitColorState::m_colorVariance>(d);
}

void PEmitSizeState::reflectRegister()
{
    PClassDescriptor& d = s_sizeDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_size", &PEmitSizeState::m_size>(d);
    bindMember<"m_sizeVariance", &PEmitSizeState::m_sizeVariance>(d);
}

void PEmitOrientation2DState::reflectRegister()
{
    using S = PEmitOrientation2DState;
    PClassDescriptor& d = s_orientation2DDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_orientation", &S::m_orientation>(d);
    bindMember<"m_orientationVariance", &S::m_orientationVariance>(d);
    bindMember<"m_angularVelocity", &S::m_angularVelocity>(d);
    bindMember<"m_angularVelocityVariance", &S::m_angularVelocityVariance>(d);
}

void PEmitTexCoordTileState::reflectRegister()
{
    PClassDescriptor& d = s_tileDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_tilesU", &PEmitTexCoordTileState::m_tilesU>(d);
    bindMember<"m_tilesV", &PEmitTexCoordTileState::m_tilesV>(d);
}

namespace {

namespace R = PParticleRandom;

constexpr float kTwoPi = 6.2831855f;

// Square roots, sines and cosines in this code run in double and are narrowed once, here. Calling
// the float versions instead could change the last bits of emitted values.
float rounded(double value) { return float(value); }

float lengthOf(const Vector3& v) { return rounded(std::sqrt(double(dot(v, v)))); }

// A zero vector stays zero.
Vector3 unitOrZero(const Vector3& v)
{
    // Written as a negated test so that a NaN length also returns the vector unchanged, and so
    // that no division by zero can happen.
    if (!(dot(v, v) > 0.0f))
        return v;
    return v / lengthOf(v);
}

// Turns by the frame's axes only; callers add the emitter position themselves. Any scale in the
// axes stays in the result: directions are normalised afterwards, but the points of a line keep
// it.
Vector3 toWorld(const PEmissionFrame& frame, const Vector3& d)
{
    return frame.m_emitterAxisX * d.getX() + frame.m_emitterAxisY * d.getY() + frame.m_emitterAxisZ * d.getZ();
}

// The widening to size_t keeps stride times record from wrapping at 32 bits. With a stride of 64,
// record 10 and offset 48, the element starts at byte 688.
float* elementOf(PParticleSimulationContext& context, uint32_t record, uint32_t elementOffset)
{
    return reinterpret_cast<float*>(context.m_particleData + size_t(context.m_stride) * record + elementOffset);
}

// Calls emitOne(element, n) for each new record, n the counter on entry; emitOne returns the
// counter after the record.
template <class EmitOne>
uint32_t forEachNewRecord(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, uint32_t elementOffset,
                          EmitOne emitOne)
{
    // The counter is kept in a local and stored back once after the loop, so the next process to
    // use this seed continues where the last record stopped. Nothing here compares against the
    // capacity: the caller must have room for count records past m_population.
    uint32_t n = *seed;
    for (uint32_t i = 0; i < count; ++i)
        n = emitOne(elementOf(context, context.m_population + i, elementOffset), n);
    *seed = n;
    return count;
}

// Speed from n, lifetime from n + 1, as every shape draws them.
struct SpeedAndLifetime {
    float m_speed;
    float m_lifetime;
};

// Uses the first two counter values, so each shape starts its own draws at n + 2.
template <class State>
SpeedAndLifetime drawSpeedAndLifetime(const State& s, uint32_t n)
{
    float lifetime = R::around(R::at(n, 1), s.m_lifetime, s.m_lifetimeVariance);
    // A variance larger than the mean can draw zero or less: 0.5 with variance 1 may give -0.3,
    // which becomes 0.01. The floor keeps the reciprocal in writeParticle at about 100 or below,
    // and the negated test also catches NaN.
    if (!(lifetime > 0.01f))
        lifetime = 0.01f;
    return {R::around(R::at(n, 0), s.m_velocity, s.m_velocityVariance), lifetime};
}

// Position and velocity each fill three floats of a group of four; floats 3 and 7 are not written
// and keep what the record held. A lifetime of 2 is stored as 2, 0.5, 2: the value, its reciprocal
// and the value again.
void writeParticle(float* element, const Vector3& position, const Vector3& velocity, float lifetime)
{
    element[0] = position.getX();
    element[1] = position.getY();
    element[2] = position.getZ();
    element[4] = velocity.getX();
    element[5] = velocity.getY();
    element[6] = velocity.getZ();
    element[8] = lifetime;
    element[9] = 1.0f / lifetime;
    element[10] = lifetime;
}

// D turned by a1 about the world x axis after a2 about the world z axis; a1 from n + 2, a2 from
// n + 3, each within +-variance.
Vector3 turnedDirection(const Vector3& d, float variance, uint32_t n)
{
    const double a1 = R::around(R::at(n, 2), 0.0f, variance);
    const double a2 = R::around(R::at(n, 3), 0.0f, variance);
    const float c1 = rounded(std::cos(a1)), s1 = rounded(std::sin(a1));
    const float c2 = rounded(std::cos(a2)), s2 = rounded(std::sin(a2));
    // The z turn has to be finished before the x turn uses its y. For d = (1, 0, 0) with both
    // angles at 90 degrees, the first turn gives (0, 1, 0) and the second (0, 0, 1). Both are pure
    // rotations, so a unit direction keeps its length and a zero one stays zero.
    const float turnedY = s2 * d.getX() + c2 * d.getY();
    return {c2 * d.getX() - s2 * d.getY(), c1 * turnedY - s1 * d.getZ(), s1 * turnedY + c1 * d.getZ()};
}

// Directions within a half-angle of an axis; a zero axis gives zero directions.
class Cone {
public:
    // Builds an orthonormal basis with m_z along the axis. The early return leaves all three
    // vectors zero, which is what makes draw return zero; callers still step over its two counter
    // values, so the sequence does not depend on the axis.
    Cone(const Vector3& axis, float halfAngle)
    {
        if (!(dot(axis, axis) > 0.0f))
            return;
        m_z = axis / lengthOf(axis);
        // A half-angle of 0 gives 1 and only the axis itself, 90 degrees gives about 0 and half
        // the sphere, 180 degrees gives -1 and the full sphere.
        m_cosMin = std::fmin(std::fmax(rounded(std::cos(double(halfAngle))), -1.0f), 1.0f);
        // The helper must not be nearly parallel to the axis, or the cross product would shrink
        // towards zero. For an axis of (1, 0, 0) the y axis is taken, giving m_y = (0, 0, 1) and
        // m_x = (0, 1, 0).
        const Vector3 g = std::fabs(m_z.getX()) < 0.9f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f);
        m_y = unitOrZero(cross(m_z, g));
        m_x = unitOrZero(cross(m_y, m_z));
    }

    // From counter values n and n + 1.
    Vector3 draw(uint32_t n) const
    {
        const float phi = float(R::at(n, 0)) * 0x1p-32f * kTwoPi;
        // The cosine, not the angle, is drawn evenly between m_cosMin and 1, which spreads
        // directions evenly over the cap's surface; drawing the angle evenly would crowd them
        // around the axis. With m_cosMin at 0, a draw halfway through the range gives c = 0.5, a
        // direction 60 degrees off the axis.
        const float c = float(R::at(n, 1)) * (1.0f - m_cosMin) * 0x1p-32f + m_cosMin;
        const float s = rounded(std::sqrt(double(1.0f - c * c)));
        return m_x * (rounded(std::cos(double(phi))) * s) + m_y * (rounded(std::sin(double(phi))) * s) + m_z * c;
    }

private:
    // Zero until the constructor gets past its check for a zero axis.
    Vector3 m_x{0.0f}, m_y{0.0f}, m_z{0.0f};
    float m_cosMin = 1.0f;
};

// A point of the unit ball from counter value n on, three values per attempt; the counter after it.
uint32_t drawInBall(uint32_t n, Vector3& b)
{
    // Draws points in the cube from -1 to 1 and rejects those outside the ball, which keeps the
    // points even over its volume. (0.9, 0.9, 0.9) has a squared length of 2.43 and is rejected;
    // (0.5, 0.5, 0.5) has 0.75 and is kept. About half the attempts pass, so the number of values
    // used varies and callers must continue from the returned counter.
    for (;; n += 3) {
        b = Vector3(R::inRange(R::at(n, 0), -1.0f, 2.0f), R::inRange(R::at(n, 1), -1.0f, 2.0f),
                    R::inRange(R::at(n, 2), -1.0f, 2.0f));
        if (dot(b, b) <= 1.0f)
            return n + 3;
    }
}

// A unit quaternion from counter value n on, four values per attempt; the counter after it.
uint32_t drawQuaternion(uint32_t n, float* q)
{
    for (;; n += 4) {
        float sum = 0.0f;
        for (uint32_t k = 0; k < 4; ++k) {
            q[k] = R::inRange(R::at(n, k), -1.0f, 2.0f);
            sum += q[k] * q[k];
        }
        // Very short draws are rejected so that the division below stays well away from zero: four
        // components of 0.1 sum to 0.04 and are drawn again, while four of 1 sum to 4 and become
        // 0.5 each.
        if (sum >= 0.1f) {
            const float length = rounded(std::sqrt(double(sum)));
            for (uint32_t k = 0; k < 4; ++k)
                q[k] /= length;
            return n + 4;
        }
    }
}

// x, y and z only: the fourth float of the vector keeps what it holds.
void setVector(Vector3& v, const float* value) { v.setX(value[0]).setY(value[1]).setZ(value[2]); }

// A sphere shape's emission: the ball point scaled by the radius, kept on the pole's side when
// `pole` is set; the direction in the cone around D.
template <class State>
uint32_t emitFromBall(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, const State& s,
                      uint32_t elementOffset, const Vector3* pole)
{
    // The emitter point is added as it stands, without being turned by the frame's axes. The other
    // shapes do the same.
    const Vector3 centre = s.m_emitterPoint + s.m_frame.m_emitterPosition;
    // Built once for the whole call, since the axis and half-angle are the same for each record.
    const Cone cone(unitOrZero(toWorld(s.m_frame, s.m_emitterDirection)), s.m_emitterDirectionVariance);
    return forEachNewRecord(context, count, seed, elementOffset, [&](float* element, uint32_t n) {
        const SpeedAndLifetime drawn = drawSpeedAndLifetime(s, n);
        const Vector3 direction = cone.draw(n + 2);
        Vector3 b;
        // Must be the last draw of the record because its length varies. Speed and lifetime take n
        // and n + 1, the cone n + 2 and n + 3, and the ball whatever it needs from n + 4: n + 7
        // comes back after one attempt, n + 10 after two.
        const uint32_t next = drawInBall(n + 4, b);
        // Mirroring through the centre moves a point to the pole's side without another draw and
        // keeps the spread even: with pole (0, 1, 0), (0.2, -0.5, 0.1) becomes (-0.2, 0.5, -0.1).
        // A zero pole flips nothing and leaves the whole ball.
        if (pole && dot(b, *pole) < 0.0f)
            b = -b;
        writeParticle(element, centre + b * s.m_emitterRadius,
                      s.m_frame.m_inheritedVelocity + direction * drawn.m_speed, drawn.m_lifetime);
        return next;
    });
}

} // namespace

// ids and values run in parallel. A vector id needs three readable floats behind its pointer, a
// scalar id one. Unknown ids are skipped, and when an id occurs twice the later value stays. The
// state must really be of type State, as the cast does not check it.
template <PParticleProcess P, class State>
void PEmitPositionVelocityLifetime<P, State>::setParameters(PBase* state, const uint32_t* ids,
                                                            const float* const* values, uint32_t count) const
{
    State& s = *static_cast<State*>(state);
    for (uint32_t i = 0; i < count; ++i) {
        const float* value = values[i];
        switch (ids[i]) {
        case kParameterEmitterPosition: setVector(s.m_frame.m_emitterPosition, value); break;
        case kParameterEmitterAxisX: setVector(s.m_frame.m_emitterAxisX, value); break;
        case kParameterEmitterAxisY: setVector(s.m_frame.m_emitterAxisY, value); break;
        case kParameterEmitterAxisZ: setVector(s.m_frame.m_emitterAxisZ, value); break;
        case kParameterInheritedVelocity: setVector(s.m_frame.m_inheritedVelocity, value); break;
        case kParameterPosition: setVector(s.m_emitterPoint, value); break;
        case kParameterDirection: setVector(s.m_emitterDirection, value); break;
        // Replaces the middle of the drawn range only; the variance keeps its value, as it does
        // for the lifetime below.
        case kParameterVelocity: s.m_velocity = value[0]; break;
        case kParameterLifetime: s.m_lifetime = value[0]; break;
        case kParameterRadius:
            // Tested at compile time for each state class: where there is no radius member the
            // case is empty and the id has no effect.
            if constexpr (requires { s.m_emitterRadius; })
                s.m_emitterRadius = value[0];
            break;
        default: break;
        }
    }
}

// The template's body is in this source file, so each shape has to be instantiated here for other
// sources to link against it. A new shape needs its own line.
template class PEmitPositionVelocityLifetime<PParticleProcess::EmitBoxPositionVelocityLifetime,
                                             PEmitBoxPositionVelocityLifetimeState>;
template class PEmitPositionVelocityLifetime<PParticleProcess::EmitConePositionVelocityLifetime,
                                             PEmitConePositionVelocityLifetimeState>;
template class PEmitPositionVelocityLifetime<PParticleProcess::EmitHemispherePositionVelocityLifetime,
                                             PEmitHemispherePositionVelocityLifetimeState>;
template class PEmitPositionVelocityLifetime<PParticleProcess::EmitLinePositionVelocityLifetime,
                                             PEmitLinePositionVelocityLifetimeState>;
template class PEmitPositionVelocityLifetime<PParticleProcess::EmitSpherePositionVelocityLifetime,
                                             PEmitSpherePositionVelocityLifetimeState>;

uint32_t PEmitBoxPositionVelocityLifetime::emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed,
                                                PBase* state, uint32_t elementOffset) const
{
    const auto& s = *static_cast<const PEmitBoxPositionVelocityLifetimeState*>(state);
    const Vector3 d = unitOrZero(toWorld(s.m_frame, s.m_emitterDirection));
    const Vector3 centre = s.m_emitterPoint + s.m_frame.m_emitterPosition;
    // m_emitterBox holds half extents along the world axes: a centre of 10 and a half extent of 2
    // give lo = 8 and a range of 4, so positions from 8 to 12. The frame's axes turn the direction
    // but not the box.
    const Vector3 lo = centre - s.m_emitterBox;
    const Vector3 range = (centre + s.m_emitterBox) - lo;
    return forEachNewRecord(context, count, seed, elementOffset, [&](float* element, uint32_t n) {
        const SpeedAndLifetime drawn = drawSpeedAndLifetime(s, n);
        // Starts at n + 4 because turnedDirection below takes n + 2 and n + 3.
        const Vector3 position(R::inRange(R::at(n, 4), lo.getX(), range.getX()),
                               R::inRange(R::at(n, 5), lo.getY(), range.getY()),
                               R::inRange(R::at(n, 6), lo.getZ(), range.getZ()));
        const Vector3 direction = turnedDirection(d, s.m_emitterDirectionVariance, n);
        writeParticle(element, position, s.m_frame.m_inheritedVelocity + direction * drawn.m_speed, drawn.m_lifetime);
        // Must equal the number of values read above. A smaller step would make the next record
        // reuse some of this one's draws.
        return n + 7;
    });
}

uint32_t PEmitConePositionVelocityLifetime::emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed,
                                                 PBase* state, uint32_t elementOffset) const
{
    const auto& s = *static_cast<const PEmitConePositionVelocityLifetimeState*>(state);
    const Vector3 position = s.m_emitterPoint + s.m_frame.m_emitterPosition;
    const Vector3& m = s.m_emitterDirection;
    // The variance is a vector here, one spread per component of the direction, unlike the single
    // angle of the other shapes.
    const Vector3& v = s.m_emitterDirectionVariance;
    return forEachNewRecord(context, count, seed, elementOffset, [&](float* element, uint32_t n) {
        const SpeedAndLifetime drawn = drawSpeedAndLifetime(s, n);
        // The spread is applied in the emitter's own space, then the result is turned and
        // normalised. A longer m_emitterDirection therefore narrows the spread without raising the
        // speed, and a draw of exactly zero leaves just the inherited velocity.
        const Vector3 local(R::around(R::at(n, 2), m.getX(), v.getX()), R::around(R::at(n, 3), m.getY(), v.getY()),
                            R::around(R::at(n, 4), m.getZ(), v.getZ()));
        const Vector3 direction = unitOrZero(toWorld(s.m_frame, local));
        writeParticle(element, position, s.m_frame.m_inheritedVelocity + direction * drawn.m_speed, drawn.m_lifetime);
        return n + 5;
    });
}

uint32_t PEmitHemispherePositionVelocityLifetime::emit(PParticleSimulationContext& context, uint32_t count,
                                                       uint32_t* seed, PBase* state, uint32_t elementOffset) const
{
    const auto& s = *static_cast<const PEmitHemispherePositionVelocityLifetimeState*>(state);
    // Passing the pole selects the half ball; the rest is shared with the sphere.
    return emitFromBall(context, count, seed, s, elementOffset, &s.m_emitterPole);
}

uint32_t PEmitLinePositionVelocityLifetime::emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed,
                                                 PBase* state, uint32_t elementOffset) const
{
    const auto& s = *static_cast<const PEmitLinePositionVelocityLifetimeState*>(state);
    const Vector3 d = unitOrZero(toWorld(s.m_frame, s.m_emitterDirection));
    const Vector3 offset = s.m_emitterPoint + s.m_frame.m_emitterPosition;
    // Equal end points give a zero span, so particles then start at the one point.
    const Vector3 span = s.m_emitterLineEnd - s.m_emitterLineStart;
    return forEachNewRecord(context, count, seed, elementOffset, [&](float* element, uint32_t n) {
        const SpeedAndLifetime drawn = drawSpeedAndLifetime(s, n);
        // A line from (0, 0, 0) to (4, 0, 0) and a fraction of 0.25 give (1, 0, 0). The point is
        // still in the emitter's space and is turned by the frame before the offset is added.
        const Vector3 p = s.m_emitterLineStart + span * R::inRange(R::at(n, 4), 0.0f, 1.0f);
        const Vector3 direction = turnedDirection(d, s.m_emitterDirectionVariance, n);
        writeParticle(element, toWorld(s.m_frame, p) + offset,
                      s.m_frame.m_inheritedVelocity + direction * drawn.m_speed, drawn.m_lifetime);
        return n + 5;
    });
}

uint32_t PEmitSpherePositionVelocityLifetime::emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed,
                                                   PBase* state, uint32_t elementOffset) const
{
    // A null pole turns the mirroring off, so points fill the whole ball.
    return emitFromBall(context, count, seed, *static_cast<const PEmitSpherePositionVelocityLifetimeState*>(state),
                        elementOffset, nullptr);
}

uint32_t PEmitColor::emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                          uint32_t elementOffset) const
{
    const auto& s = *static_cast<const PEmitColorState*>(state);
    return forEachNewRecord(context, count, seed, elementOffset, [&](float* element, uint32_t n) {
        // Each channel has its own draw, so a variance shifts the hue as well as the brightness.
        // The result is not clamped here: 0.9 with variance 0.2 can reach 1.1.
        for (int k = 0; k < 4; ++k)
            element[k] = R::around(R::at(n, uint32_t(k)), s.m_color[k], s.m_colorVariance[k]);
        return n + 4;
    });
}

// The colour id needs four readable floats, alpha included; other ids are passed over and the
// variance stays as it was.
void PEmitColor::setParameters(PBase* state, const uint32_t* ids, const float* const* values, uint32_t count) const
{
    auto& s = *static_cast<PEmitColorState*>(state);
    for (uint32_t i = 0; i < count; ++i)
        if (ids[i] == kParameterColor)
            s.m_color = Vector4(values[i][0], values[i][1], values[i][2], values[i][3]);
}

uint32_t PEmitSize::emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                         uint32_t elementOffset) const
{
    const auto& s = *static_cast<const PEmitSizeState*>(state);
    return forEachNewRecord(context, count, seed, elementOffset, [&](float* element, uint32_t n) {
        // One draw for the one float written. No lower limit is applied, so a variance above the
        // mean can give a negative size.
        element[0] = R::around(R::at(n, 0), s.m_size, s.m_sizeVariance);
        return n + 1;
    });
}

void PEmitSize::setParameters(PBase* state, const uint32_t* ids, const float* const* values, uint32_t count) const
{
    auto& s = *static_cast<PEmitSizeState*>(state);
    // A repeated id leaves the last value in place, and ids other than the size are ignored.
    for (uint32_t i = 0; i < count; ++i)
        if (ids[i] == kParameterSize)
            s.m_size = values[i][0];
}

uint32_t PEmitOrientation2D::emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                                  uint32_t elementOffset) const
{
    const auto& s = *static_cast<const PEmitOrientation2DState*>(state);
    return forEachNewRecord(context, count, seed, elementOffset, [&](float* element, uint32_t n) {
        // The angle goes to float 0 and the angular velocity to float 1, from separate draws, so
        // the two are independent.
        element[0] = R::around(R::at(n, 0), s.m_orientation, s.m_orientationVariance);
        element[1] = R::around(R::at(n, 1), s.m_angularVelocity, s.m_angularVelocityVariance);
        return n + 2;
    });
}

uint32_t PEmitOrientation3D::emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase*,
                                  uint32_t elementOffset) const
{
    return forEachNewRecord(context, count, seed, elementOffset, [](float* element, uint32_t n) {
        // The inner call runs first and fills floats 0 to 3; the counter it returns starts the
        // outer one, which fills floats 4 to 7. Each may repeat its attempt, so a record uses
        // eight values or a larger multiple of four.
        return drawQuaternion(drawQuaternion(n, element), element + 4);
    });
}

uint32_t PEmitTexCoordTile::emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                                 uint32_t elementOffset) const
{
    const auto& s = *static_cast<const PEmitTexCoordTileState*>(state);
    // A count of zero is treated as one tile, which keeps the divisions and the remainders below
    // defined.
    const uint32_t tilesU = s.m_tilesU ? s.m_tilesU : 1;
    const uint32_t tilesV = s.m_tilesV ? s.m_tilesV : 1;
    const float du = 1.0f / float(tilesU);
    const float dv = 1.0f / float(tilesV);
    return forEachNewRecord(context, count, seed, elementOffset, [&](float* element, uint32_t n) {
        const uint32_t r = R::at(n, 0);
        // One draw picks both tile indices: the whole value for u and its upper 16 bits for v.
        // With 4 by 2 tiles, 0x00030005 gives 1 for u, so 0.25 to 0.5, and 3 % 2 = 1 for v, so 0.5
        // to 1. The element holds the two u limits first, then the two v limits.
        element[0] = float(r % tilesU) * du;
        element[1] = element[0] + du;
        element[2] = float((r >> 16) % tilesV) * dv;
        element[3] = element[2] + dv;
        return n + 1;
    });
}

uint32_t PEmitEnvelopeInterpolators::emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase*,
                                          uint32_t elementOffset) const
{
    return forEachNewRecord(context, count, seed, elementOffset, [](float* element, uint32_t n) {
        // Four independent fractions between 0 and 1, with no state or parameters behind them.
        for (uint32_t k = 0; k < 4; ++k)
            element[k] = R::inRange(R::at(n, k), 0.0f, 1.0f);
        return n + 4;
    });
}

} // namespace Plinth::PParticle

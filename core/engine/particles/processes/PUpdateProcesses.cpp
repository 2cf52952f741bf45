/*
 * Holds the per-step work on particle records and registers the states' members for reflection. An
 * update with parameters casts its state to the matching class, and all find their floats through
 * byte offsets into each record. The ballistic, collision and orientation updates loop over the
 * records themselves, while the spline updates pack their keys into a Curve and hand it to
 * runCurve. Where the offsets name the same elements, order counts: the ballistic step lowers the
 * remaining time that curve ages come from, and the 2D angle step integrates the angular speed
 * that a curve may have written.
 */
#include "engine/particles/processes/PUpdateProcesses.h"

#include <cmath>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/particles/processes/PParticleCurves.h"
#include "engine/particles/types/PParticleContexts.h"

namespace Plinth::PParticle {

using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// One descriptor per state class, built with the class name as text. They start without the
// members, which the reflectRegister functions below bind to them.
PLINTH_CLASS_DESCRIPTOR(s_angularVelocityDescriptor, PCompiledClassDescriptor<PUpdateAngularVelocity2DFromSplineState>(
                                                         "PUpdateAngularVelocity2DFromSplineState"));
PLINTH_CLASS_DESCRIPTOR(s_angularVelocityEnvelopeDescriptor,
                        PCompiledClassDescriptor<PUpdateAngularVelocity2DFromSplineEnvelopeState>(
                            "PUpdateAngularVelocity2DFromSplineEnvelopeState"));
PLINTH_CLASS_DESCRIPTOR(s_ballisticDescriptor, PCompiledClassDescriptor<PUpdateBallisticPositionVelocityState>(
                                                   "PUpdateBallisticPositionVelocityState"));
PLINTH_CLASS_DESCRIPTOR(s_colorDescriptor,
                        PCompiledClassDescriptor<PUpdateColorFromSplineState>("PUpdateColorFromSplineState"));
PLINTH_CLASS_DESCRIPTOR(s_colorEnvelopeDescriptor, PCompiledClassDescriptor<PUpdateColorFromSplineEnvelopeState>(
                                                       "PUpdateColorFromSplineEnvelopeState"));
PLINTH_CLASS_DESCRIPTOR(s_orientationDescriptor, PCompiledClassDescriptor<PUpdateOrientation2DFromSplineState>(
                                                     "PUpdateOrientation2DFromSplineState"));
PLINTH_CLASS_DESCRIPTOR(s_orientationEnvelopeDescriptor,
                        PCompiledClassDescriptor<PUpdateOrientation2DFromSplineEnvelopeState>(
                            "PUpdateOrientation2DFromSplineEnvelopeState"));
PLINTH_CLASS_DESCRIPTOR(s_planeDescriptor,
                        PCompiledClassDescriptor<PUpdatePlaneCollisionState>("PUpdatePlaneCollisionState"));
PLINTH_CLASS_DESCRIPTOR(s_sizeDescriptor,
                        PCompiledClassDescriptor<PUpdateSizeFromSplineState>("PUpdateSizeFromSplineState"));
PLINTH_CLASS_DESCRIPTOR(s_sizeEnvelopeDescriptor, PCompiledClassDescriptor<PUpdateSizeFromSplineEnvelopeState>(
                                                      "PUpdateSizeFromSplineEnvelopeState"));

namespace {

// The members every curve state ends with, after its keys.
template <class S>
void bindCurveTail(PClassDescriptor& d)
{
    bindMember<"m_repeatCount", &S::m_repeatCount>(d);
    // Plain curve states have no such member, so the requires test drops this binding for them at
    // compile time and one template serves both kinds of state.
    if constexpr (requires { &S::m_interpolatorSelect; })
        bindMember<"m_interpolatorSelect", &S::m_interpolatorSelect>(d);
    bindMember<"m_curveMethod", &S::m_curveMethod>(d);
    bindMember<"m_time1", &S::m_time1>(d);
    bindMember<"m_time2", &S::m_time2>(d);
}

} // namespace

// Binds each member under its own name as a string, so renaming a field means changing both the
// string and the member pointer.
void PUpdateBallisticPositionVelocityState::reflectRegister()
{
    PClassDescriptor& d = s_ballisticDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_gravity", &PUpdateBallisticPositionVelocityState::m_gravity>(d);
    bindMember<"m_drag", &PUpdateBallisticPositionVelocityState::m_drag>(d);
}

void PUpdatePlaneCollisionState::reflectRegister()
{
    PClassDescriptor& d = s_planeDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_plane", &PUpdatePlaneCollisionState::m_plane>(d);
    bindMember<"m_coefficientOfRestitution", &PUpdatePlaneCollisionState::m_coefficientOfRestitution>(d);
}

// The four keys are bound first and the shared tail after them, which follows the order in which
// the class declares its fields. The other curve states keep to the same pattern.
void PUpdateSizeFromSplineState::reflectRegister()
{
    using S = PUpdateSizeFromSplineState;
    PClassDescriptor& d = s_sizeDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_size0", &S::m_size0>(d);
    bindMember<"m_size1", &S::m_size1>(d);
    bindMember<"m_size2", &S::m_size2>(d);
    bindMember<"m_size3", &S::m_size3>(d);
    bindCurveTail<S>(d);
}

void PUpdateOrientation2DFromSplineState::reflectRegister()
{
    using S = PUpdateOrientation2DFromSplineState;
    PClassDescriptor& d = s_orientationDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_orientation0", &S::m_orientation0>(d);
    bindMember<"m_orientation1", &S::m_orientation1>(d);
    bindMember<"m_orientation2", &S::m_orientation2>(d);
    bindMember<"m_orientation3", &S::m_orientation3>(d);
    bindCurveTail<S>(d);
}

void PUpdateAngularVelocity2DFromSplineState::reflectRegister()
{
    using S = PUpdateAngularVelocity2DFromSplineState;
    PClassDescriptor& d = s_angularVelocityDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_angularVelocity0", &S::m_angularVelocity0>(d);
    bindMember<"m_angularVelocity1", &S::m_angularVelocity1>(d);
    bindMember<"m_angularVelocity2", &S::m_angularVelocity2>(d);
    bindMember<"m_angularVelocity3", &S::m_angularVelocity3>(d);
    bindCurveTail<S>(d);
}

void PUpdateColorFromSplineState::reflectRegister()
{
    using S = PUpdateColorFromSplineState;
    PClassDescriptor& d = s_colorDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_color0", &S::m_color0>(d);
    bindMember<"m_color1", &S::m_color1>(d);
    bindMember<"m_color2", &S::m_color2>(d);
    bindMember<"m_color3", &S::m_color3>(d);
    bindCurveTail<S>(d);
}

// Envelope states bind all keys of curve A, then all of curve B. The tail then includes
// m_interpolatorSelect, because this class has that member.
void PUpdateSizeFromSplineEnvelopeState::reflectRegister()
{
    using S = PUpdateSizeFromSplineEnvelopeState;
    PClassDescriptor& d = s_sizeEnvelopeDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_sizeA0", &S::m_sizeA0>(d);
    bindMember<"m_sizeA1", &S::m_sizeA1>(d);
    bindMember<"m_sizeA2", &S::m_sizeA2>(d);
    bindMember<"m_sizeA3", &S::m_sizeA3>(d);
    bindMember<"m_sizeB0", &S::m_sizeB0>(d);
    bindMember<"m_sizeB1", &S::m_sizeB1>(d);
    bindMember<"m_sizeB2", &S::m_sizeB2>(d);
    bindMember<"m_sizeB3", &S::m_sizeB3>(d);
    bindCurveTail<S>(d);
}

void PUpdateOrientation2DFromSplineEnvelopeState::reflectRegister()
{
    using S = PUpdateOrientation2DFromSplineEnvelopeState;
    PClassDescriptor& d = s_orientationEnvelopeDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_orientationA0", &S::m_orientationA0>(d);
    bindMember<"m_orientationA1", &S::m_orientationA1>(d);
    bindMember<"m_orientationA2", &S::m_orientationA2>(d);
    bindMember<"m_orientationA3", &S::m_orientationA3>(d);
    bindMember<"m_orientationB0", &S::m_orientationB0>(d);
    bindMember<"m_orientationB1", &S::m_orientationB1>(d);
    bindMember<"m_orientationB2", &S::m_orientationB2>(d);
    bindMember<"m_orientationB3", &S::m_orientationB3>(d);
    bindCurveTail<S>(d);
}

void PUpdateAngularVelocity2DFromSplineEnvelopeState::reflectRegister()
{
    using S = PUpdateAngularVelocity2DFromSplineEnvelopeState;
    PClassDescriptor& d = s_angularVelocityEnvelopeDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_angularVelocityA0", &S::m_angularVelocityA0>(d);
    bindMember<"m_angularVelocityA1", &S::m_angularVelocityA1>(d);
    bindMember<"m_angularVelocityA2", &S::m_angularVelocityA2>(d);
    bindMember<"m_angularVelocityA3", &S::m_angularVelocityA3>(d);
    bindMember<"m_angularVelocityB0", &S::m_angularVelocityB0>(d);
    bindMember<"m_angularVelocityB1", &S::m_angularVelocityB1>(d);
    bindMember<"m_angularVelocityB2", &S::m_angularVelocityB2>(d);
    bindMember<"m_angularVelocityB3", &S::m_angularVelocityB3>(d);
    bindCurveTail<S>(d);
}

void PUpdateColorFromSplineEnvelopeState::reflectRegister()
{
    using S = PUpdateColorFromSplineEnvelopeState;
    PClassDescriptor& d = s_colorEnvelopeDescriptor;
    d.addFlags(PClassDescriptor::SerializeUnpacked);
    bindMember<"m_colorA0", &S::m_colorA0>(d);
    bindMember<"m_colorA1", &S::m_colorA1>(d);
    bindMember<"m_colorA2", &S::m_colorA2>(d);
    bindMember<"m_colorA3", &S::m_colorA3>(d);
    bindMember<"m_colorB0", &S::m_colorB0>(d);
    bindMember<"m_colorB1", &S::m_colorB1>(d);
    bindMember<"m_colorB2", &S::m_colorB2>(d);
    bindMember<"m_colorB3", &S::m_colorB3>(d);
    bindCurveTail<S>(d);
}

namespace {

using PParticleCurves::Curve;
using PParticleCurves::runCurve;

// The offset counts bytes, not floats, and being a uint8_t it can place an element no further than
// byte 255 of the record.
float* elementOf(uint8_t* record, uint8_t offset) { return reinterpret_cast<float*>(record + offset); }

// Calls each(record) for every live record in storage order.
template <class Each>
void forEachRecord(PParticleSimulationContext& context, Each each)
{
    // The stride is in bytes as well. With a population of 0 the callback is not called at all.
    uint8_t* record = context.m_particleData;
    for (uint32_t i = 0; i < context.m_population; ++i, record += context.m_stride)
        each(record);
}

// Gives a scalar key the same form as a vector key, a pointer to its first float, so one Curve
// type serves both one and four components. The pointer refers to the caller's key, which must
// outlive the Curve.
const float* keys(const float& key) { return &key; }
const float* keys(const Vector4& key) { return key.m_elements; }

// Leaves the B keys null and the selector 0, so the result may go only to a runCurve with Envelope
// false; an envelope pass would read through the null pointers.
template <class S, class K>
Curve plainCurve(const S& s, const K& k0, const K& k1, const K& k2, const K& k3)
{
    return {{keys(k0), keys(k1), keys(k2), keys(k3)}, {}, s.m_repeatCount, s.m_curveMethod, s.m_time1, s.m_time2, 0};
}

// Takes the keys as arrays of four, so a wrong key count does not compile. The values are listed
// in the field order of Curve, and the Curve points into both arrays, which must stay alive until
// runCurve returns.
template <class S, class K>
Curve envelopeCurve(const S& s, const K (&a)[4], const K (&b)[4])
{
    return {{keys(a[0]), keys(a[1]), keys(a[2]), keys(a[3])},
            {keys(b[0]), keys(b[1]), keys(b[2]), keys(b[3])},
            s.m_repeatCount,
            s.m_curveMethod,
            s.m_time1,
            s.m_time2,
            s.m_interpolatorSelect};
}

// Hamilton product of (x, y, z, w) quaternions.
void multiply(const float* a, const float* b, float* out)
{
    // All four results are formed before any is stored, so out may be the same array as a or b.
    const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    out[0] = x, out[1] = y, out[2] = z, out[3] = w;
}

} // namespace

void PUpdateBallisticPositionVelocity::update(PParticleSimulationContext& context, PBase* state,
                                              const uint8_t* elementOffsets) const
{
    // Without this return an empty run would store the inverted starting box below as its bounds;
    // instead the context keeps the bounds it had.
    if (context.m_population == 0)
        return;
    const auto& s = *static_cast<const PUpdateBallisticPositionVelocityState*>(state);
    const float dt = context.m_timeStep;
    // The cap stops strong drag from reversing the motion: a drag of 3 with a step of 0.5 would
    // remove 1.5 times the velocity, and removes exactly all of it instead.
    const float d = std::fmin(s.m_drag * dt, 1.0f);
    const Vector3 gravityStep = s.m_gravity * dt;
    // The box starts inside out, so that the first position sets both ends. This relies on
    // coordinates within 100000 of the origin.
    Vector3 lo(100000.0f), hi(-100000.0f);
    forEachRecord(context, [&](uint8_t* record) {
        float* e = elementOf(record, elementOffsets[0]);
        for (int k = 0; k < 3; ++k) {
            // The position moves by the old velocity, before gravity and drag change it. With dt
            // 0.5, y velocity 10, gravity -10 and drag 0.2, y rises by 5, the velocity falls to 5
            // and drag then takes a tenth, leaving 4.5.
            e[k] = e[k] + dt * e[4 + k];
            const float v = e[4 + k] + gravityStep[k];
            e[4 + k] = v - v * d;
            lo[k] = std::fmin(lo[k], e[k]);
            hi[k] = std::fmax(hi[k], e[k]);
        }
        // Counts down the remaining time that the curves turn into an age. It may pass below zero,
        // since this loop does not remove particles.
        e[8] = e[8] - dt;
    });
    // Replaces the bounds rather than widening them, so the box covers just the records of this
    // call.
    context.m_boundsMin = lo;
    context.m_boundsMax = hi;
}

void PUpdatePlaneCollision::update(PParticleSimulationContext& context, PBase* state,
                                   const uint8_t* elementOffsets) const
{
    const auto& s = *static_cast<const PUpdatePlaneCollisionState*>(state);
    const Vector3 n = s.m_plane.getXYZ();
    const float w = s.m_plane.getW();
    // The factor for the speed along the normal. With the default 0.9 it is 1.8, so an inward
    // speed of -10 becomes -10 + 18 = 8; a coefficient of 1 returns the full 10. These figures
    // need a unit normal, and the plane is not normalised here.
    const float k = 2.0f * s.m_coefficientOfRestitution;
    forEachRecord(context, [&](uint8_t* record) {
        float* e = elementOf(record, elementOffsets[0]);
        const Vector3 p(e[0], e[1], e[2]);
        const Vector3 v(e[4], e[5], e[6]);
        const float vn = dot(v, n);
        // The second test leaves alone a particle that is behind the plane but already on its way
        // out; otherwise it would be turned back in on the next step. The position is not
        // corrected, so a particle can stay behind the plane for some steps.
        if (dot(p, n) - w <= 0.0f && vn < 0.0f)
            for (int c = 0; c < 3; ++c)
                e[4 + c] = v[c] - n[c] * (vn * k);
    });
}

void PUpdateOrientation2D::update(PParticleSimulationContext& context, PBase*, const uint8_t* elementOffsets) const
{
    const float dt = context.m_timeStep;
    forEachRecord(context, [&](uint8_t* record) {
        float* e = elementOf(record, elementOffsets[0]);
        // Float 0 is the angle and float 1 its speed per second. An angle of 6 at speed 2 over a
        // step of 0.25 reaches 6.5 and is stored as about 0.217.
        e[0] = PParticleCurves::wrapAngle(e[0] + e[1] * dt);
    });
}

void PUpdateOrientation3D::update(PParticleSimulationContext& context, PBase*, const uint8_t* elementOffsets) const
{
    const float t = context.m_timeStep;
    forEachRecord(context, [&](uint8_t* record) {
        float* o = elementOf(record, elementOffsets[0]);
        // Floats 4 to 7 hold the rotation made in one unit of time, next to the orientation in
        // floats 0 to 3.
        const float* r = o + 4;
        float c = r[3];
        float start = 1.0f;
        // A quaternion and its negative are the same rotation. Starting from the identity with w =
        // -1 when r has a negative w makes the interpolation take the shorter way round.
        if (c < 0.0f) {
            c = -c;
            start = -1.0f;
        }
        // Plain linear weights, kept when r is so near the identity that sin(theta) would be a
        // tiny divisor. For a unit r and t from 0 to 1, the step's length then stays within about
        // 0.03 percent of 1.
        float wa = 1.0f - t, wb = t;
        if (c < 0.999f) {
            // Spherical interpolation from the identity to r by the time step. theta is half the
            // turning angle: for a 90 degree turn it is 45 degrees, and t = 0.5 gives both weights
            // 0.541, which yields w = 0.924, a 45 degree turn.
            const double theta = std::acos(double(c));
            wa = float(std::sin((1.0 - t) * theta) / std::sin(theta));
            wb = float(std::sin(t * theta) / std::sin(theta));
        }
        // The identity has zero x, y and z, so its weight enters w alone.
        const float step[4] = {r[0] * wb, r[1] * wb, r[2] * wb, start * wa + r[3] * wb};
        const float conjugate[4] = {-step[0], -step[1], -step[2], step[3]};
        float turned[4];
        multiply(step, o, turned);
        multiply(turned, conjugate, o);
    });
}

void PUpdateSizeFromSpline::update(PParticleSimulationContext& context, PBase* state,
                                   const uint8_t* elementOffsets) const
{
    const auto& s = *static_cast<const PUpdateSizeFromSplineState*>(state);
    // The offsets pass through whole: entry 0 locates the time floats and entry 1 the element
    // written, here at its float 0. The keys are read straight from the state, without a copy.
    runCurve<1, false, false>(context, elementOffsets, 0, plainCurve(s, s.m_size0, s.m_size1, s.m_size2, s.m_size3));
}

void PUpdateSizeFromSplineEnvelope::update(PParticleSimulationContext& context, PBase* state,
                                           const uint8_t* elementOffsets) const
{
    const auto& s = *static_cast<const PUpdateSizeFromSplineEnvelopeState*>(state);
    // The keys are separate fields in the state, so they are copied into arrays for envelopeCurve.
    // runCurve finishes before these locals go out of scope, which keeps the Curve's pointers
    // valid.
    const float a[4] = {s.m_sizeA0, s.m_sizeA1, s.m_sizeA2, s.m_sizeA3};
    const float b[4] = {s.m_sizeB0, s.m_sizeB1, s.m_sizeB2, s.m_sizeB3};
    runCurve<1, true, false>(context, elementOffsets, 0, envelopeCurve(s, a, b));
}

void PUpdateColorFromSpline::update(PParticleSimulationContext& context, PBase* state,
                                    const uint8_t* elementOffsets) const
{
    const auto& s = *static_cast<const PUpdateColorFromSplineState*>(state);
    // Writes four floats per particle, each component following its own curve with the same u. The
    // results are not clamped, so keys above 1 carry through.
    runCurve<4, false, false>(context, elementOffsets, 0,
                              plainCurve(s, s.m_color0, s.m_color1, s.m_color2, s.m_color3));
}

void PUpdateColorFromSplineEnvelope::update(PParticleSimulationContext& context, PBase* state,
                                            const uint8_t* elementOffsets) const
{
    const auto& s = *static_cast<const PUpdateColorFromSplineEnvelopeState*>(state);
    // Copies whole vectors, and the Curve then points at the m_elements of these copies. All four
    // components use the same blend factor.
    const Vector4 a[4] = {s.m_colorA0, s.m_colorA1, s.m_colorA2, s.m_colorA3};
    const Vector4 b[4] = {s.m_colorB0, s.m_colorB1, s.m_colorB2, s.m_colorB3};
    runCurve<4, true, false>(context, elementOffsets, 0, envelopeCurve(s, a, b));
}

void PUpdateOrientation2DFromSpline::update(PParticleSimulationContext& context, PBase* state,
                                            const uint8_t* elementOffsets) const
{
    const auto& s = *static_cast<const PUpdateOrientation2DFromSplineState*>(state);
    // Keys are interpolated as plain numbers and wrapped afterwards, so linear keys running from 0
    // to 12.57 make two full turns. The angle is set from the age alone and does not build up from
    // step to step.
    runCurve<1, false, true>(context, elementOffsets, 0,
                             plainCurve(s, s.m_orientation0, s.m_orientation1, s.m_orientation2, s.m_orientation3));
}

void PUpdateOrientation2DFromSplineEnvelope::update(PParticleSimulationContext& context, PBase* state,
                                                    const uint8_t* elementOffsets) const
{
    const auto& s = *static_cast<const PUpdateOrientation2DFromSplineEnvelopeState*>(state);
    const float a[4] = {s.m_orientationA0, s.m_orientationA1, s.m_orientationA2, s.m_orientationA3};
    const float b[4] = {s.m_orientationB0, s.m_orientationB1, s.m_orientationB2, s.m_orientationB3};
    // Here offset entry 2 must be valid too, since each particle's blend factor is read from that
    // element.
    runCurve<1, true, true>(context, elementOffsets, 0, envelopeCurve(s, a, b));
}

void PUpdateAngularVelocity2DFromSpline::update(PParticleSimulationContext& context, PBase* state,
                                                const uint8_t* elementOffsets) const
{
    const auto& s = *static_cast<const PUpdateAngularVelocity2DFromSplineState*>(state);
    // Target float 1 is the speed beside the angle, so the angle in float 0 stays untouched. A
    // speed may be negative or exceed 2 pi, hence no wrapping. Run this before the 2D angle update
    // if the new speed is to count in the same step.
    runCurve<1, false, false>(
        context, elementOffsets, 1,
        plainCurve(s, s.m_angularVelocity0, s.m_angularVelocity1, s.m_angularVelocity2, s.m_angularVelocity3));
}

void PUpdateAngularVelocity2DFromSplineEnvelope::update(PParticleSimulationContext& context, PBase* state,
                                                        const uint8_t* elementOffsets) const
{
    const auto& s = *static_cast<const PUpdateAngularVelocity2DFromSplineEnvelopeState*>(state);
    const float a[4] = {s.m_angularVelocityA0, s.m_angularVelocityA1, s.m_angularVelocityA2, s.m_angularVelocityA3};
    const float b[4] = {s.m_angularVelocityB0, s.m_angularVelocityB1, s.m_angularVelocityB2, s.m_angularVelocityB3};
    // Same target float and same lack of wrapping as the plain form, with the speed blended
    // between the two curves for each particle.
    runCurve<1, true, false>(context, elementOffsets, 1, envelopeCurve(s, a, b));
}

} // namespace Plinth::PParticle

/*
 * Pairs parameter blocks with the code that applies them: a state class carries the tunable
 * values, and a process class names that state in its base and overrides update. The process
 * classes declare no data of their own, so two uses of one process differ by the state and the
 * records passed in. The state arrives as a plain PBase pointer and is cast without a check, so it
 * must be of the class the process is paired with. The two processes without a state ignore that
 * pointer.
 */
#pragma once
// The update processes and their states: each advances the live records of a portion by one
// sub-step. Only the ballistic update moves and ages particles and reports their bounds; the curve
// updates drive size, colour, 2D angle or 2D angular speed by the particle's age (PParticleCurves.h).
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/particles/types/PParticleProcessType.h"

namespace Plinth::PParticle {

class PUpdateBallisticPositionVelocityState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PUpdateBallisticPositionVelocityState);
    // Binds the members to the class's descriptor; a field added to a state needs a binding there
    // as well.
    static void reflectRegister();

    // Acceleration added to the velocity, in units per second squared; the default points down the
    // y axis.
    Vectormath::Scalar::Aos::Vector3 m_gravity{0.0f, -9.81f, 0.0f};
    // The fraction of the velocity removed per second.
    float m_drag = 0.0f;
};

class PUpdatePlaneCollisionState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PUpdatePlaneCollisionState);
    static void reflectRegister();

    // Normal x, y, z and distance w: the points p with p . normal = w.
    Vectormath::Scalar::Aos::Vector4 m_plane{0.0f, 1.0f, 0.0f, 0.0f};
    // Doubled to scale the speed along the normal that is taken away on contact; at 1 the particle
    // leaves as fast as it came.
    float m_coefficientOfRestitution = 0.9f;
};

// The curve states: four keys at the ages 0, m_time1, m_time2 and 1; the envelope forms hold two
// curves, A and B, that each particle blends by its interpolator float m_interpolatorSelect.
// m_curveMethod: 1 piecewise linear, 2 step, any other value cubic Bernstein.
class PUpdateSizeFromSplineState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PUpdateSizeFromSplineState);
    static void reflectRegister();

    // Four equal keys give a constant, whichever method is chosen, so the defaults keep the size
    // at 1.
    float m_size0 = 1.0f, m_size1 = 1.0f, m_size2 = 1.0f, m_size3 = 1.0f;
    // With 3, an age of 0.5 becomes 1.5 and reads the middle of the curve; with 0 the curve stays
    // at its first key.
    float m_repeatCount = 1.0f;
    int32_t m_curveMethod = 0;
    // With the default thirds the curve parameter equals the repeated age; other times stretch one
    // part of the curve and squeeze another.
    float m_time1 = 1.0f / 3.0f;
    float m_time2 = 2.0f / 3.0f;
};

class PUpdateOrientation2DFromSplineState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PUpdateOrientation2DFromSplineState);
    static void reflectRegister();

    // Angles in radians. Keys may lie outside one turn, because the result is wrapped after
    // interpolation.
    float m_orientation0 = 1.0f, m_orientation1 = 1.0f, m_orientation2 = 1.0f, m_orientation3 = 1.0f;
    float m_repeatCount = 1.0f;
    int32_t m_curveMethod = 0;
    float m_time1 = 1.0f / 3.0f;
    float m_time2 = 2.0f / 3.0f;
};

class PUpdateAngularVelocity2DFromSplineState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PUpdateAngularVelocity2DFromSplineState);
    static void reflectRegister();

    // Radians per second, with the sign giving the direction; the zero defaults mean no turning.
    float m_angularVelocity0 = 0.0f, m_angularVelocity1 = 0.0f, m_angularVelocity2 = 0.0f, m_angularVelocity3 = 0.0f;
    float m_repeatCount = 1.0f;
    int32_t m_curveMethod = 0;
    float m_time1 = 1.0f / 3.0f;
    float m_time2 = 2.0f / 3.0f;
};

class PUpdateColorFromSplineState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PUpdateColorFromSplineState);
    static void reflectRegister();

    // Four floats per key, all driven by the same times and method.
    Vectormath::Scalar::Aos::Vector4 m_color0{1.0f, 1.0f, 1.0f, 1.0f}, m_color1{1.0f, 1.0f, 1.0f, 1.0f},
        m_color2{1.0f, 1.0f, 1.0f, 1.0f}, m_color3{1.0f, 1.0f, 1.0f, 1.0f};
    float m_repeatCount = 1.0f;
    int32_t m_curveMethod = 0;
    float m_time1 = 1.0f / 3.0f;
    float m_time2 = 2.0f / 3.0f;
};

// m_interpolatorSelect above 3 reads float 3.
class PUpdateSizeFromSplineEnvelopeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PUpdateSizeFromSplineEnvelopeState);
    static void reflectRegister();

    // The A keys apply in full where the particle's blend factor is 0.
    float m_sizeA0 = 1.0f, m_sizeA1 = 1.0f, m_sizeA2 = 1.0f, m_sizeA3 = 1.0f;
    // The B keys apply in full at a factor of 1; sizes A = 2 and B = 6 with a factor of 0.25 give
    // 3.
    float m_sizeB0 = 1.0f, m_sizeB1 = 1.0f, m_sizeB2 = 1.0f, m_sizeB3 = 1.0f;
    float m_repeatCount = 1.0f;
    // Picks which float of the interpolator element is the blend factor, so several envelopes can
    // vary independently on one particle.
    uint32_t m_interpolatorSelect = 0;
    int32_t m_curveMethod = 0;
    float m_time1 = 1.0f / 3.0f;
    float m_time2 = 2.0f / 3.0f;
};

class PUpdateOrientation2DFromSplineEnvelopeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PUpdateOrientation2DFromSplineEnvelopeState);
    static void reflectRegister();

    // A and B are blended as numbers, not along the shorter arc, so choose keys whose difference
    // is the turn that is wanted.
    float m_orientationA0 = 1.0f, m_orientationA1 = 1.0f, m_orientationA2 = 1.0f, m_orientationA3 = 1.0f;
    float m_orientationB0 = 1.0f, m_orientationB1 = 1.0f, m_orientationB2 = 1.0f, m_orientationB3 = 1.0f;
    float m_repeatCount = 1.0f;
    uint32_t m_interpolatorSelect = 0;
    int32_t m_curveMethod = 0;
    float m_time1 = 1.0f / 3.0f;
    float m_time2 = 2.0f / 3.0f;
};

class PUpdateAngularVelocity2DFromSplineEnvelopeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PUpdateAngularVelocity2DFromSplineEnvelopeState);
    static void reflectRegister();

    // Both curves default to zero, so the blend factor has no effect until some key is set.
    float m_angularVelocityA0 = 0.0f, m_angularVelocityA1 = 0.0f, m_angularVelocityA2 = 0.0f,
          m_angularVelocityA3 = 0.0f;
    float m_angularVelocityB0 = 0.0f, m_angularVelocityB1 = 0.0f, m_angularVelocityB2 = 0.0f,
          m_angularVelocityB3 = 0.0f;
    float m_repeatCount = 1.0f;
    uint32_t m_interpolatorSelect = 0;
    int32_t m_curveMethod = 0;
    float m_time1 = 1.0f / 3.0f;
    float m_time2 = 2.0f / 3.0f;
};

class PUpdateColorFromSplineEnvelopeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PUpdateColorFromSplineEnvelopeState);
    static void reflectRegister();

    // The blend treats all four components alike, so a particle cannot take its first three floats
    // from A and its fourth from B.
    Vectormath::Scalar::Aos::Vector4 m_colorA0{1.0f, 1.0f, 1.0f, 1.0f}, m_colorA1{1.0f, 1.0f, 1.0f, 1.0f},
        m_colorA2{1.0f, 1.0f, 1.0f, 1.0f}, m_colorA3{1.0f, 1.0f, 1.0f, 1.0f};
    Vectormath::Scalar::Aos::Vector4 m_colorB0{1.0f, 1.0f, 1.0f, 1.0f}, m_colorB1{1.0f, 1.0f, 1.0f, 1.0f},
        m_colorB2{1.0f, 1.0f, 1.0f, 1.0f}, m_colorB3{1.0f, 1.0f, 1.0f, 1.0f};
    float m_repeatCount = 1.0f;
    uint32_t m_interpolatorSelect = 0;
    int32_t m_curveMethod = 0;
    float m_time1 = 1.0f / 3.0f;
    float m_time2 = 2.0f / 3.0f;
};

// Moves, accelerates, drags and ages the particles; the context's bounds become the box of the new
// positions.
class PUpdateBallisticPositionVelocity final
    : public PParticleProcessWithState<PParticleProcess::UpdateBallisticPositionVelocity,
                                       PUpdateBallisticPositionVelocityState> {
public:
    // Expects the element at entry 0 to hold the position in floats 0 to 2, the velocity in 4 to 6
    // and the remaining time in 8.
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

// Reflects the velocities of particles on or behind the plane that move into it.
class PUpdatePlaneCollision final
    : public PParticleProcessWithState<PParticleProcess::UpdatePlaneCollision, PUpdatePlaneCollisionState> {
public:
    // Uses the same position and velocity floats as the ballistic update. Running after it tests
    // the new positions.
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

// Integrates the 2D angle, kept in [0, 2 pi].
class PUpdateOrientation2D final : public PParticleProcessOf<PParticleProcess::UpdateOrientation2D> {
public:
    // Reads the angle and its speed from one element; the state pointer is unused.
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

// Turns the orientation by the part of the rotation quaternion that one step makes.
class PUpdateOrientation3D final : public PParticleProcessOf<PParticleProcess::UpdateOrientation3D> {
public:
    // Expects two quaternions in a row, the orientation and then the rotation per unit of time,
    // each as x, y, z, w.
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

// Overwrites the size from the age at each step, so an earlier value in that float is lost.
class PUpdateSizeFromSpline final
    : public PParticleProcessWithState<PParticleProcess::UpdateSizeFromSpline, PUpdateSizeFromSplineState> {
public:
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

// Needs a third offset entry, for the interpolator element; the plain form uses two.
class PUpdateSizeFromSplineEnvelope final
    : public PParticleProcessWithState<PParticleProcess::UpdateSizeFromSplineEnvelope,
                                       PUpdateSizeFromSplineEnvelopeState> {
public:
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

class PUpdateColorFromSpline final
    : public PParticleProcessWithState<PParticleProcess::UpdateColorFromSpline, PUpdateColorFromSplineState> {
public:
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

// Lets particles of one emitter differ in colour at the same age, through their own blend factors.
class PUpdateColorFromSplineEnvelope final
    : public PParticleProcessWithState<PParticleProcess::UpdateColorFromSplineEnvelope,
                                       PUpdateColorFromSplineEnvelopeState> {
public:
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

// Sets the angle directly, so a 2D angle update run afterwards on the same element adds its step
// on top.
class PUpdateOrientation2DFromSpline final
    : public PParticleProcessWithState<PParticleProcess::UpdateOrientation2DFromSpline,
                                       PUpdateOrientation2DFromSplineState> {
public:
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

class PUpdateOrientation2DFromSplineEnvelope final
    : public PParticleProcessWithState<PParticleProcess::UpdateOrientation2DFromSplineEnvelope,
                                       PUpdateOrientation2DFromSplineEnvelopeState> {
public:
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

// Sets a speed and leaves the angle alone; the particle turns only if PUpdateOrientation2D
// integrates that speed.
class PUpdateAngularVelocity2DFromSpline final
    : public PParticleProcessWithState<PParticleProcess::UpdateAngularVelocity2DFromSpline,
                                       PUpdateAngularVelocity2DFromSplineState> {
public:
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

// Gives each particle its own mix of two speed curves, for instance spinning opposite ways when A
// and B have opposite signs.
class PUpdateAngularVelocity2DFromSplineEnvelope final
    : public PParticleProcessWithState<PParticleProcess::UpdateAngularVelocity2DFromSplineEnvelope,
                                       PUpdateAngularVelocity2DFromSplineEnvelopeState> {
public:
    void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const override;
};

} // namespace Plinth::PParticle

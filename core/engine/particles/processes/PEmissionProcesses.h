/*
 * Pairs state objects, which hold the settings, with process objects, which hold no data of their
 * own and work on whatever state is handed in as a PBase pointer. The template arguments of a
 * process's base tie its enumerator to its state class. Values enter a state by id through
 * setParameters, and emit then reads that state to fill count new particles at elementOffset. The
 * frame has to be current before emit runs, or new particles start from the previous emitter pose.
 * The five shapes share one setParameters and differ in their emit; two further processes name no
 * state class.
 */
#pragma once
// The emission processes and their states: each fills one element of every new particle from its
// state's parameters and the job's random counter. The position family's states also carry the
// emission frame (emitter position T, inherited velocity V, axes X, Y, Z), which the emitter
// instance writes through setParameters every update and which is never stored with an asset.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/particles/types/PParticleProcessType.h"

namespace Plinth::PParticle {

// The emission parameter ids handed to setParameters by instances and effects.
enum PEmissionParameter : uint32_t {
    // The set of ids the position family accepts is described by number further down (0 to 7, 10
    // and 11), so renumbering an entry changes which values that family picks up. A new id belongs
    // at the end.
    kParameterEmitterPosition = 0,
    kParameterEmitterAxisX = 1,
    kParameterEmitterAxisY = 2,
    kParameterEmitterAxisZ = 3,
    kParameterInheritedVelocity = 4,
    kParameterPosition = 5,
    kParameterDirection = 6,
    kParameterVelocity = 7,
    kParameterSize = 8,
    kParameterColor = 9,
    kParameterLifetime = 10,
    kParameterRadius = 11,
};

// The run-time frame of the position states, identity until an instance writes it.
struct PEmissionFrame {
    // With these defaults x * X + y * Y + z * Z + T gives a point back unchanged: (2, 3, 4) stays
    // (2, 3, 4). Both vectors therefore start at zero and the axes at unit length.
    Vectormath::Scalar::Aos::Vector3 m_emitterPosition{0.0f};
    Vectormath::Scalar::Aos::Vector3 m_inheritedVelocity{0.0f};
    // Each axis has its own parameter id, and the struct neither normalises them nor makes them
    // perpendicular. Scale or skew written into an axis stays there until the next write.
    Vectormath::Scalar::Aos::Vector3 m_emitterAxisX{1.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_emitterAxisY{0.0f, 1.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_emitterAxisZ{0.0f, 0.0f, 1.0f};
};

// Settings of the box shape. The three vectors and five floats are the shape's own parameters,
// while m_frame beside them is run-time data, so code that copies or stores the settings has to
// treat the two differently.
class PEmitBoxPositionVelocityLifetimeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitBoxPositionVelocityLifetimeState);
    static void reflectRegister();

    // Not the same as m_frame.m_emitterPosition: this point belongs to the shape's settings, while
    // the frame's position is overwritten by the instance on every update.
    Vectormath::Scalar::Aos::Vector3 m_emitterPoint{0.0f};
    Vectormath::Scalar::Aos::Vector3 m_emitterDirection{-1.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_emitterBox{1.0f};
    PEmissionFrame m_frame;
    // A single angle here, where the cone state keeps a vector under the same member name. Code
    // generic over the states cannot assume one type for it.
    float m_emitterDirectionVariance = 0.8f;
    float m_velocity = 12.0f;
    float m_velocityVariance = 2.0f;
    float m_lifetime = 3.0f;
    float m_lifetimeVariance = 0.5f;
};

// Differs from the other shapes in how directions spread: the default 0.3, 0, 0.3 varies X and Z
// and leaves the Y component, along which the default direction points, without a spread.
class PEmitConePositionVelocityLifetimeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitConePositionVelocityLifetimeState);
    static void reflectRegister();

    Vectormath::Scalar::Aos::Vector3 m_emitterPoint{0.0f};
    Vectormath::Scalar::Aos::Vector3 m_emitterDirection{0.0f, 1.0f, 0.0f};
    // A spread per axis, unlike the other shapes' angle.
    Vectormath::Scalar::Aos::Vector3 m_emitterDirectionVariance{0.3f, 0.0f, 0.3f};
    PEmissionFrame m_frame;
    float m_velocity = 12.0f;
    float m_velocityVariance = 2.0f;
    float m_lifetime = 3.0f;
    float m_lifetimeVariance = 0.5f;
};

// Carries two directions: the pole belongs to the hemisphere and the emitter direction to the
// particles' motion. They start equal but are separate members, so changing one leaves the other
// where it was.
class PEmitHemispherePositionVelocityLifetimeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitHemispherePositionVelocityLifetimeState);
    static void reflectRegister();

    Vectormath::Scalar::Aos::Vector3 m_emitterPoint{0.0f};
    Vectormath::Scalar::Aos::Vector3 m_emitterDirection{0.0f, 1.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_emitterPole{0.0f, 1.0f, 0.0f};
    PEmissionFrame m_frame;
    // One of the two radii in the position family; the sphere state has the other, with a default
    // of 2. The radius id applies to these two shapes and is ignored for the box, cone and line.
    float m_emitterRadius = 1.0f;
    float m_emitterDirectionVariance = 0.8f;
    float m_velocity = 12.0f;
    float m_velocityVariance = 2.0f;
    float m_lifetime = 3.0f;
    float m_lifetimeVariance = 0.5f;
};

class PEmitLinePositionVelocityLifetimeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitLinePositionVelocityLifetimeState);
    static void reflectRegister();

    Vectormath::Scalar::Aos::Vector3 m_emitterPoint{0.0f};
    Vectormath::Scalar::Aos::Vector3 m_emitterDirection{0.0f, 1.0f, 0.0f};
    // The segment is given by its two ends, not by a centre and a length. The defaults make it 4
    // units long, from the origin along +X and at right angles to the default direction.
    Vectormath::Scalar::Aos::Vector3 m_emitterLineStart{0.0f};
    Vectormath::Scalar::Aos::Vector3 m_emitterLineEnd{4.0f, 0.0f, 0.0f};
    PEmissionFrame m_frame;
    float m_emitterDirectionVariance = 0.8f;
    float m_velocity = 12.0f;
    float m_velocityVariance = 2.0f;
    float m_lifetime = 3.0f;
    float m_lifetimeVariance = 0.5f;
};

// Needs no pole or box size, so its extent is the radius alone. The default direction is -X, as
// for the box, while the cone, hemisphere and line default to +Y.
class PEmitSpherePositionVelocityLifetimeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitSpherePositionVelocityLifetimeState);
    static void reflectRegister();

    Vectormath::Scalar::Aos::Vector3 m_emitterPoint{0.0f};
    Vectormath::Scalar::Aos::Vector3 m_emitterDirection{-1.0f, 0.0f, 0.0f};
    PEmissionFrame m_frame;
    float m_emitterDirectionVariance = 0.8f;
    float m_emitterRadius = 2.0f;
    float m_velocity = 12.0f;
    float m_velocityVariance = 2.0f;
    float m_lifetime = 3.0f;
    float m_lifetimeVariance = 0.5f;
};

class PEmitColorState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitColorState);
    static void reflectRegister();

    Vectormath::Scalar::Aos::Vector4 m_color{0.5f, 0.5f, 0.5f, 0.5f};
    // One spread per component, so alpha has its own and can differ from the three colour
    // components.
    Vectormath::Scalar::Aos::Vector4 m_colorVariance{0.5f, 0.5f, 0.5f, 0.5f};
};

class PEmitSizeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitSizeState);
    static void reflectRegister();

    float m_size = 1.0f;
    // Zero by default, unlike the spreads of colour and orientation.
    float m_sizeVariance = 0.0f;
};

class PEmitOrientation2DState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitOrientation2DState);
    static void reflectRegister();

    float m_orientation = 0.0f;
    // The angle and its rate of turn have separate spreads, and both spreads default to 1 around a
    // base value of 0.
    float m_orientationVariance = 1.0f;
    float m_angularVelocity = 0.0f;
    float m_angularVelocityVariance = 1.0f;
};

// A tile count of 0 works as 1.
class PEmitTexCoordTileState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitTexCoordTileState);
    static void reflectRegister();

    // The grid holds m_tilesU * m_tilesV tiles: 4 by 2 makes eight, and the default 1 by 1 is the
    // whole texture.
    uint32_t m_tilesU = 1;
    uint32_t m_tilesV = 1;
};

// The position family: the element "PositionVelocityLifetime" from one emitter shape each.
template <PParticleProcess P, class State>
class PEmitPositionVelocityLifetime : public PParticleProcessWithState<P, State> {
public:
    // Ids 0 to 7 and 10, and 11 for the shapes with a radius; others are ignored.
    void setParameters(PBase* state, const uint32_t* ids, const float* const* values, uint32_t count) const override;
};

// Adds only emit to the shared base. The base's setParameters is declared in this header without a
// body, so another shape built on it also needs that template instantiated for its own enumerator
// and state.
class PEmitBoxPositionVelocityLifetime final
    : public PEmitPositionVelocityLifetime<PParticleProcess::EmitBoxPositionVelocityLifetime,
                                           PEmitBoxPositionVelocityLifetimeState> {
public:
    // The process is const but the state and seed are not, so whatever must last from one call to
    // the next lives in those two. Since seed is a pointer to the job's counter, the draws made
    // here can shift the numbers that later emits receive.
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
};

class PEmitConePositionVelocityLifetime final
    : public PEmitPositionVelocityLifetime<PParticleProcess::EmitConePositionVelocityLifetime,
                                           PEmitConePositionVelocityLifetimeState> {
public:
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
};

// Zero emitter directions give velocity V, as the box does.
class PEmitHemispherePositionVelocityLifetime final
    : public PEmitPositionVelocityLifetime<PParticleProcess::EmitHemispherePositionVelocityLifetime,
                                           PEmitHemispherePositionVelocityLifetimeState> {
public:
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
};

// Receives the same parameter ids as the box and cone; its end points have no id of their own, so
// they are not set through setParameters.
class PEmitLinePositionVelocityLifetime final
    : public PEmitPositionVelocityLifetime<PParticleProcess::EmitLinePositionVelocityLifetime,
                                           PEmitLinePositionVelocityLifetimeState> {
public:
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
};

class PEmitSpherePositionVelocityLifetime final
    : public PEmitPositionVelocityLifetime<PParticleProcess::EmitSpherePositionVelocityLifetime,
                                           PEmitSpherePositionVelocityLifetimeState> {
public:
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
};

class PEmitColor final : public PParticleProcessWithState<PParticleProcess::EmitColor, PEmitColorState> {
public:
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
    // Overridden separately because this state has no emission frame, which the position family's
    // shared version writes.
    void setParameters(PBase* state, const uint32_t* ids, const float* const* values, uint32_t count) const override;
};

class PEmitSize final : public PParticleProcessWithState<PParticleProcess::EmitSize, PEmitSizeState> {
public:
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
    void setParameters(PBase* state, const uint32_t* ids, const float* const* values, uint32_t count) const override;
};

// Declares no setParameters, so handling of parameter ids stays with whatever its base provides.
// The same holds for PEmitTexCoordTile.
class PEmitOrientation2D final
    : public PParticleProcessWithState<PParticleProcess::EmitOrientation2D, PEmitOrientation2DState> {
public:
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
};

// Derives from PParticleProcessOf, which takes no state class, so the state argument of emit is
// there to match the common signature and has no known type to cast to.
class PEmitOrientation3D final : public PParticleProcessOf<PParticleProcess::EmitOrientation3D> {
public:
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
};

class PEmitTexCoordTile final
    : public PParticleProcessWithState<PParticleProcess::EmitTexCoordTile, PEmitTexCoordTileState> {
public:
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
};

// Stateless like PEmitOrientation3D: what it writes cannot depend on settings of its own, only on
// the context, the seed and the element offset.
class PEmitEnvelopeInterpolators final : public PParticleProcessOf<PParticleProcess::EmitEnvelopeInterpolators> {
public:
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                  uint32_t elementOffset) const override;
};

} // namespace Plinth::PParticle

/*
 * Starts and stops the particle module as one of the engine's utilities. Start hands the class
 * table to the class registry, then sets up the particle types, then the thread pool jobs. Stop
 * runs the last two in reverse, jobs before types, and leaves the classes registered. The single
 * utility object lives in this file as a static and is reached through instance().
 */
#include "engine/particles/PUtilityParticle.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/particles/PParticleTypeRegistry.h"
#include "engine/particles/effects/PParticleFx.h"
#include "engine/particles/effects/PParticleFxFactory.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/particles/model/PParticleProcessHeader.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/processes/PEmissionProcesses.h"
#include "engine/particles/processes/PGeomGenProcesses.h"
#include "engine/particles/processes/PUpdateProcesses.h"
#include "engine/particles/simulation/PPBBThreadPoolJob.h"

namespace Plinth::PParticle {

namespace {

// The data model and effects, then the process states and records.
constexpr PClassRegistration Classes[] = {
    registration<PParticleEmission>,
    registration<PParticleUpdate>,
    registration<PParticleGeomGen>,
    registration<PEmitter>,
    registration<PEmitterInstance>,
    registration<PParticleBudgetBlock>,
    registration<PStateObjectEntry>,
    registration<PStateObjects>,
    registration<PParticleElementConfig>,
    registration<PParticleElementConfigs>,
    registration<PEmitterInstancePortion>,
    registration<PParticleFx>,
    registration<PParticleFxKey>,
    registration<PParticleFxEmitter>,
    registration<PParticleFxEmitterInstance>,
    registration<PParticleFxFactory>,
    registration<PParticleFxAnimationNetworkInstance>,
    registration<PUpdateAngularVelocity2DFromSplineState>,
    registration<PUpdateAngularVelocity2DFromSplineEnvelopeState>,
    registration<PUpdateBallisticPositionVelocityState>,
    registration<PUpdateOrientation2DFromSplineState>,
    registration<PUpdateOrientation2DFromSplineEnvelopeState>,
    registration<PUpdatePlaneCollisionState>,
    registration<PUpdateColorFromSplineState>,
    registration<PUpdateColorFromSplineEnvelopeState>,
    registration<PUpdateSizeFromSplineState>,
    registration<PUpdateSizeFromSplineEnvelopeState>,
    registration<PEmitConePositionVelocityLifetimeState>,
    registration<PEmitSpherePositionVelocityLifetimeState>,
    registration<PEmitBoxPositionVelocityLifetimeState>,
    registration<PEmitLinePositionVelocityLifetimeState>,
    registration<PEmitHemispherePositionVelocityLifetimeState>,
    registration<PEmitOrientation2DState>,
    registration<PEmitColorState>,
    registration<PEmitSizeState>,
    registration<PEmitTexCoordTileState>,
    registration<PGenerateCameraAlignedQuadsState>,
    registration<PGenerateVelocityAlignedQuadsState>,
    registration<PGenerateTiledTexCoordsOverLifetimeState>,
    registration<PGenerateConstantNormalsState>,
    registration<PGenerateConstantTangentsState>,
    registration<PParticleProcessHeader>,
    registration<PParticleProcessUpdateOperation>,
    registration<PParticleProcessEmissionOperation>,
};

// Built at the module's place in the engine's utility list.
PUtilityParticle s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Particle))]];

} // namespace

PUtilityParticle::PUtilityParticle() : PUtility("Particle", kEnginePriority) {}

// The object is constructed during static initialisation at its init_priority. A static
// initialiser that runs earlier would get a reference to an object whose constructor has not run,
// so calls belong after that point.
PUtilityParticle& PUtilityParticle::instance() { return s_utility; }

PResult PUtilityParticle::initialize()
{
    // The table is passed as a whole, so a new particle class needs a line in Classes to be
    // registered here.
    registerClasses(Classes);
    initializeParticleTypes();
    // Jobs start last and stop first, so the element and process types are in place for as long as
    // jobs can exist. Keep this order when adding a step.
    PPBBThreadPoolJob::initializeJobs();
    return PE_OK;
}

PResult PUtilityParticle::terminate()
{
    // No particle job may be in flight: their records go with the free list's blocks.
    PPBBThreadPoolJob::terminateJobs();
    // Runs after the jobs are gone, because it empties the process families.
    terminateParticleTypes();
    return PE_OK;
}

} // namespace Plinth::PParticle

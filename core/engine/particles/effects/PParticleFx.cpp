/*
 * Turns emitter definitions into live emitter instances, one record apiece, and takes them down
 * again. A definition with clip channels or events also gets a small graph of clocks, controllers
 * and blenders that ends in a network instance. While that network runs, its channels reach the
 * record's setters, which write to the emitter instance, and its events come back through
 * onAnimationEvent. New objects are stored in the record before the next step that can fail, so a
 * build that stops halfway can still be undone by releaseEmitterInstances, which a rebuild and the
 * destructor both call.
 */
#include "engine/particles/effects/PParticleFx.h"

#include "engine/animation/PAnimationChannelTargetBinds.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/effects/PParticleFxFactory.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"

namespace Plinth::PParticle {

using namespace PAnimation;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

PLINTH_CLASS_DESCRIPTOR(s_particleFxDescriptor, PCompiledClassDescriptor<PParticleFx>("PParticleFx"));
PLINTH_CLASS_DESCRIPTOR(s_recordDescriptor,
                        PCompiledClassDescriptor<PParticleFxEmitterInstance>("PParticleFxEmitterInstance"));
// The engine's class table describes the network instance, knowing no virtual table: the distance
// to the PBase part is this class's own.
PLINTH_CLASS_DESCRIPTOR(s_networkDescriptor,
                        PClassDescriptorConcrete<PParticleFxAnimationNetworkInstance>(
                            &PNamespace::GetGlobalNamespace(), "PParticleFxAnimationNetworkInstance",
                            sizeof(PParticleFxAnimationNetworkInstance), alignof(PParticleFxAnimationNetworkInstance),
                            PEngineClassVocabulary::findTableDescriptor("PAnimationNetworkInstance"),
                            parentOffsetOf<PParticleFxAnimationNetworkInstance, PBase>()));

namespace {

template <class T>
T* createIn(PCluster& cluster)
{
    // The pointer passes through PBase* so that the downcast applies the distance between T and
    // its PBase part. For the network instance, which has virtual methods, that distance need not
    // be zero.
    return static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
}

template <class T>
void deleteFrom(PCluster* cluster, T*& object)
{
    // The cluster is handed the PBase address, the counterpart of the cast in createIn. A null
    // object is skipped, so records that were built halfway need no special care.
    if (object && cluster)
        cluster->deleteObjectFromInstanceList(static_cast<PBase*>(object));
    // The caller's pointer is cleared through the reference, even when there is no cluster to
    // delete from, so a second release finds nothing to delete.
    object = nullptr;
}

PTimeIntervalController* createLoopClock(PCluster& cluster, float range)
{
    auto* clock = createIn<PTimeIntervalController>(cluster);
    if (clock) {
        // The clock hangs off the global time and its local time starts at 0. The clip and the
        // events get separate clocks because their loop times may differ.
        clock->m_parentBase = PTimeController::getGlobalTime();
        clock->m_localBase = 0.0f;
        clock->m_localRange = range;
    }
    return clock;
}

// The clip's controller, the event controller, or both under a blender that weighs the clip 1 and
// the events 0 (the events fire all the same), feeding a target blender bound to the record's setters.
PResult buildNetwork(PCluster& cluster, PParticleFxEmitter& definition, PParticleFx& effect,
                     PParticleFxEmitterInstance& record)
{
    PAnimationSet* set = &definition.m_animSet;
    record.m_targetBlender = createIn<PAnimationTargetBlenderController>(cluster);
    if (!record.m_targetBlender)
        return PE_OUT_OF_MEMORY;
    record.m_targetBlender->m_animationSet = set;
    // Ends up as the last controller made: the clip's, then the event controller, then the blender
    // when both exist. It would stay null for a definition with neither channels nor events, which
    // the caller filters out beforehand.
    PAnimationDataSource* source = nullptr;
    if (definition.m_animClip.getAnimationChannelCount()) {
        record.m_animTimeController = createLoopClock(cluster, definition.m_animLoopTime);
        record.m_animController = createIn<PAnimationController>(cluster);
        if (!record.m_animTimeController || !record.m_animController)
            return PE_OUT_OF_MEMORY;
        record.m_animController->m_animationSet = set;
        // The animation set is assigned before the clip is chosen, since the clip is looked for in
        // that set.
        record.m_animController->setTimeController(record.m_animTimeController);
        // An asset whose set does not list its clip plays nothing; its events still fire.
        (void)record.m_animController->setAnimationClip(&definition.m_animClip);
        source = record.m_animController;
    }
    if (definition.m_eventList.m_events.getCount()) {
        record.m_eventTimeController = createLoopClock(cluster, definition.m_eventLoopTime);
        record.m_eventController = createIn<PAnimationEventController>(cluster);
        if (!record.m_eventTimeController || !record.m_eventController)
            return PE_OUT_OF_MEMORY;
        record.m_eventController->m_animationSet = set;
        record.m_eventController->m_animationEventList = &definition.m_eventList;
        record.m_eventController->m_timeController = record.m_eventTimeController;
        source = record.m_eventController;
    }
    if (record.m_animController && record.m_eventController) {
        record.m_weightedBlender = createIn<PAnimationWeightedBlenderController>(cluster);
        if (!record.m_weightedBlender)
            return PE_OUT_OF_MEMORY;
        PAnimationWeightedBlenderController& blender = *record.m_weightedBlender;
        blender.m_animationSet = set;
        // The two slots must exist before the sources and weights below are put into them.
        if (blender.setSourceCount(2) != PE_OK)
            return PE_OUT_OF_MEMORY;
        blender.setSource(0, record.m_animController);
        blender.setSource(1, record.m_eventController);
        blender.setSourceWeight(0, 1.0f);
        blender.setSourceWeight(1, 0.0f);
        source = record.m_weightedBlender;
    }
    record.m_targetBlender->setAnimDataSource(source);

    record.m_animationNetworkInstance = createIn<PParticleFxAnimationNetworkInstance>(cluster);
    if (!record.m_animationNetworkInstance)
        return PE_OUT_OF_MEMORY;
    // The back pointer is what lets onAnimationEvent find the records; while it is null, events
    // are ignored.
    record.m_animationNetworkInstance->m_particleFx = &effect;
    // The binding takes the address of the record itself, so the record must not move while its
    // network lives. The array is therefore sized once before the building loop and left alone
    // until release.
    PAnimationChannelTargetBindMethod setters(&getClassDescriptorFor<PParticleFxEmitterInstance>(), &record);
    PAnimationChannelTargetBind* binds[] = {&setters};
    return record.m_animationNetworkInstance->bindTargetBlenderController(record.m_targetBlender, binds, 1);
}

// Draws the emitter's geometry with the material, or the mesh once per particle; at the shared
// matrix, or at a new one at the position.
PResult attach(PCluster& cluster, const PParticleFxEmitter& definition, PEmitterInstance& instance,
               PWorldMatrix* shared, const Vector3& position)
{
    // Only a translation: the effect is placed without rotation or scale. The matrix goes unused
    // when a shared one is passed.
    Matrix4 placement = Matrix4::identity();
    placement.setTranslation(position);
    // The material wins when a definition has both. Without a material the mesh is dereferenced
    // below, so the caller must already have ruled out a definition that has neither.
    if (definition.m_material) {
        return shared ? instance.attachMeshInstance(&cluster, definition.m_material, shared, nullptr)
                      : instance.attachMeshInstance(&cluster, definition.m_material, placement, nullptr);
    }
    return shared ? instance.attachMeshInstance(&cluster, *definition.m_mesh, shared, nullptr)
                  : instance.attachMeshInstance(&cluster, *definition.m_mesh, placement, nullptr);
}

} // namespace

void PParticleFxAnimationNetworkInstance::onAnimationEvent(const PAnimationEvent* event, float, float)
{
    if (!m_particleFx || !event)
        return;
    // Bit 31 is outside the mask and does not affect the kind. An id of 0x10019 gives kind
    // 0x10000, a burst, and a count of 0x19, that is 25 particles; 0x30005 gives 0x30000, which
    // matches neither kind.
    const uint32_t kind = event->m_id & kEventKindMask;
    if (kind == kBurst) {
        const auto count = float(event->m_id & 0xFFFFu);
        PArray<PParticleFxEmitterInstance>& records = m_particleFx->m_emitterInstances;
        for (uint32_t i = 0; i < records.getCount(); ++i) {
            // Records of other networks in the same effect are passed over. The count is added to
            // what is already pending, so two bursts of 25 before the next emission add 50.
            if (records[i].m_animationNetworkInstance == this && records[i].m_emitterInstance)
                records[i].m_emitterInstance->m_emissionAccumulator += count;
        }
    } else if (kind == kStop) {
        // The records stay in place: queueAnimationNetworks stops pushing this effect's networks,
        // and the factory can release it once its last particle is gone. Deleting anything here
        // would pull the network away while its own event is being handled.
        m_particleFx->m_active = false;
    }
}

// The bound names are the ones the factory's property table uses to aim channels, so renaming a
// setter here means renaming it there as well. The clocks, controllers and blenders are not
// exposed.
void PParticleFxEmitterInstance::reflectRegister()
{
    PClassDescriptor& descriptor = s_recordDescriptor;
    using R = PParticleFxEmitterInstance;
    bindMember<"m_emitterInstance", &R::m_emitterInstance>(descriptor);
    bindMember<"m_animationNetworkInstance", &R::m_animationNetworkInstance>(descriptor);
    bindMethod<"setEmissionRate", &R::setEmissionRate>(descriptor);
    bindMethod<"setEmissionPosition", &R::setEmissionPosition>(descriptor);
    bindMethod<"setEmissionDirection", &R::setEmissionDirection>(descriptor);
    bindMethod<"setEmissionSize", &R::setEmissionSize>(descriptor);
    bindMethod<"setEmissionColor", &R::setEmissionColor>(descriptor);
    bindMethod<"setEmissionVelocity", &R::setEmissionVelocity>(descriptor);
    bindMethod<"setEmissionLifetime", &R::setEmissionLifetime>(descriptor);
    bindMethod<"setEmissionRadius", &R::setEmissionRadius>(descriptor);
}

void PParticleFxEmitterInstance::setEmissionRate(const Vector4* value)
{
    // The comparison is also false for NaN, which leaves the old rate in place. A value of 12.9
    // sets a rate of 12, and 0.5 sets 0.
    if (m_emitterInstance && value && value->getX() >= 0.0f)
        m_emitterInstance->m_emissionRate = uint32_t(value->getX());
}

void PParticleFxEmitterInstance::forwardParameter(uint32_t id, const Vector4* value)
{
    // Parameters are written into the emission state, so without one there is nothing to set.
    if (!m_emitterInstance || !m_emitterInstance->m_emissionState || !value)
        return;
    const float floats[4] = {value->getX(), value->getY(), value->getZ(), value->getW()};
    // The call takes parallel arrays of ids and value pointers; here both have a length of one.
    // Four floats are passed whatever the parameter, so a setter for a single number carries it in
    // x.
    const float* const values[1] = {floats};
    m_emitterInstance->setEmissionParameters(&id, values, 1);
}

// The ids 5 to 11 in these setters must agree with PParticleFxProperty and with the factory's
// property table. The rate, 12 there, is no emission parameter and has its own setter above.
void PParticleFxEmitterInstance::setEmissionPosition(const Vector4* value) { forwardParameter(5, value); }
void PParticleFxEmitterInstance::setEmissionDirection(const Vector4* value) { forwardParameter(6, value); }
void PParticleFxEmitterInstance::setEmissionVelocity(const Vector4* value) { forwardParameter(7, value); }
void PParticleFxEmitterInstance::setEmissionSize(const Vector4* value) { forwardParameter(8, value); }
void PParticleFxEmitterInstance::setEmissionColor(const Vector4* value) { forwardParameter(9, value); }
void PParticleFxEmitterInstance::setEmissionLifetime(const Vector4* value) { forwardParameter(10, value); }
void PParticleFxEmitterInstance::setEmissionRadius(const Vector4* value) { forwardParameter(11, value); }

PParticleFx::~PParticleFx() { releaseEmitterInstances(); }

PResult PParticleFx::createEmitterInstances(PCluster* cluster, std::span<PParticleFxEmitter> definitions,
                                            const Vector3& position)
{
    // Must come before m_cluster is overwritten: the old objects have to go back to the cluster
    // that made them.
    releaseEmitterInstances();
    m_cluster = cluster;
    m_active = true;
    const auto count = uint32_t(definitions.size());
    // Tested before the cluster, so an empty list succeeds even with a null cluster.
    if (count == 0)
        return PE_OK;
    if (!cluster)
        return PE_INVALID_ARGUMENT;
    if (m_emitterInstances.resizeDiscardingContents(count) != PE_OK)
        return PE_OUT_OF_MEMORY;

    // Null until the first instance is attached, which makes a matrix at the position; later ones
    // reuse it. If definition 0 is skipped and 1 and 2 are complete, 1 makes the matrix and 2
    // shares it.
    PWorldMatrix* shared = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        PParticleFxEmitter& definition = definitions[i];
        PParticleFxEmitterInstance& record = m_emitterInstances[i];
        if (!definition.m_emitter) {
            PError::report(PChannel::Warning,
                           "Particle effect emitter %d has no PEmitter - not creating emitter instance or anim network\n",
                           int(i));
            continue;
        }
        if (!definition.m_material && !definition.m_mesh) {
            PError::report(PChannel::Error,
                           "Particle effect emitter %d has no PMaterial or PMesh - not creating emitter instance or "
                           "anim network\n",
                           int(i));
            continue;
        }
        // Reached without a material only when there is a mesh, so the dereference holds. A
        // definition with a material skips the segment check, as attach then ignores its mesh.
        if (!definition.m_material && definition.m_mesh->m_meshSegments.getCount() != 1)
            return PE_INVALID_ARGUMENT;
        record.m_emitterInstance = definition.m_emitter->createInstance(cluster, nullptr);
        if (!record.m_emitterInstance)
            return PE_OUT_OF_MEMORY;
        if (const PResult result = attach(*cluster, definition, *record.m_emitterInstance, shared, position))
            return result;
        // Read back from the instance because attach may just have created the matrix.
        shared = record.m_emitterInstance->m_meshInstance.getLocalToWorldMatrix();

        // An emitter with neither channels nor events runs with a null network, which release and
        // queueing both allow for.
        if (definition.m_animClip.getAnimationChannelCount() == 0 && definition.m_eventList.m_events.getCount() == 0)
            continue;
        if (const PResult result = buildNetwork(*cluster, definition, *this, record))
            return result;
    }
    return PE_OK;
}

void PParticleFx::releaseEmitterInstances()
{
    // Remembering one matrix is enough, because the instances of an effect share a single one.
    // With three records on the same matrix, the first deletes it and the other two find it equal
    // and leave it alone. An instance that never got a matrix compares equal to the initial null.
    const PWorldMatrix* deletedMatrix = nullptr;
    for (uint32_t i = 0; i < m_emitterInstances.getCount(); ++i) {
        PParticleFxEmitterInstance& record = m_emitterInstances[i];
        deleteFrom(m_cluster, record.m_animationNetworkInstance);
        deleteFrom(m_cluster, record.m_targetBlender);
        deleteFrom(m_cluster, record.m_animTimeController);
        deleteFrom(m_cluster, record.m_animController);
        deleteFrom(m_cluster, record.m_eventTimeController);
        deleteFrom(m_cluster, record.m_eventController);
        deleteFrom(m_cluster, record.m_weightedBlender);
        if (!record.m_emitterInstance)
            continue;
        // The matrix and the bounds are reached through the emitter instance, so both must be
        // dealt with before the instance itself is deleted.
        PWorldMatrix* matrix = record.m_emitterInstance->m_meshInstance.getLocalToWorldMatrix();
        if (matrix != deletedMatrix) {
            // Noted before the call, since deleteFrom sets the local pointer to null.
            deletedMatrix = matrix;
            deleteFrom(m_cluster, matrix);
        }
        deleteFrom(m_cluster, record.m_emitterInstance->m_meshInstanceBounds);
        deleteFrom(m_cluster, record.m_emitterInstance);
    }
    m_emitterInstances.destroy();
    m_active = false;
}

bool PParticleFx::hasLiveParticles() const
{
    for (uint32_t i = 0; i < m_emitterInstances.getCount(); ++i) {
        const PEmitterInstance* instance = m_emitterInstances[i].m_emitterInstance;
        const PParticleBudgetBlock* block = instance ? instance->m_budgetBlock : nullptr;
        // An instance that never joined a block, or has no portion in it, yields a negative index
        // and counts as having no live particles.
        const int32_t portion = block ? block->findPortion(*instance) : -1;
        if (portion >= 0 && block->m_emitterInstancePortions[uint32_t(portion)].m_portionPopulation > 0)
            return true;
    }
    return false;
}

} // namespace Plinth::PParticle

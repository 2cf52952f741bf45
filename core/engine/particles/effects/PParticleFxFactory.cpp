/*
 * Makes effects from a list of emitter definitions, keeps track of them, and builds the clips that
 * animate them. Creating an effect first clears out finished ones, then builds the new effect in
 * the factory's cluster, joins its instances to the shared budget block, lists it, and makes sure
 * the animation slot pool is large enough. Each frame the networks of the active effects can then
 * be queued from that list. Definitions hold their clip and set by value, so copying one has to
 * point the copied set at the copied clip.
 */
#include "engine/particles/effects/PParticleFxFactory.h"

#include <algorithm>
#include <vector>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PAnimationNetworkInstanceQueue.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/effects/PParticleFx.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/rendering/materials/PMaterial.h"

namespace Plinth::PParticle {

using namespace PAnimation;
using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(s_keyDescriptor, PCompiledClassDescriptor<PParticleFxKey>("PParticleFxKey"));
PLINTH_CLASS_DESCRIPTOR(s_definitionDescriptor, PCompiledClassDescriptor<PParticleFxEmitter>("PParticleFxEmitter"));
PLINTH_CLASS_DESCRIPTOR(s_factoryDescriptor, PCompiledClassDescriptor<PParticleFxFactory>("PParticleFxFactory"));

namespace {

// What a channel of each property animates, in the order the lookup walks. The two parent
// properties name setters the record does not have: their channels bind to nothing.
struct PropertyRow {
    uint32_t id;
    const char* method;
    PAnimationKeyType keyType;
};
// The key type decides how many of a key's four floats are stored in the channel. The method names
// must match those bound in PParticleFxEmitterInstance::reflectRegister, and ids 5 to 11 those its
// setters forward.
constexpr PropertyRow Properties[] = {
    {9, "setEmissionColor", PAnimationKeyType::ShaderParameterF4},
    {0, "setEmissionParentPosition", PAnimationKeyType::ShaderParameterF3},
    {4, "setEmissionParentVelocity", PAnimationKeyType::ShaderParameterF3},
    {5, "setEmissionPosition", PAnimationKeyType::ShaderParameterF3},
    {6, "setEmissionDirection", PAnimationKeyType::ShaderParameterF3},
    {7, "setEmissionVelocity", PAnimationKeyType::ShaderParameterF1},
    {8, "setEmissionSize", PAnimationKeyType::ShaderParameterF1},
    {10, "setEmissionLifetime", PAnimationKeyType::ShaderParameterF1},
    {11, "setEmissionRadius", PAnimationKeyType::ShaderParameterF1},
    {12, "setEmissionRate", PAnimationKeyType::ShaderParameterF1},
};

// Gives null for an id without a row, such as 1 or 2; addAnimationChannel then falls back to four
// floats and no setter.
const PropertyRow* findProperty(uint32_t id)
{
    for (const PropertyRow& row : Properties) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

template <class T>
T* createIn(PCluster& cluster)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
}

} // namespace

void PParticleFxKey::reflectRegister()
{
    PClassDescriptor& descriptor = s_keyDescriptor;
    bindMember<"m_key", &PParticleFxKey::m_key>(descriptor);
    bindMember<"m_time", &PParticleFxKey::m_time>(descriptor);
}

void PParticleFxEmitter::reflectRegister()
{
    PClassDescriptor& descriptor = s_definitionDescriptor;
    using D = PParticleFxEmitter;
    bindMember<"m_emitter", &D::m_emitter>(descriptor);
    bindMember<"m_material", &D::m_material>(descriptor);
    bindMember<"m_mesh", &D::m_mesh>(descriptor);
    bindMember<"m_animSet", &D::m_animSet>(descriptor);
    bindMember<"m_animClip", &D::m_animClip>(descriptor);
    bindMember<"m_eventList", &D::m_eventList>(descriptor);
    bindMember<"m_animLoopTime", &D::m_animLoopTime>(descriptor);
    bindMember<"m_eventLoopTime", &D::m_eventLoopTime>(descriptor);
}

PParticleFxEmitter::PParticleFxEmitter(const PParticleFxEmitter& other)
    : PBase(), m_emitter(other.m_emitter), m_material(other.m_material), m_mesh(other.m_mesh),
      m_animSet(other.m_animSet), m_animClip(other.m_animClip), m_eventList(other.m_eventList),
      m_animLoopTime(other.m_animLoopTime), m_eventLoopTime(other.m_eventLoopTime)
{
    // The copied set would otherwise still list the original's clip. buildNetwork gives a
    // controller this set together with this clip, and a clip the set does not list does not play.
    // If the original's clip sat at index 0, entry 0 of the copy now points to the copy's clip. A
    // negative index means it was not listed, and the set stays as copied.
    if (const int32_t listed = other.m_animSet.indexOfAnimationClip(&other.m_animClip); listed >= 0)
        m_animSet.setAnimationClip(uint32_t(listed), &m_animClip);
}

PParticleFxEmitter& PParticleFxEmitter::operator=(const PParticleFxEmitter& other)
{
    // Returns before copying the members onto themselves.
    if (this == &other)
        return *this;
    m_emitter = other.m_emitter;
    m_material = other.m_material;
    m_mesh = other.m_mesh;
    m_animSet = other.m_animSet;
    m_animClip = other.m_animClip;
    m_eventList = other.m_eventList;
    m_animLoopTime = other.m_animLoopTime;
    m_eventLoopTime = other.m_eventLoopTime;
    // Has to follow the assignment of m_animSet, which would overwrite the corrected entry. The
    // search uses the other definition's set and clip, as only there do the two belong together.
    if (const int32_t listed = other.m_animSet.indexOfAnimationClip(&other.m_animClip); listed >= 0)
        m_animSet.setAnimationClip(uint32_t(listed), &m_animClip);
    return *this;
}

// The channel is filled completely before the clip grows, so an earlier failure leaves the clip
// unchanged. The clip is not entered into m_animSet here; without that entry the channel does not
// play. buildNetwork binds a single target, the record, at index 0.
PResult PParticleFxEmitter::addAnimationChannel(PCluster& cluster, std::span<const PParticleFxKey> keys,
                                                uint32_t targetIndex, uint32_t propertyId)
{
    auto* times = createIn<PAnimationChannelTimes>(cluster);
    auto* channel = createIn<PAnimationChannel>(cluster);
    const auto count = uint32_t(keys.size());
    // The times and the channel must hold the same number of keys, as one loop below fills both.
    if (!times || !channel || times->setKeyCount(count) != PE_OK)
        return PE_OUT_OF_MEMORY;

    const PropertyRow* property = findProperty(propertyId);
    if (!property)
        PError::report(PChannel::Warning,
                       "Particle animation property type %d defaulting to float4, however no method name set so no "
                       "anim is likely.\n",
                       int(propertyId));
    const PAnimationKeyDataType& keyType =
        PAnimationKeyDataType::get(property ? property->keyType : PAnimationKeyType::ShaderParameterF4);
    if (const PResult result = channel->setKeyTypeAndCount(&keyType, count))
        return result;
    if (property) {
        // A setter the record does not register is reported by the target; the channel is kept.
        if (const PResult result = channel->setMethodTarget(&getClassDescriptorFor<PParticleFxEmitterInstance>(),
                                                            nullptr, property->method, targetIndex))
            return result;
    } else {
        // With no method to aim at, setMethodTarget is not called, so the target index it would
        // have received is stored directly.
        channel->m_index = targetIndex;
    }
    channel->setTimes(times);

    // The caller's keys are read-only, so a copy is sorted. Keys at 1.0, 0.0 and 0.5 are stored as
    // 0.0, 0.5 and 1.0, each with its own value. Keys with equal times have no guaranteed order
    // among themselves.
    std::vector<PParticleFxKey> ordered(keys.begin(), keys.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const PParticleFxKey& a, const PParticleFxKey& b) { return a.m_time < b.m_time; });
    const uint32_t width = keyType.getFloatsPerKey();
    for (uint32_t k = 0; k < count; ++k) {
        times->m_timeKeys[k] = ordered[k].m_time;
        float* value = channel->getValueKey(k);
        // Copies the leading components and drops the rest; a key has four floats, so the width
        // must not exceed four.
        for (uint32_t c = 0; c < width; ++c)
            value[c] = ordered[k].m_key[int(c)];
    }

    // The old count is also the index of the new channel: a clip with 3 channels grows to 4 and
    // the new one goes to index 3.
    const uint32_t channels = m_animClip.getAnimationChannelCount();
    if (m_animClip.setAnimationChannelCount(channels + 1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    return m_animClip.setAnimationChannel(channels, channel);
}

void PParticleFxFactory::reflectRegister()
{
    PClassDescriptor& descriptor = s_factoryDescriptor;
    getClassDescriptorFor<PArray<PParticleFxEmitter>>("PArray<PParticleFxEmitter>");
    bindMember<"m_emitters", &PParticleFxFactory::m_emitters>(descriptor);
    bindMethod<"createParticleFx", &PParticleFxFactory::createParticleFx>(descriptor);
}

PResult PParticleFxFactory::reflectFixupInstance(PInstanceList& instanceList)
{
    PCluster* cluster = instanceList.m_cluster;
    // The object address is cast through PBase* before the downcast, as in createIn. Until
    // m_cluster is set, createParticleFx returns null.
    return instanceList.forEachLiveObject(
        [cluster](void* object) { static_cast<PParticleFxFactory*>(static_cast<PBase*>(object))->m_cluster = cluster; });
}

PParticleFxFactory::~PParticleFxFactory()
{
    for (uint32_t i = 0; i < m_particleFxs.getCount(); ++i) {
        PParticleFx* effect = m_particleFxs[i];
        // The effect's own cluster is used, as that is where it was made. This runs in the
        // destructor's body, while the budget block still exists.
        if (effect->m_cluster)
            effect->m_cluster->deleteObjectFromInstanceList(static_cast<PBase*>(effect));
    }
    m_particleFxs.destroy();
}

PParticleFx* PParticleFxFactory::createParticleFx(const Vector3& position)
{
    // Done first so that portions held by finished effects are given up before the new instances
    // ask for theirs.
    releaseFinishedEffects();
    PParticleFx* effect = m_cluster ? createIn<PParticleFx>(*m_cluster) : nullptr;
    if (!effect)
        return nullptr;
    // The records completed before a failure are kept and join the block all the same.
    (void)effect->createEmitterInstances(m_cluster, {m_emitters.getElements(), m_emitters.getCount()}, position);
    for (uint32_t i = 0; i < effect->m_emitterInstances.getCount(); ++i) {
        // Skipped definitions leave a null instance, so the record index and the number of joined
        // instances can differ.
        if (PEmitterInstance* instance = effect->m_emitterInstances[i].m_emitterInstance)
            (void)m_budgetBlock.addEmitterInstance(*instance);
    }
    (void)m_particleFxs.append(effect);
    // Has to follow the append, because it measures the networks of the listed effects.
    reserveNetworkSlots();
    return effect;
}

void PParticleFxFactory::releaseFinishedEffects()
{
    const uint32_t count = m_particleFxs.getCount();
    uint32_t kept = 0;
    // An effect is kept while it is active or still has live particles, so a stopped one lives on
    // until its last particle is gone.
    for (uint32_t i = 0; i < count; ++i)
        kept += m_particleFxs[i]->m_active || m_particleFxs[i]->hasLiveParticles() ? 1 : 0;
    if (kept == count)
        return;
    PArray<PParticleFx*> survivors;
    // If the new list cannot be allocated, nothing has been deleted yet; the old list stays valid
    // and the next call tries again.
    if (survivors.resize(kept) != PE_OK)
        return;
    // Uses the same test as the count above, so the survivors fill the new list exactly. From an
    // active A, a finished B and a stopped C with live particles, the list becomes A, C, in the
    // old order.
    for (uint32_t i = 0, to = 0; i < count; ++i) {
        PParticleFx* effect = m_particleFxs[i];
        if (effect->m_active || effect->hasLiveParticles())
            survivors[to++] = effect;
        else
            effect->m_cluster->deleteObjectFromInstanceList(static_cast<PBase*>(effect));
    }
    // Until this assignment the old list still holds pointers to deleted effects, so nothing may
    // walk it in between.
    m_particleFxs = survivors;
}

PResult PParticleFxFactory::queueAnimationNetworks(PAnimationNetworkInstanceQueue& queue) const
{
    for (uint32_t i = 0; i < m_particleFxs.getCount(); ++i) {
        const PParticleFx& effect = *m_particleFxs[i];
        // With the active flag in the loop condition, a stopped effect contributes no networks
        // although its records still exist.
        for (uint32_t r = 0; effect.m_active && r < effect.m_emitterInstances.getCount(); ++r) {
            PParticleFxAnimationNetworkInstance* network = effect.m_emitterInstances[r].m_animationNetworkInstance;
            if (!network)
                continue;
            if (const PResult result = queue.push(network))
                return result;
        }
    }
    return PE_OK;
}

void PParticleFxFactory::reserveNetworkSlots() const
{
    uint32_t required = 0;
    for (uint32_t i = 0; i < m_particleFxs.getCount(); ++i) {
        const PArray<PParticleFxEmitterInstance>& records = m_particleFxs[i]->m_emitterInstances;
        for (uint32_t r = 0; r < records.getCount(); ++r) {
            // Takes the largest need, not the sum: networks that need 12, 40 and 8 elements ask
            // for a pool of 40.
            if (const PParticleFxAnimationNetworkInstance* network = records[r].m_animationNetworkInstance)
                required = std::max(required, network->m_slotArrayElementsRequired);
        }
    }
    // A pool that cannot grow keeps its elements; networks larger than it are not submitted.
    if (PAnimationNetworkInstance::getSlotBufferCapacity() < required)
        (void)PAnimationNetworkInstance::reserveSlotBuffer(required);
}

} // namespace Plinth::PParticle

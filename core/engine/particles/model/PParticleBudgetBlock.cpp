#include "engine/particles/model/PParticleBudgetBlock.h"

#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleProcessHeader.h"

namespace Plinth::PParticle {

PLINTH_CLASS_DESCRIPTOR(s_portionDescriptor, PCompiledClassDescriptor<PEmitterInstancePortion>("PEmitterInstancePortion"));
PLINTH_CLASS_DESCRIPTOR(s_blockDescriptor, PCompiledClassDescriptor<PParticleBudgetBlock>("PParticleBudgetBlock"));

void PEmitterInstancePortion::reflectRegister()
{
    PClassDescriptor& descriptor = s_portionDescriptor;
    using P = PEmitterInstancePortion;
    bindMember<"m_emitterInstance", &P::m_emitterInstance>(descriptor);
    bindMember<"m_portionStart", &P::m_portionStart>(descriptor);
    bindMember<"m_portionSize", &P::m_portionSize>(descriptor);
    bindMember<"m_portionPopulation", &P::m_portionPopulation>(descriptor);
}

PEmitterInstancePortion::PEmitterInstancePortion(const PEmitterInstancePortion& other)
    : PBase(), m_emitterInstance(other.m_emitterInstance), m_portionStart(other.m_portionStart),
      m_portionSize(other.m_portionSize), m_portionPopulation(other.m_portionPopulation)
{
}

PEmitterInstancePortion& PEmitterInstancePortion::operator=(const PEmitterInstancePortion& other)
{
    if (this == &other)
        return *this;
    if (m_ownsProcessHeader)
        PParticleProcessHeader::release(m_processHeader);
    m_emitterInstance = other.m_emitterInstance;
    m_portionStart = other.m_portionStart;
    m_portionSize = other.m_portionSize;
    m_portionPopulation = other.m_portionPopulation;
    m_processHeader = nullptr;
    m_ownsProcessHeader = false;
    m_job = nullptr;
    return *this;
}

PEmitterInstancePortion::~PEmitterInstancePortion()
{
    if (m_ownsProcessHeader)
        PParticleProcessHeader::release(m_processHeader);
}

void PParticleBuffer::release()
{
    deallocate(m_templateParticle);
    deallocate(m_data);
    m_templateParticle = nullptr;
    m_data = nullptr;
}

void PParticleBudgetBlock::reflectRegister()
{
    PClassDescriptor& descriptor = s_blockDescriptor;
    getClassDescriptorFor<PArray<PEmitterInstancePortion>>("PArray<PEmitterInstancePortion>");
    bindMember<"m_emitterInstancePortions", &PParticleBudgetBlock::m_emitterInstancePortions>(descriptor);
    bindMember<"m_particleElements", &PParticleBudgetBlock::m_particleElements>(descriptor);
    bindMember<"m_currentBufferIndex", &PParticleBudgetBlock::m_currentBufferIndex>(descriptor);
    bindMember<"m_state", &PParticleBudgetBlock::m_state>(descriptor);
}

PParticleBudgetBlock::~PParticleBudgetBlock()
{
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i)
        m_emitterInstancePortions[i].m_emitterInstance->m_budgetBlock = nullptr;
    m_buffers[0].release();
    m_buffers[1].release();
    m_particleElements.m_configs.destroy();
    m_emitterInstancePortions.destroy();
}

int32_t PParticleBudgetBlock::findPortion(const PEmitterInstance& instance) const
{
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i) {
        if (m_emitterInstancePortions[i].m_emitterInstance == &instance)
            return int32_t(i);
    }
    return -1;
}

void PParticleBudgetBlock::detachBindings()
{
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i) {
        PEmitterInstance& member = *m_emitterInstancePortions[i].m_emitterInstance;
        member.waitUntilIdle();
        member.clearParticleBinding();
    }
}

PResult PParticleBudgetBlock::addEmitterInstance(PEmitterInstance& instance)
{
    if (findPortion(instance) >= 0)
        return PE_OK;
    if (instance.m_budgetBlock)
        return PE_INVALID_ARGUMENT;
    PEmitterInstancePortion portion;
    portion.m_emitterInstance = &instance;
    portion.m_portionStart = PEmitterInstancePortion::kNotLaidOut;
    portion.m_portionSize = instance.getEmitter()->m_particleSystemSize;
    if (m_emitterInstancePortions.append(portion) != PE_OK)
        return PE_OUT_OF_MEMORY;
    detachBindings();
    instance.m_budgetBlock = this;
    m_state |= kMembershipChanged;
    return PE_OK;
}

PResult PParticleBudgetBlock::removeEmitterInstance(PEmitterInstance& instance)
{
    const int32_t index = findPortion(instance);
    if (index < 0)
        return PE_NOT_FOUND;
    detachBindings();
    const uint32_t count = m_emitterInstancePortions.getCount();
    PArray<PEmitterInstancePortion> kept;
    if (kept.resize(count - 1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // The survivors keep their order and their process blocks.
    for (uint32_t from = 0, to = 0; from < count; ++from) {
        if (from == uint32_t(index))
            continue;
        PEmitterInstancePortion& source = m_emitterInstancePortions[from];
        kept[to] = source;
        kept[to].m_processHeader = source.m_processHeader;
        kept[to].m_ownsProcessHeader = source.m_ownsProcessHeader;
        kept[to].m_job = source.m_job;
        source.m_ownsProcessHeader = false;
        ++to;
    }
    m_emitterInstancePortions.setStorage(kept.getElements(), kept.m_count);
    kept.m_els = nullptr;
    kept.m_count = 0;
    instance.m_budgetBlock = nullptr;
    m_state |= kMembershipChanged;
    return PE_OK;
}

PResult PParticleBudgetBlock::buildElementLayout()
{
    PArray<PParticleElementConfig>& configs = m_particleElements.m_configs;
    for (uint32_t i = 0; i < m_emitterInstancePortions.getCount(); ++i) {
        const PEmitter& emitter = *m_emitterInstancePortions[i].m_emitterInstance->getEmitter();
        for (uint32_t e = 0; e < emitter.m_elements.getCount(); ++e) {
            const PParticleElementType* element = emitter.m_elements[e];
            if (!element || m_particleElements.findIndex(element) >= 0)
                continue;
            PParticleElementConfig config;
            config.m_type = element;
            if (configs.append(config) != PE_OK)
                return PE_OUT_OF_MEMORY;
        }
    }
    return m_particleElements.computeLayout();
}

} // namespace Plinth::PParticle

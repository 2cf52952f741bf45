#pragma once
// What the budget-block tests share: the particle jobs' pool as a seam, processes that show what
// a job hands them, and emitters and instances made with the module's own set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/threads/PThreadPool.h"
#include "engine/particles/PParticleTypeRegistry.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/particles/simulation/PPBBThreadPoolJob.h"
#include "engine/particles/types/PParticleContexts.h"

namespace ParticleBudgetFixtures {

using namespace Plinth;
using namespace Plinth::PParticle;

inline const PParticleElementType* element(PParticleElement e) { return &getParticleElementType(e); }
inline const PParticleEmissionType* emission(PParticleProcess p)
{
    return PParticleEmissionType::getStaticTypes()[size_t(p)];
}
inline const PParticleUpdateType* update(PParticleProcess p)
{
    return PParticleUpdateType::getStaticTypes()[size_t(p) - size_t(PParticleProcess::UpdateAngularVelocity2DFromSpline)];
}

// The particle jobs' pool while it lives. Added jobs wait until a flush, or a wait for one of
// them, and then run on the calling thread; given a real pool, they go on to it instead. It can
// refuse adds, and fails the test whenever a portion is given a job while an earlier job of it
// has not been waited for.
class SeamPool final : public PThreadPool {
public:
    explicit SeamPool(PThreadPool* inner = nullptr) : PThreadPool(0, 0), m_inner(inner)
    {
        m_running = true;
        PPBBThreadPoolJob::setPool(this);
    }
    ~SeamPool() override { PPBBThreadPoolJob::setPool(nullptr); }

    // After `accepted` more adds, the next `refusals` adds are refused.
    void refuse(uint32_t accepted, uint32_t refusals = 1)
    {
        m_accepting = accepted;
        m_refusals = refusals;
    }

    uint32_t workerThreadMain(WorkerRecord*) override { return 0; }
    PResult initialize() override { return PE_OK; }
    void terminate() override {}
    PResult addJob(PThreadPoolJob* job) override
    {
        if (m_refusals != 0) {
            if (m_accepting == 0) {
                --m_refusals;
                ++m_refused;
                return PE_RESOURCE_UNAVAILABLE;
            }
            --m_accepting;
        }
        const PEmitterInstancePortion* portion = static_cast<PPBBThreadPoolJob*>(job)->m_portion;
        for (const PThreadPoolJob* other : m_outstanding) {
            if (static_cast<const PPBBThreadPoolJob*>(other)->m_portion == portion)
                ADD_FAILURE() << "a portion was given a second job";
        }
        if (m_inner && m_inner->addJob(job) != PE_OK)
            return PE_RESOURCE_UNAVAILABLE;
        m_outstanding.push_back(job);
        ++m_added;
        if (!m_inner)
            m_queued.push_back(job);
        return PE_OK;
    }
    void addJobAndFlush(PThreadPoolJob* job) override
    {
        addJob(job);
        flush();
    }
    void flush() override
    {
        ++m_flushes;
        if (m_inner) {
            m_inner->flush();
            return;
        }
        std::vector<PThreadPoolJob*> batch;
        batch.swap(m_queued);
        for (PThreadPoolJob* job : batch) {
            job->execute(nullptr, 0, 0);
            ++m_executed;
        }
    }
    void waitForJob(PThreadPoolJob* job) override
    {
        if (m_inner)
            m_inner->waitForJob(job);
        else if (std::find(m_queued.begin(), m_queued.end(), job) != m_queued.end())
            flush();
        m_outstanding.erase(std::remove(m_outstanding.begin(), m_outstanding.end(), job), m_outstanding.end());
        ++m_waits;
    }

    uint32_t m_added = 0;
    uint32_t m_refused = 0;
    uint32_t m_executed = 0;
    uint32_t m_flushes = 0;
    uint32_t m_waits = 0;
    std::vector<PThreadPoolJob*> m_outstanding;

private:
    PThreadPool* m_inner;
    std::vector<PThreadPoolJob*> m_queued;
    uint32_t m_accepting = 0;
    uint32_t m_refusals = 0;
};

// Emits "PositionVelocityLifetime": x holds the record's number in its portion, y the bits of the
// counter value the record drew (one per record), the lifetime comes from the table by record
// number. Initialises at most `limit` records a call.
struct ProbeEmission final : PParticleEmissionType {
    explicit ProbeEmission(std::vector<float> lifetimes, uint32_t limit = ~0u)
        : PParticleEmissionType("ProbeEmission"), m_lifetimes(std::move(lifetimes)), m_limit(limit)
    {
        m_elementTypes[0] = element(PParticleElement::PositionVelocityLifetime);
    }
    uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase*,
                  uint32_t elementOffset) const override
    {
        count = std::min(count, m_limit);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t record = context.m_population + i;
            auto* e = reinterpret_cast<float*>(context.m_particleData + size_t(context.m_stride) * record + elementOffset);
            const uint32_t drawn = (*seed)++;
            e[0] = float(record);
            std::memcpy(&e[1], &drawn, sizeof drawn);
            const float lifetime = m_lifetimes[record % m_lifetimes.size()];
            e[8] = lifetime;
            e[9] = 1.0f / lifetime;
            e[10] = lifetime;
        }
        return count;
    }
    std::vector<float> m_lifetimes;
    uint32_t m_limit;
};

// Ages "PositionVelocityLifetime" by each step and keeps what every call was handed.
struct ProbeUpdate final : PParticleUpdateType {
    struct Call {
        float m_timeStep;
        uint32_t m_population;
    };
    ProbeUpdate() : PParticleUpdateType("ProbeUpdate")
    {
        m_elementTypes[0] = element(PParticleElement::PositionVelocityLifetime);
    }
    void update(PParticleSimulationContext& context, PBase*, const uint8_t* offsets) const override
    {
        m_calls.push_back({context.m_timeStep, context.m_population});
        for (uint32_t i = 0; i < context.m_population; ++i)
            reinterpret_cast<float*>(context.m_particleData + size_t(context.m_stride) * i + offsets[0])[8] -=
                context.m_timeStep;
    }
    mutable std::vector<Call> m_calls;
};

// The element types' defaults are written by the module's start; the other suites see the types
// unlisted again afterwards.
struct BudgetTest : ::testing::Test {
    static void SetUpTestSuite() { initializeParticleTypes(); }
    static void TearDownTestSuite()
    {
        terminateParticleTypes();
        for (PParticleElementType* type : PParticleElementType::getStaticTypes())
            PNamedSemantic<PParticleElementType>::unregisterValue(*type);
    }
    void SetUp() override { PPBBThreadPoolJob::initializeJobs(); }
};

inline std::unique_ptr<PEmitter> makeEmitter(uint32_t size, std::vector<const PParticleEmissionType*> emissions,
                                             std::vector<const PParticleUpdateType*> updates = {})
{
    auto emitter = std::make_unique<PEmitter>();
    EXPECT_EQ(emitter->initialize(nullptr, size, emissions, updates, {}), PE_OK);
    return emitter;
}

inline std::unique_ptr<PEmitterInstance> makeInstance(PEmitter& emitter, uint32_t rate)
{
    auto instance = std::make_unique<PEmitterInstance>(emitter);
    EXPECT_EQ(instance->attachMeshInstance(nullptr, nullptr, Vectormath::Scalar::Aos::Matrix4::identity(), nullptr),
              PE_OK);
    instance->m_emissionRate = rate;
    return instance;
}

// Element `e` of record `record` as the instance is bound to it; null when the layout lacks it.
inline const float* boundElement(const PEmitterInstance& instance, PParticleElement e, uint32_t record)
{
    uint32_t offset = 0;
    if (!instance.m_elementConfigs || instance.m_elementConfigs->findOffset(element(e), offset) != PE_OK)
        return nullptr;
    return reinterpret_cast<const float*>(instance.m_particleData + size_t(instance.m_particleStride) * record + offset);
}

inline uint32_t drawnSeed(const PEmitterInstance& instance, uint32_t record)
{
    uint32_t seed;
    std::memcpy(&seed, boundElement(instance, PParticleElement::PositionVelocityLifetime, record) + 1, sizeof seed);
    return seed;
}

} // namespace ParticleBudgetFixtures

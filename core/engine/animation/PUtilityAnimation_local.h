#pragma once
// The animation module's utility object: its start registers the animation classes, enters the key
// data types and makes the pool that network jobs are drawn from; its stop releases the pool and
// takes the key data types out again (the classes stay registered).
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PFreelist.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/threads/PThreadPoolJob.h"

namespace Plinth::PAnimation {

class PUtilityAnimation : public PUtility {
public:
    // A network job: a pool job and the network instance it evaluates.
    static constexpr uint32_t kJobElementSize = uint32_t(sizeof(PFreelistAllocatedThreadPoolJob) + sizeof(void*));
    static constexpr int32_t kJobsPerBlock = 128;

    PUtilityAnimation();

    // PE_DUPLICATE_NAME or PE_INSUFFICIENT_DATA from the first key data type that cannot be entered
    // (those before it stay), else PE_OUT_OF_MEMORY when the job pool cannot be made.
    PResult initialize() override;
    PResult terminate() override;

    // "ANIThreadPoolJobs"; null outside a start and its stop.
    static PFreelist* getJobFreelist();
    // The start's registrations in order: the classes and the key data types' named-semantic family.
    // A class's registration first registers the classes its members and parent name.
    static std::span<const PClassRegistration> getRegistrations();
};

} // namespace Plinth::PAnimation

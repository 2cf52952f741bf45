#pragma once
// The per-object, run-time form of an animation network. Binding it to a target blender flattens
// the network into an evaluation list, gives every data source a slot array (reused as soon as its
// readers are done), lays out the sources' persistent and packet memory and resolves the set's
// targets. Once per cycle the issuing thread writes the sources' packets and adds one job to the
// pool; a worker runs the kernels over chunks that fit its scratch and writes the targets.
#include <cstdint>

#include "engine/animation/PAnimationHierarchy.h"
#include "engine/animation/PAnimationSlot.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PQWord.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/threads/PThreadPoolJob.h"

namespace Plinth {
class PClassMethod;
class PPreprocessRingBufferBlock;
class PThreadPool;
}

namespace Plinth::PAnimation {

class PAnimationChannelTarget;
class PAnimationChannelTargetBind;
class PAnimationEvent;
class PAnimationNetworkInstance;
class PAnimationSet;
class PAnimationTargetBlenderController;

enum PAnimationBoundKind : uint32_t {
    PE_ANIMATION_BOUND_NONE = 0,
    PE_ANIMATION_BOUND_MEMORY = 1,
    PE_ANIMATION_BOUND_METHOD = 2,
    PE_ANIMATION_BOUND_FUNCTION = 3,
};

// Where one target of the bound set receives its values; zeroed means not bound.
class PAnimationNetworkInstanceTarget : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationNetworkInstanceTarget);

    uint32_t m_kind = PE_ANIMATION_BOUND_NONE;
    // Memory: the destination and the bytes a value fills (64 for a node or joint matrix).
    void* m_address = nullptr;
    uint32_t m_size = 0;
    // Method: called on the object with the address of the value.
    void* m_object = nullptr;
    const PClassMethod* m_method = nullptr;
    // Function: called with the address of the value.
    const PClassMethod* m_function = nullptr;
};

// Resolves the targets it can serve into the records of the same index; it never touches a record
// another bind has filled. PE_NULL_POINTER when targets are counted but an array is missing.
class PAnimationChannelTargetBind {
public:
    virtual ~PAnimationChannelTargetBind() = default;
    virtual PResult apply(PAnimationNetworkInstanceTarget* records, const PAnimationChannelTarget* targets,
                          uint32_t count) const = 0;
};

// The evaluation packet: what a worker needs of the network, rebuilt by every bind.
struct PAnimationEvaluationHeader {
    uint32_t m_tag;
    PPreprocessRingBufferBlock* m_preprocessBlock;
    uint32_t m_scratchRequired;
    void* m_persistent;
    uint32_t m_persistentBytes;
    uint32_t m_zero;
    uint32_t m_slotArrayBytes;
    uint32_t m_slotsPerArray;
    uint32_t m_slotArrayCount;
    const PAnimationSlotListIndex* m_slotListIndices;
    uint32_t m_recordCount;
};

// One data source's evaluation step; record k is entry count - 1 - k.
struct PAnimationEvaluationRecord {
    uint32_t m_zero[3];
    uint32_t m_inputCount;
    uint32_t m_inputIndex[PAnimationDataSourceListEntry::kMaxInputs];
    uint32_t m_destSlotArray;
    // This cycle's packet; null when the source is skipped.
    void* m_packet;
    uint32_t m_packetSize;
    uint32_t m_persistentOffset;
};

// Described to clusters and scripts by the engine's class table, not by this code: the table classes
// derived from it need a layout the core can name.
class PAnimationNetworkInstance : public PBase {
public:
    // Evaluates one instance on a pool worker. Lives in an element of "ANIThreadPoolJobs".
    class PANIThreadPoolJob : public PFreelistAllocatedThreadPoolJob {
    public:
        explicit PANIThreadPoolJob(PAnimationNetworkInstance* instance)
            : PFreelistAllocatedThreadPoolJob("PANIThreadPoolJob"), m_instance(instance)
        {
        }
        void execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex) override;
        void releaseToFreelist(PFreelist& freelist);

        PAnimationNetworkInstance* m_instance;
    };

    PAnimationNetworkInstance() = default;
    // No job may be outstanding.
    virtual ~PAnimationNetworkInstance();
    // Copies the network's arrays and binding state; never the packet or the job: the copy is
    // submitted only after it is bound again. Arrays whose storage cannot be had are left empty.
    PAnimationNetworkInstance& operator=(const PAnimationNetworkInstance& other);
    PAnimationNetworkInstance(const PAnimationNetworkInstance&) = delete;

    // Raised on the issuing thread while a submission writes the packets, for each event a
    // controller's window crosses. Nothing here.
    virtual void onAnimationEvent(const PAnimationEvent* event, float fromTime, float toTime);

    // Compiles the network under the controller (when it has a source) and builds the evaluation
    // packet; the binders run when the controller's set is not the bound set. PE_OK without a
    // controller or a set. PE_OUT_OF_MEMORY when storage cannot be had, PE_INVALID_ARGUMENT for a
    // source with more inputs than an entry holds, or the first binder's refusal.
    PResult bindTargetBlenderController(PAnimationTargetBlenderController* controller,
                                        PAnimationChannelTargetBind* const* binders, uint32_t binderCount);
    // Back to the empty state. No job may be outstanding.
    PResult unbind();

    // Writes this cycle's packets and adds the job to the pool's open batch. PE_OK with nothing
    // submitted when unbound or when the ring has no block; PE_INSUFFICIENT_DATA when the slot
    // element pool is smaller than the network; PE_OUT_OF_MEMORY without a job record or when the
    // batch is full (the record and the block are given back), or a source's packet refusal.
    PResult submitJob(PThreadPool& pool);
    PResult submitJob();
    // The job's body. PE_INSUFFICIENT_DATA, with nothing evaluated or written, when the scratch
    // cannot hold the input list, slot array 0 and one slot of each other slot array.
    PResult evaluate(void* scratch, uint32_t scratchSize);
    // Waits for the outstanding job, gives its record and the packet's block back.
    PResult waitForJob();

    PANIThreadPoolJob* getJob() const { return m_job; }
    const PAnimationEvaluationHeader* getEvaluationPacket() const { return m_packet; }
    const PAnimationEvaluationRecord* getEvaluationRecords() const;
    const PAnimationSet* getBoundSet() const { return m_boundSet; }
    uint32_t getSlotArrayCount() const { return m_slotArrays.getCount(); }

    // The process-wide slot element pool: its capacity bounds the networks that may be submitted.
    // Caller-owned storage; the usage becomes 0.
    static PResult setSlotBuffer(PAnimationSlot* elements, uint32_t count);
    // Owned storage of at least count elements. PE_OUT_OF_MEMORY leaves the pool as it was.
    static PResult reserveSlotBuffer(uint32_t count);
    // Forgets owned storage the pool points at, and frees it.
    static PResult releaseSlotBuffer();
    static PAnimationSlot* getSlotBuffer();
    static uint32_t getSlotBufferCapacity();
    static void resetSlotBufferUsage();

    PArray<PAnimationDataSourceListEntry> m_animationDataSources;
    PArray<PAnimationNetworkInstanceTarget> m_instanceTargetNodes;
    PAnimationTargetBlenderController* m_targetBlender = nullptr;
    uint32_t m_slotArrayElementsRequired = 0;
    PArray<PQWord> m_persistentBuffer;
    uint32_t m_preprocessBufferSize = 0;
    PArray<PAnimationSlotArray> m_slotArrays;

private:
    friend class PAnimationNetworkInstanceQueue;

    PResult rebuildNetwork(PAnimationDataSource& root);
    PResult allocateSlotArrays();
    PResult buildEvaluationPacket();
    void freeEvaluationPacket();
    PAnimationEvaluationRecord* records() const;
    void releasePreprocessBlock();
    void prefetchPacket() const;

    const PAnimationSet* m_boundSet = nullptr;
    PAnimationEvaluationHeader* m_packet = nullptr;
    // The issuing thread writes the job every cycle: at least a cache line from the packet and the
    // fields before it, which the worker reads, so that the worker does not fetch that line anew.
    uint8_t m_jobLineGap[64 - sizeof(PAnimationEvaluationHeader*)] = {};
    PANIThreadPoolJob* m_job = nullptr;
    PThreadPool* m_jobPool = nullptr;
    // One needed byte per slot array, then one live byte per entry: a submission's liveness.
    PArray<uint8_t> m_liveness;
};

} // namespace Plinth::PAnimation

#pragma once
// The kinds of data source a network is built from, with the inputs a walk reaches through each.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "engine/animation/PAnimationHierarchy.h"
#include "engine/animation/PAnimationSlot.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PAnimation {

class PAnimationClip;
class PAnimationEventList;

// Plays one clip of its set at its time controller's time (time 0 without one). Owns neither.
class PAnimationController : public PAnimationDataSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationController);
    static void reflectRegister();

    // The time controller is walked, but it is no input.
    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    // PE_INSUFFICIENT_DATA without a set, PE_NOT_FOUND for no clip or a clip the set does not hold;
    // nothing changes then. The network is not bound again.
    PResult setAnimationClip(PAnimationClip* clip);
    // Null plays the clip at time 0.
    PResult setTimeController(PTimeController* controller)
    {
        m_timeController = controller;
        return PE_OK;
    }

    // Sized for every clip of the set, so that clips can change without binding the network again;
    // 0 without a set, and packet and scratch 0 without clips.
    uint32_t getPersistentSize() const override;
    uint32_t getPacketSize() const override;
    uint32_t getScratchSize() const override;
    // The packet of the clip at the current time. PE_NOT_INITIALISED without a clip or a binding,
    // and the time controller's refusal of its chain.
    PResult writePacket(PAnimationNetworkInstance* instance, void* packet, void* persistent,
                        uint32_t& size) const override;
    PAnimationKernel getKernel() const override;

    PAnimationClip* m_animationClip = nullptr;
    PTimeController* m_timeController = nullptr;
};

// Fires the events of its list that its time controller's time crosses. Owns neither.
class PAnimationEventController : public PAnimationDataSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationEventController);
    static void reflectRegister();

    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    // Where the instance's last window ended, kept in its persistent region.
    struct Window {
        PAnimationNetworkInstance* m_instance;
        float m_previousTime;
        float m_currentTime;
    };
    // Raises through the instance the list's events from `from` to `to` (as the list fires them),
    // telling it the window (previous time, current time) they were found in.
    static PResult raiseEvents(PAnimationNetworkInstance* instance, const PAnimationEventList& list, float from,
                               float to, float previousTime);

    // Its packet is empty, and it runs even when its output is not needed, so that its events fire.
    uint32_t getPersistentSize() const override { return uint32_t(sizeof(Window)); }
    uint32_t getPacketSize() const override { return 0; }
    bool alwaysRuns() const override { return true; }
    // Raises, through the instance, every event between the end of the last window and the time
    // controller's time (inclusive; a step backwards wraps). Nothing without a time controller or
    // a list; the time controller's refusal of its chain.
    PResult writePacket(PAnimationNetworkInstance* instance, void* packet, void* persistent,
                        uint32_t& size) const override;
    // Produces no slots.
    PAnimationKernel getKernel() const override;

    PAnimationEventList* m_animationEventList = nullptr;
    PTimeController* m_timeController = nullptr;
};

// Blends its inputs, in input order; null inputs are skipped.
class PAnimationBlenderController : public PAnimationDataSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationBlenderController);
    static void reflectRegister();

    uint32_t getChildCount() const override { return m_sources.getCount(); }
    PAnimationHierarchyNode* getChild(uint32_t index) const override;
    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    // PE_INSUFFICIENT_DATA without a set, PE_NULL_POINTER for no source, PE_NOT_FOUND for a source
    // of another set, PE_OUT_OF_RANGE for an index past the inputs. The network must be bound again.
    PResult setSource(uint32_t index, PAnimationDataSource* source);
    // Keeps the first inputs, new ones null; PE_OUT_OF_MEMORY keeps the old inputs.
    virtual PResult setSourceCount(uint32_t count);

    PArray<PAnimationDataSource*> m_sources;

protected:
    // Resizes a per-input array with its inputs: the first entries kept, new ones `fill`.
    template <class T>
    static PResult resizeFilling(PArray<T>& array, uint32_t count, T fill);
};

template <class T>
PResult PAnimationBlenderController::resizeFilling(PArray<T>& array, uint32_t count, T fill)
{
    const uint32_t kept = count < array.getCount() ? count : array.getCount();
    if (const PResult result = array.resize(count); result != PE_OK)
        return result;
    for (uint32_t i = kept; i < count; ++i)
        array[i] = fill;
    return PE_OK;
}

// The blenders whose packet carries one weight per input, index for index.
class PAnimationWeightsBlenderController : public PAnimationBlenderController {
public:
    uint32_t getPacketSize() const override;
    PResult writePacket(PAnimationNetworkInstance* instance, void* packet, void* persistent,
                        uint32_t& size) const override;
    // Resizes the weights with the inputs, new weights 0; PE_OUT_OF_MEMORY with the inputs resized.
    PResult setSourceCount(uint32_t count) override;
    // PE_OUT_OF_RANGE for an index past the weights. Takes effect with the next packet.
    PResult setSourceWeight(uint32_t index, float weight);

    PArray<float> m_sourceWeights;

protected:
    // Whether input i carries weight: not 0.0 (NaN does); an input without a weight does not.
    bool isWeighted(uint32_t input) const;
};

// A weighted average of its inputs: only weighted inputs are needed.
class PAnimationWeightedBlenderController : public PAnimationWeightsBlenderController {
public:
    PLINTH_REFLECTED_CLASS(PAnimationWeightedBlenderController);
    static void reflectRegister();

    void markNeededInputs(std::span<uint8_t> needed, std::span<const uint32_t> inputIndices) const override;
    PAnimationKernel getKernel() const override;
};

// Weighted layers over a base, input 0, which is always needed.
class PAnimationAdditiveBlenderController : public PAnimationWeightsBlenderController {
public:
    PLINTH_REFLECTED_CLASS(PAnimationAdditiveBlenderController);
    static void reflectRegister();

    void markNeededInputs(std::span<uint8_t> needed, std::span<const uint32_t> inputIndices) const override;
    PAnimationKernel getKernel() const override;
};

// One slot a filter would block, named by the key data type and the name of its target node.
class PAnimationSlotFilterDeferredLoad : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationSlotFilterDeferredLoad);
    static void reflectRegister();

    const PAnimationKeyDataType* m_keyType = nullptr;
    PString m_nodeName;
};

// Passes on only the listed slots of its single input.
class PAnimationSlotFilter : public PAnimationDataSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationSlotFilter);
    static void reflectRegister();

    uint32_t getChildCount() const override { return 1; }
    // The input, whatever the index.
    PAnimationHierarchyNode* getChild(uint32_t) const override { return m_animDataSource; }
    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    // Room for a list naming every slot of the set.
    uint32_t getPacketSize() const override;
    PResult writePacket(PAnimationNetworkInstance* instance, void* packet, void* persistent,
                        uint32_t& size) const override;
    PAnimationKernel getKernel() const override;

    // The set slot of that key data type and target joins the list, which stays ascending; nothing
    // for a slot the set lacks or one already blocked. PE_OUT_OF_MEMORY leaves the list as it was.
    PResult blockSlot(const PAnimationSlotListIndex& slot);
    // The set slot leaves the list; an owned list that empties frees its storage.
    PResult unblockSlot(const PAnimationSlotListIndex& slot);
    bool isSlotBlocked(uint32_t slotIndex) const;
    PResult setAnimDataSource(PAnimationDataSource* source);

    // Set slot indices, ascending, without repeats.
    PArray<uint32_t> m_slotBlockList;
    PAnimationDataSource* m_animDataSource = nullptr;
    // Slots to block named by key data type and target node, carried with the filter; the filter
    // acts on m_slotBlockList as stored.
    PArray<PAnimationSlotFilterDeferredLoad> m_deferredLoad;
};

// The target blenders' shape: a single input, at index 0, which a walk reaches. Not reflected; each
// kind binds the member as its own.
class PAnimationSingleInputSource : public PAnimationDataSource {
public:
    uint32_t getChildCount() const override { return 1; }
    PAnimationHierarchyNode* getChild(uint32_t index) const override
    {
        return index == 0 ? m_animDataSource : nullptr;
    }
    bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) override;

    // PE_INSUFFICIENT_DATA without a set, PE_NULL_POINTER for no source, PE_NOT_FOUND for a source
    // of another set. The network must be bound again.
    PResult setAnimDataSource(PAnimationDataSource* source);

    PAnimationDataSource* m_animDataSource = nullptr;
};

// The root of a network: its set is the set the whole network produces, and its input's output is
// final.
class PAnimationTargetBlenderController : public PAnimationSingleInputSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationTargetBlenderController);
    static void reflectRegister();

    // Never evaluated as a source: the network applies its input's output to the targets.
    uint32_t getPacketSize() const override { return 0; }
    PResult writePacket(PAnimationNetworkInstance* instance, void* packet, void* persistent,
                        uint32_t& size) const override;
    PAnimationKernel getKernel() const override { return nullptr; }

    // Writes the network's output slots (at *outputBase) into the instance's bound targets: each
    // target's rotation, translation and scale composed into its matrix, other values copied or
    // handed to its method or function. PE_NULL_POINTER without an instance.
    PResult applyOutputs(PAnimationNetworkInstance* instance, PAnimationSlot* const* outputBase) const;
};

// Passes its input through, with a table in its packet of the address each slot's value would go to
// where its target is bound to memory; nothing reads the table.
class PAnimationSpuTargetBlenderController : public PAnimationSingleInputSource {
public:
    PLINTH_REFLECTED_CLASS(PAnimationSpuTargetBlenderController);
    static void reflectRegister();

    // The rotation, scale and translation key data types, one address per slot of the set and the
    // table's end.
    uint32_t getPacketSize() const override;
    // PE_NULL_POINTER without an instance.
    PResult writePacket(PAnimationNetworkInstance* instance, void* packet, void* persistent,
                        uint32_t& size) const override;
    PAnimationKernel getKernel() const override;
};

} // namespace Plinth::PAnimation

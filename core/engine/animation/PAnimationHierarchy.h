#pragma once
// Animation networks are trees, or DAGs where sources are shared, of hierarchy nodes: data sources
// that produce slot data from their inputs, and the time controllers clip and event controllers read
// their time from. Visitors walk a network from its root; a walk stops as soon as a visitor asks to.
#include <cstdint>
#include <span>

#include "engine/animation/PAnimationSlot.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PAnimation {

class PAnimationDataSource;
class PAnimationHierarchyVisitContext;
class PAnimationNetworkInstance;
class PAnimationSet;
class PTimeController;

class PAnimationHierarchyNode : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationHierarchyNode);

    virtual ~PAnimationHierarchyNode() = default;
    // The node's network inputs; a time controller is walked but is no input.
    virtual uint32_t getChildCount() const { return 0; }
    virtual PAnimationHierarchyNode* getChild(uint32_t) const { return nullptr; }
    // Enters this node with the visitor, walks its children in order and leaves it; false as soon as
    // the visitor refuses a node, without leaving the nodes on the path.
    virtual bool accept(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent) = 0;

    // Written only by loop detection, and kept between walks.
    uint32_t m_visitMark = 0;
};

class PAnimationDataSource : public PAnimationHierarchyNode {
public:
    PLINTH_REFLECTED_CLASS(PAnimationDataSource);
    static void reflectRegister();

    // What a network instance asks of each of its data sources, sizes in bytes. Once per cycle,
    // on the issuing thread, the source writes its packet; a pool worker then runs its kernel
    // over the packet, chunk by chunk.
    // State kept across cycles, per instance.
    virtual uint32_t getPersistentSize() const { return 0; }
    // The room the packet may take, whatever the cycle.
    virtual uint32_t getPacketSize() const = 0;
    // Evaluated even when no consumer reads the output.
    virtual bool alwaysRuns() const { return false; }
    virtual uint32_t getScratchSize() const { return 0; }
    // Marks needed[inputIndices[i]] for every input i the source reads this cycle: all of them here.
    // Indices beyond `needed` are skipped.
    virtual void markNeededInputs(std::span<uint8_t> needed, std::span<const uint32_t> inputIndices) const;
    // Writes the cycle's packet to `packet` (16-aligned, room for getPacketSize bytes) and sets
    // `size` to the bytes it takes. On a refusal nothing is written.
    virtual PResult writePacket(PAnimationNetworkInstance* instance, void* packet, void* persistent,
                                uint32_t& size) const = 0;
    // Null for a source that has nothing to evaluate.
    virtual PAnimationKernel getKernel() const = 0;

    // The set whose slots the source produces; not owned.
    PAnimationSet* m_animationSet = nullptr;

protected:
    // The walk of every data source over its children, null ones skipped.
    template <class Children>
    bool walk(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent, const Children& children);
};

// Parent is the node whose walk reached the node, null for the root.
class PAnimationHierarchyVisitContext {
public:
    virtual ~PAnimationHierarchyVisitContext() = default;
    // False stops the walk.
    virtual bool enterDataSource(PAnimationDataSource*, PAnimationHierarchyNode*) { return true; }
    virtual bool enterTimeController(PTimeController*, PAnimationHierarchyNode*) { return true; }
    virtual void leaveDataSource(PAnimationDataSource*, PAnimationHierarchyNode*) {}
    virtual void leaveTimeController(PTimeController*, PAnimationHierarchyNode*) {}
};

// Counts a node once per path that reaches it.
class PAnimationHierarchyCountNodes : public PAnimationHierarchyVisitContext {
public:
    bool enterDataSource(PAnimationDataSource*, PAnimationHierarchyNode*) override;
    bool enterTimeController(PTimeController*, PAnimationHierarchyNode*) override;
    uint32_t getDataSourceCount() const { return m_dataSourceCount; }
    uint32_t getTimeControllerCount() const { return m_timeControllerCount; }

private:
    uint32_t m_timeControllerCount = 0;
    uint32_t m_dataSourceCount = 0;
};

// One data source of a network instance's evaluation list: the slot arrays that hold its inputs (in
// the order of its children) and its output, and where its persistent region and its packet lie.
class PAnimationDataSourceListEntry : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationDataSourceListEntry);
    static void reflectRegister();

    static constexpr uint32_t kMaxInputs = 32;

    PAnimationDataSource* m_dataSource = nullptr;
    uint32_t m_inputCount = 0;
    uint32_t m_inputIndex[kMaxInputs] = {};
    uint32_t m_destSlotArray = 0;
    uint32_t m_persistentBufferOffset = 0;
    uint32_t m_preprocessBufferOffset = 0;
};

// Lists every distinct data source once, after every node that reaches it, so that the list read
// backwards evaluates each source after its inputs. A source met again moves behind everything
// listed so far, and its own inputs, walked again, follow it. The entries are sized by a count walk
// over the same root; should they run out, the walk stops.
class PAnimationHierarchyPopulateArrays : public PAnimationHierarchyVisitContext {
public:
    explicit PAnimationHierarchyPopulateArrays(std::span<PAnimationDataSourceListEntry> entries) : m_entries(entries) {}

    bool enterDataSource(PAnimationDataSource* node, PAnimationHierarchyNode*) override;
    uint32_t getPlacedCount() const { return m_placedCount; }

private:
    std::span<PAnimationDataSourceListEntry> m_entries;
    uint32_t m_placedCount = 0;
};

// Refuses a node reached again while it is still on the path from the root, which is a loop; a node
// shared by two paths is not. Each detector marks with an identifier no earlier walk used, so marks
// left by earlier walks never match. Walks over shared nodes must not run at the same time.
class PAnimationHierarchyDetectLoops : public PAnimationHierarchyVisitContext {
public:
    PAnimationHierarchyDetectLoops();

    bool enterDataSource(PAnimationDataSource* node, PAnimationHierarchyNode*) override { return enter(*node); }
    bool enterTimeController(PTimeController* node, PAnimationHierarchyNode*) override;
    void leaveDataSource(PAnimationDataSource* node, PAnimationHierarchyNode*) override { leave(*node); }
    void leaveTimeController(PTimeController* node, PAnimationHierarchyNode*) override;

    uint32_t getIdentifier() const { return m_identifier; }

private:
    bool enter(PAnimationHierarchyNode& node);
    void leave(PAnimationHierarchyNode& node) { node.m_visitMark = m_identifier - 1; }

    uint32_t m_identifier;
};

template <class Children>
bool PAnimationDataSource::walk(PAnimationHierarchyVisitContext& visitor, PAnimationHierarchyNode* parent,
                                const Children& children)
{
    if (!visitor.enterDataSource(this, parent))
        return false;
    for (PAnimationHierarchyNode* child : children) {
        if (child && !child->accept(visitor, this))
            return false;
    }
    visitor.leaveDataSource(this, parent);
    return true;
}

} // namespace Plinth::PAnimation

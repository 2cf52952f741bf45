#pragma once
// Animation networks are trees, or DAGs where sources are shared, of hierarchy nodes: data sources
// that produce slot data from their inputs, and the time controllers clip and event controllers read
// their time from. Visitors walk a network from its root; a walk stops as soon as a visitor asks to.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PAnimation {

class PAnimationDataSource;
class PAnimationHierarchyVisitContext;
class PAnimationSet;
class PTimeController;

class PAnimationHierarchyNode : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationHierarchyNode);
    static void reflectRegister();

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

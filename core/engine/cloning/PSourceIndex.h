#pragma once
// The objects of a cluster that hang on a node tree: the content, nodes, attach points, bodies
// and occluders on the world matrices of the tree's nodes (and of its LOD groups' members), each
// class in the cluster's order. A walk over these instead of the whole cluster meets the same
// objects in the same order, while the index is current. A template's index is kept from spawn to
// spawn: its keeper drops it when anything was made or deleted in the cluster by others since
// (PCluster::getObjectChangeCount), and isCurrentFor catches a changed tree or LOD group; an
// existing object moved onto the template by assignment alone is not seen. A fresh copy's index
// is made from what the copy created, for listing it at once.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {
class PBase;
class PCluster;
class PWorldMatrix;
namespace PScene {
class PNode;
}
} // namespace Plinth

namespace Plinth::PCloning {

class PCloneArena;

class PSourceIndex : public PMemoryBase {
public:
    // With an arena, which must outlive the index, the index keeps its lists there.
    explicit PSourceIndex(PCloneArena* arena = nullptr) : m_arena(arena) {}

    // The content classes in the cloner's collection order, then these.
    enum Walk : uint32_t { Nodes = 11, AttachPoints, RigidBodies, WalkCount };

    // PE_OUT_OF_MEMORY leaves the index empty and covering no cluster.
    PResult build(PCluster& cluster, PScene::PNode& root);
    // From the objects a copy just created (those of a null class are skipped), which alone can
    // hang on its fresh matrices: PE_UNSUPPORTED when a matrix of the tree is not among them.
    PResult buildForCopy(PCluster& cluster, PScene::PNode& root, const PArray<PTypedObject>& created);
    // Every node matrix of the tree and every member matrix of the indexed LOD groups is indexed.
    bool isCurrentFor(const PScene::PNode& root) const;

    // Null when the index is empty.
    const PCluster* getCluster() const { return m_cluster; }
    const PArray<PBase*>& getObjects(uint32_t walk) const { return m_objects[walk]; }

private:
    // candidates(type tag, walk, visit) visits the objects of the walk's class in question.
    template <class Candidates>
    PResult fill(PScene::PNode& root, Candidates&& candidates);
    bool isIndexed(const PWorldMatrix* matrix) const;
    void clear();

    PCloneArena* m_arena;
    PCluster* m_cluster = nullptr;
    PArray<PWorldMatrix*> m_matrices;
    PArray<PBase*> m_objects[WalkCount];
};

} // namespace Plinth::PCloning

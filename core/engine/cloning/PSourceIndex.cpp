/*
 * Collects the world matrices of a node tree and, for each kind of walk, the cluster objects that
 * hang on them, so that a copy can find its sources in ready lists. One routine does the
 * collecting and is handed its candidates by the caller: build offers the objects of the cluster,
 * buildForCopy only those in a list of created objects. The matrix list grows while it runs and
 * decides which later objects are kept, so the order of the walks matters. The cluster pointer is
 * set last and marks a finished index, which isCurrentFor then checks against the tree.
 */
#include "engine/cloning/PSourceIndex.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <type_traits>

#include "engine/core/containers/PSimpleDoubleList.h"

#include "engine/cloning/PCloneContentKinds_local.h"
#include "engine/cloning/PCloneLists.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/scene/PNode.h"

namespace Plinth::PCloning {

using PScene::PNode;

// Walk numbers index m_objects, and content kinds serve as walk numbers directly, so Nodes has to
// start right after the last kind.
static_assert(uint32_t(PContentKind::Occluder) + 1 == PSourceIndex::Nodes, "the content walks come first");

namespace {

// Pre-order, the matrices of the whole tree; false when one cannot be appended.
template <class Visit>
bool forEachTreeMatrix(const PNode& node, Visit& visit)
{
    // A null matrix is passed on as well, so each visitor must handle null. The root's own
    // siblings are not visited, only its descendants.
    if (!visit(node.m_worldMatrix))
        return false;
    for (const PNode* child = node.m_firstChild; child; child = child->m_next)
        if (!forEachTreeMatrix(*child, visit))
            return false;
    return true;
}

// The matrix an object of the kind hangs on; a LOD level's member hangs on its own.
template <PContentKind K>
const PWorldMatrix* hangsOn(const typename PContent<K>::Class& object)
{
    if constexpr (K == PContentKind::MeshInstance)
        return object.m_localToWorldMatrix;
    else
        return PContent<K>::matrixOf(object);
}

// Empty member slots are skipped, and the first result other than PE_OK ends the walk and is
// returned.
template <class Visit>
PResult forEachGroupMember(const PLOD::PLODGroup& group, Visit&& visit)
{
    for (uint32_t i = 0; i < group.m_levels.getCount(); ++i) {
        const auto& members = group.m_levels[i].m_meshInstances;
        for (uint32_t j = 0; j < members.getCount(); ++j)
            if (const PResult result = members[j] ? visit(*members[j]) : PE_OK)
                return result;
    }
    return PE_OK;
}

// Room for `count` values, in the arena when there is one, else in an owned block; false when it
// cannot be had.
bool takeList(PArray<uint32_t>& list, uint32_t count, PCloneArena* arena)
{
    if (!arena)
        return list.resizeDiscardingContents(count) == PE_OK;
    auto* block = static_cast<uint32_t*>(arena->take(size_t(count) * sizeof(uint32_t), alignof(uint32_t)));
    // A null block is a failure only when something was asked for; a count of 0 still gives a
    // valid empty list.
    if (!block && count)
        return false;
    // The flag shares a word with the count and marks the storage as borrowed, since the block
    // belongs to the arena.
    list.setStorage(block, count | PArrayBase<uint32_t>::kBorrowed);
    return true;
}

// Lists in ring order, each list's slots in address order. Mostly the objects already lie in one
// list in that order; objects of several lists are ranked by one walk of the ring.
PResult sortInClusterOrder(const PCluster& cluster, PArray<PBase*>& objects)
{
    const uint32_t count = objects.getCount();
    if (count < 2)
        return PE_OK;
    // The built-in < on pointers into different blocks has no guaranteed order; std::less gives a
    // total one, which std::sort needs.
    const std::less<const PBase*> before;
    PBase** first = objects.getElements();
    const PInstanceList* list = cluster.findListHoldingSlot(first[0]);
    // One pass answers both questions: whether the first object's list holds all the others, and
    // whether the addresses already rise. If both hold, nothing is moved or allocated.
    bool oneList = list != nullptr;
    bool ordered = true;
    for (uint32_t i = 1; i < count; ++i) {
        oneList = oneList && list->holdsSlotAddress(first[i]);
        ordered = ordered && before(first[i - 1], first[i]);
    }
    if (oneList) {
        if (!ordered)
            std::sort(first, first + count, before);
        return PE_OK;
    }
    struct Placed {
        const PInstanceList* m_list;
        uint32_t m_rank;
        PBase* m_object;
    };
    PArray<Placed> placed(count);
    // The constructor cannot return an error, so a count that falls short is how a failed
    // allocation shows.
    if (placed.getCount() != count)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i) {
        placed[i] = {cluster.findListHoldingSlot(first[i]), 0, first[i]};
        // Nothing has been written back yet, so the caller's order is unchanged when an object
        // lies in no list of the cluster.
        if (!placed[i].m_list)
            return PE_NOT_FOUND;
    }
    uint32_t rank = 0;
    // The rank is the list's position in the ring. With lists A then B and objects b1, a2, a1, the
    // ranks are 1, 0, 0, and the sort below yields a1, a2, b1 if a1 has the lower address.
    for (const PInstanceList* ring : PSimpleDoubleListRange<PInstanceList>(cluster.getInstanceLists())) {
        for (uint32_t i = 0; i < count; ++i)
            if (placed[i].m_list == ring)
                placed[i].m_rank = rank;
        ++rank;
    }
    std::sort(placed.getElements(), placed.getElements() + count, [&](const Placed& a, const Placed& b) {
        return a.m_rank != b.m_rank ? a.m_rank < b.m_rank : before(a.m_object, b.m_object);
    });
    for (uint32_t i = 0; i < count; ++i)
        first[i] = placed[i].m_object;
    return PE_OK;
}

// Whether objects of a class belong to a walk, settled once per class and walk. Each object's
// class is looked up once; past the table's room, classes are tested every time.
class PWalkMembership {
public:
    static constexpr uint32_t kUntabled = ~0u;

    // Returns the class's slot in the table, adding it on first sight, or kUntabled when all 32
    // slots are taken. Slots are never removed, so a returned number stays good for the life of
    // the table.
    uint32_t findClass(const PClassDescriptor& objectClass)
    {
        for (uint32_t i = 0; i < m_count; ++i)
            if (m_entries[i].m_class == &objectClass)
                return i;
        if (m_count == std::size(m_entries))
            return kUntabled;
        m_entries[m_count] = {&objectClass, 0, 0};
        return m_count++;
    }
    bool isIn(uint32_t tabled, const PClassDescriptor& objectClass, uint32_t walk, const PClassDescriptor& walkClass)
    {
        if (tabled == kUntabled)
            return objectClass.isTypeOf(walkClass);
        Entry& entry = m_entries[tabled];
        // One bit per walk, so walk numbers must stay below 32.
        const uint32_t bit = 1u << walk;
        // Two masks are needed to tell "tested and not a member" from "not tested yet". For walk 3
        // the bit is 8: the first call sets it in m_tested, and in m_walks only if the class
        // belongs.
        if (!(entry.m_tested & bit)) {
            entry.m_tested |= bit;
            entry.m_walks |= objectClass.isTypeOf(walkClass) ? bit : 0;
        }
        return entry.m_walks & bit;
    }

private:
    struct Entry {
        const PClassDescriptor* m_class;
        uint32_t m_tested;
        uint32_t m_walks;
    };
    // Left uninitialized; only the first m_count entries may be read.
    Entry m_entries[32];
    uint32_t m_count = 0;
};

} // namespace

// Null counts as indexed, which suits the tree checks. Callers that need an object to really have
// a matrix test for null first.
bool PSourceIndex::isIndexed(const PWorldMatrix* matrix) const
{
    return !matrix || findInList(m_matrices, const_cast<PWorldMatrix*>(matrix), 0) >= 0;
}

void PSourceIndex::clear()
{
    m_cluster = nullptr;
    m_matrices.destroy();
    for (PArray<PBase*>& objects : m_objects)
        objects.destroy();
}

// Rebuilds the lists from scratch. The candidates callable takes a type tag, a walk number and a
// visitor, and must pass on the visitor's first failure. m_cluster stays null here, so the callers
// set it once their own work is done too.
template <class Candidates>
PResult PSourceIndex::fill(PNode& root, Candidates&& candidates)
{
    clear();
    auto addMatrix = [&](PWorldMatrix* matrix) {
        // Null and already listed matrices succeed without an append, so the list has no
        // duplicates and false means only that memory ran out.
        return !matrix || findInList(m_matrices, matrix, 0) >= 0 || appendToList(m_matrices, matrix, m_arena) == PE_OK;
    };
    if (!forEachTreeMatrix(root, addMatrix))
        return PE_OUT_OF_MEMORY;
    // Marks where the tree's own matrices end. If the tree gives 5, they sit at 0 to 4, and a
    // group member's matrix added at 5 is indexed but not on the tree, so it cannot pull in a
    // further group whatever order the groups come in.
    const uint32_t treeMatrices = m_matrices.getCount();
    auto onTree = [&](const PWorldMatrix* matrix) {
        const int32_t index = matrix ? findInList(m_matrices, const_cast<PWorldMatrix*>(matrix), 0) : -1;
        return index >= 0 && uint32_t(index) < treeMatrices;
    };
    auto keep = [&](uint32_t walk, PBase* object, bool kept) {
        return kept ? appendToList(m_objects[walk], object, m_arena) : PResult(PE_OK);
    };

    // The groups on the tree first: their members' matrices are the members' own.
    using enum PContentKind;
    using PLOD::PLODGroup;
    PResult result = candidates(std::type_identity<PLODGroup>{}, uint32_t(LODGroup), [&](PLODGroup& group) {
        if (!onTree(PContent<LODGroup>::matrixOf(group)))
            return PResult(PE_OK);
        if (const PResult appended = keep(uint32_t(LODGroup), &group, true))
            return appended;
        return forEachGroupMember(group, [&](PRendering::PMeshInstance& member) {
            return addMatrix(member.m_localToWorldMatrix) ? PResult(PE_OK) : PResult(PE_OUT_OF_MEMORY);
        });
    });
    if (result == PE_OK)
        result = candidates(std::type_identity<PNode>{}, Nodes, [&](PNode& node) {
            // Needs the members' matrices in the list already, so that nodes outside the tree that
            // carry one are kept as well.
            return keep(Nodes, &node, node.m_worldMatrix && isIndexed(node.m_worldMatrix));
        });
    // A copy looks for occluders below each of these nodes too (a LOD member's node may lie
    // outside the tree).
    for (uint32_t i = 0; result == PE_OK && i < m_objects[Nodes].getCount(); ++i)
        if (!forEachTreeMatrix(*static_cast<PNode*>(m_objects[Nodes][i]), addMatrix))
            result = PE_OUT_OF_MEMORY;
    if (result == PE_OK)
        result = forEachKind<MeshInstance, Light, OrthographicCamera, PerspectiveCamera, Locator, Trigger, Spline,
                             SpriteAnimationInfoInstance, EmitterInstance, Occluder>([&](auto tag) {
            constexpr PContentKind kind = decltype(tag)::value;
            using T = typename PContent<kind>::Class;
            return candidates(std::type_identity<T>{}, uint32_t(kind), [&](T& object) {
                const PWorldMatrix* matrix = hangsOn<kind>(object);
                return keep(uint32_t(kind), &object, matrix && isIndexed(matrix));
            });
        });
    using PRendering::PMeshInstanceAttachPoint;
    if (result == PE_OK)
        result = candidates(std::type_identity<PMeshInstanceAttachPoint>{}, AttachPoints,
                            [&](PMeshInstanceAttachPoint& attachPoint) {
                                const PWorldMatrix* matrix = attachPoint.m_destination;
                                return keep(AttachPoints, &attachPoint, matrix && isIndexed(matrix));
                            });
    // Bodies on a matrix directly or through their target node or its ancestors.
    using PPhysics::PPhysicsRigidBody;
    if (result == PE_OK)
        result = candidates(std::type_identity<PPhysicsRigidBody>{}, RigidBodies, [&](PPhysicsRigidBody& body) {
            bool follows = body.m_targetWorldMatrix && isIndexed(body.m_targetWorldMatrix);
            // Climbs from the target node to the root and stops at the first indexed matrix; nodes
            // without a matrix are passed over.
            for (const PNode* node = body.m_targetNode; node && !follows; node = node->m_parent)
                follows = node->m_worldMatrix && isIndexed(node->m_worldMatrix);
            return keep(RigidBodies, &body, follows);
        });
    // No half-filled index is left behind: a failure in any walk empties all the lists.
    if (result != PE_OK)
        clear();
    return result;
}

PResult PSourceIndex::build(PCluster& cluster, PNode& root)
{
    const PResult result = fill(root, [&](auto type, uint32_t, auto&& visit) {
        return forEachClusterObject<typename decltype(type)::type>(cluster, visit);
    });
    m_cluster = result == PE_OK ? &cluster : nullptr;
    return result;
}

// Gives the index from the created objects alone, without walking the cluster. It works only if
// each matrix in the tree is among them; otherwise it returns PE_UNSUPPORTED before touching the
// existing lists.
PResult PSourceIndex::buildForCopy(PCluster& cluster, PNode& root, const PArray<PTypedObject>& created)
{
    auto fresh = [&](const PWorldMatrix* matrix) {
        for (uint32_t i = 0; matrix && i < created.getCount(); ++i)
            if (created[i].m_object == matrix)
                return true;
        return !matrix;
    };
    if (!forEachTreeMatrix(root, fresh))
        return PE_UNSUPPORTED;
    PWalkMembership membership;
    PArray<uint32_t> classes;
    if (!takeList(classes, created.getCount(), m_arena))
        return PE_OUT_OF_MEMORY;
    // Looks up each object's class once here rather than again in each walk. The 0 for an object
    // without a class is a filler, never used because the walk below skips such objects.
    for (uint32_t i = 0; i < created.getCount(); ++i)
        classes[i] = created[i].m_classDescriptor ? membership.findClass(*created[i].m_classDescriptor) : 0;
    const PResult result = fill(root, [&](auto type, uint32_t walk, auto&& visit) -> PResult {
        using T = typename decltype(type)::type;
        const PClassDescriptor& descriptor = getClassDescriptorFor<T>();
        for (uint32_t i = 0; i < created.getCount(); ++i)
            if (created[i].m_classDescriptor &&
                membership.isIn(classes[i], *created[i].m_classDescriptor, walk, descriptor))
                if (const PResult visited = visit(*static_cast<T*>(created[i].m_object)))
                    return visited;
        return PE_OK;
    });
    if (result != PE_OK)
        return result;
    // The lists were filled in the order of the created array, so they are put into cluster order
    // before the index counts as finished.
    for (PArray<PBase*>& objects : m_objects)
        if (const PResult sorted = sortInClusterOrder(cluster, objects)) {
            clear();
            return sorted;
        }
    m_cluster = &cluster;
    return PE_OK;
}

// False when no build has succeeded, or when the tree or a member of an indexed group now has a
// matrix that is not in the list.
bool PSourceIndex::isCurrentFor(const PNode& root) const
{
    auto indexed = [&](const PWorldMatrix* matrix) { return isIndexed(matrix); };
    if (!m_cluster || !forEachTreeMatrix(root, indexed))
        return false;
    const PArray<PBase*>& groups = m_objects[uint32_t(PContentKind::LODGroup)];
    for (uint32_t i = 0; i < groups.getCount(); ++i)
        if (forEachGroupMember(*static_cast<PLOD::PLODGroup*>(groups[i]), [&](const PRendering::PMeshInstance& member) {
                return isIndexed(member.m_localToWorldMatrix) ? PResult(PE_OK) : PResult(PE_NOT_FOUND);
            }) != PE_OK)
            return false;
    return true;
}

} // namespace Plinth::PCloning

/*
 * Runs the cloning of everything a hierarchy clone has collected and manages the lists that
 * describe the result. cloneContents opens a journal on the set and hands over to the cloner's
 * cloneContentsOf, which goes through the source lists class by class, fills the record at the
 * same index and appends one source and clone pair per object. Created objects are listed
 * separately in m_createdObjects, and that list alone drives the later deletion of the copy. The
 * remaining functions write that list out, tell whether the set holds heap storage, and empty it.
 */
#include "engine/cloning/PCloneContent_local.h"
#include "engine/cloning/PCloneArena.h"
#include "engine/cloning/PCloneJournal_local.h"
#include "engine/cloning/PCloneLists.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/core/world/PClusterDeletion.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/core/world/PCloneHistory.h"

namespace Plinth::PCloning {

using PRendering::PMeshInstance;

PResult PCloneSet::cloneContents(PInstanceCloner& cloner, PCluster& targetCluster, PCluster* sourceCluster,
                                 PCloneHistoryBase* history, PCloneFilter filter)
{
    // From here on the history is a reference that is always valid: without one, the null history
    // stands in, so the routines below can be passed its address unchecked.
    PCloneHistoryBase& clones = historyOrNull(history);
    PCloneJournal journal(cloner, targetCluster, clones, this);
    // The previous set is kept and put back because hierarchy clones can nest on one cloner. No
    // return may come between setting m_hierarchy and restoring it.
    PCloneSet* outer = cloner.m_hierarchy;
    cloner.m_hierarchy = this;
    const PResult result =
        cloner.cloneContentsOf(*this, targetCluster, sourceCluster, clones, filter ? filter : defaultCloneFilter);
    cloner.m_hierarchy = outer;
    return journal.close(result);
}

void PCloneSet::deleteCreatedObjects(PCluster& cluster, PCloneHistoryBase* history)
{
    PClusterDeletion deletion(cluster);
    deleteCreatedObjects(deletion, history);
}

void PCloneSet::deleteCreatedObjects(PClusterDeletion& deletion, PCloneHistoryBase* history)
{
    // The qualified name is needed, as the member overloads hide the free function. The inventory
    // is empty afterwards, so a second call deletes nothing; pairs and records still name the
    // deleted objects until clear().
    PCloning::deleteCreatedObjects(deletion, m_createdObjects, history);
}

uint32_t PCloneSet::writeCreatedObjects(PBase** objects) const
{
    // Two passes keep creation order within each part, since the heap part can start only where
    // the counted cluster part ends. Created objects A (cluster), H (heap), B (cluster) are
    // written as A, B, H and the answer is 1, so the caller splits the block at 3 - 1 = 2.
    const uint32_t count = m_createdObjects.getCount();
    uint32_t inCluster = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const PTypedObject& entry = m_createdObjects[i];
        if (entry.m_classDescriptor)
            objects[inCluster++] = entry.m_object;
    }
    for (uint32_t i = 0, onHeap = inCluster; i < count; ++i)
        if (!m_createdObjects[i].m_classDescriptor)
            objects[onHeap++] = m_createdObjects[i].m_object;
    return count - inCluster;
}

void PCloneSet::deleteCreatedObjects(PClusterDeletion& deletion, std::span<PBase* const> inCluster,
                                     std::span<PBase* const> onHeap, PCloneHistoryBase* history)
{
    PCloning::deleteCreatedObjects(deletion, inCluster, onHeap, history);
}

namespace {

template <class T, uint32_t A>
bool ownsStorage(const PArray<T, A>& list)
{
    // The pointer is tested, not the count: a list truncated to zero keeps its block and still has
    // something to free.
    return !list.isBorrowed() && list.getElements();
}

template <class T>
bool ownsBlock(const PSharray<T>& list)
{
    // A single element lies in place of the pointer, so a block exists only from the second
    // element on.
    return !list.isBorrowed() && list.getCount() > 1;
}

template <class T, uint32_t A, size_t N>
bool anyOwnsStorage(const PArray<T, A> (&lists)[N])
{
    for (const PArray<T, A>& list : lists)
        if (ownsStorage(list))
            return true;
    return false;
}

} // namespace

bool PCloneSet::freesNothingWhenDestroyed() const
{
    if (ownsStorage(m_sourcePairs) || ownsStorage(m_clonePairs) || ownsStorage(m_cloneNodes) ||
        ownsStorage(m_sourceNodes) || ownsStorage(m_sourceMeshInstances) || ownsStorage(m_meshInstanceRecords) ||
        ownsStorage(m_sourceLODGroups) || ownsStorage(m_lodRecords) || anyOwnsStorage(m_smallSources) ||
        anyOwnsStorage(m_smallRecords) || anyOwnsStorage(m_callerLists) || ownsStorage(m_createdObjects))
        return false;
    // The record lists themselves may be borrowed from the arena while a shared array inside a
    // record still owns a heap block, so each record is looked at too. Small records hold plain
    // pointers and need no such pass.
    for (uint32_t i = 0; i < m_meshInstanceRecords.getCount(); ++i) {
        const PCloneMap& record = m_meshInstanceRecords[i];
        if (ownsBlock(record.m_occluders) || ownsBlock(record.m_dynamicInstances))
            return false;
    }
    for (uint32_t i = 0; i < m_lodRecords.getCount(); ++i) {
        const PLODCloneRecord& record = m_lodRecords[i];
        if (ownsBlock(record.m_occluders) || ownsBlock(record.m_dynamicInstances) || ownsBlock(record.m_attachPoints))
            return false;
    }
    return true;
}

PCloneSet::~PCloneSet()
{
    // Borrowed storage is not destroyed by the list, yet these two element types have shared
    // arrays that may own blocks. The other lists hold elements with nothing to free. This runs
    // before the members' own destructors, which then find both lists empty, and it needs the
    // arena to be still alive.
    releaseArenaList(m_meshInstanceRecords, m_listArena);
    releaseArenaList(m_lodRecords, m_listArena);
}

void PCloneSet::clear()
{
    // Read before the destructor ends the members' lifetime. The inventory is emptied along with
    // the rest, so the set can no longer delete its copy after this; nor may a journal be open on
    // the set, as its mark counts entries that would be gone.
    PCloneArena* arena = m_listArena;
    this->~PCloneSet();
    new (this) PCloneSet(arena);
}

namespace {

template <class T>
PResult appendPair(PCloneSet& set, PBase* source, PBase* clone)
{
    // The descriptor is that of the list's class T, even when the object is of a subclass.
    const PClassDescriptor* descriptor = &getClassDescriptorFor<T>();
    // Any failure must end the run: if just the second append fails, the source list is one longer
    // than the clone list.
    if (set.append(set.m_sourcePairs, PTypedObject(source, descriptor)) ||
        set.append(set.m_clonePairs, PTypedObject(clone, descriptor)))
        return PE_OUT_OF_MEMORY;
    return PE_OK;
}

// The clone of the attach point's source instance among the set's clones, when the set holds one.
PMeshInstance* findAttachSourceClone(const PCloneSet& set, const PMeshInstance& source)
{
    // An instance that belongs to a LOD level is looked up through its group, and whichever level
    // it is on, the answer is the reference instance of the cloned group. A group outside the set,
    // or a record without a reference instance, falls through to the plain instances.
    if (const PLOD::PLODLevel* level = source.m_lodLevel; level && level->m_lodGroup) {
        const int32_t j = findInList(set.m_sourceLODGroups, static_cast<PBase*>(level->m_lodGroup), 0);
        if (j >= 0 && set.m_lodRecords[uint32_t(j)].m_referenceMeshInstance)
            return static_cast<PMeshInstance*>(set.m_lodRecords[uint32_t(j)].m_referenceMeshInstance);
    }
    // The const_cast serves only to match the list's element type; the pointer is compared, not
    // written through.
    const int32_t j = findInList(set.m_sourceMeshInstances, static_cast<PBase*>(const_cast<PMeshInstance*>(&source)), 0);
    return j >= 0 ? static_cast<PMeshInstance*>(set.m_meshInstanceRecords[uint32_t(j)].m_clone) : nullptr;
}

} // namespace

// Expects each source list to have its records in place already, one per source, and fills them by
// index. Failures are returned at once without tidying up, since the journal in cloneContents
// deletes what was made. The pairs follow the order of the steps here, in which occluders come
// before emitter instances, unlike in PSmallCloneClass.
PResult PInstanceCloner::cloneContentsOf(PCloneSet& set, PCluster& targetCluster, PCluster* sourceCluster,
                                         PCloneHistoryBase& history, PCloneFilter filter)
{
    for (uint32_t i = 0; i < set.m_sourceLODGroups.getCount(); ++i) {
        PLODCloneRecord& record = set.m_lodRecords[i];
        auto& source = *static_cast<PLOD::PLODGroup*>(set.m_sourceLODGroups[i]);
        if (const PResult result = cloneLODGroup(source, targetCluster, sourceCluster, record, &history, filter))
            return result;
        if (const PResult result = appendPair<PLOD::PLODGroup>(set, &source, record.m_group))
            return result;
    }

    // Mesh instances and bounds come from the cluster's pools.
    const uint32_t instanceCount = set.m_sourceMeshInstances.getCount();
    for (uint32_t i = 0; i < instanceCount; ++i) {
        PCloneMap& record = set.m_meshInstanceRecords[i];
        auto& source = *static_cast<PMeshInstance*>(set.m_sourceMeshInstances[i]);
        if (const PResult result = cloneInstance(source, targetCluster, sourceCluster, record, &history, filter))
            return result;
        if (const PResult result = appendPair<PMeshInstance>(set, &source, record.m_clone))
            return result;
    }

    // Attach points still drive from their source instance; where that instance was cloned with
    // the set, the clone drives instead.
    for (uint32_t i = 0; sourceCluster && i < instanceCount; ++i) {
        // This pass must wait until all groups and instances are cloned, because an attach point
        // may be driven by an instance that comes later in the list. Without a source cluster
        // there is nothing to search and the loop does not run.
        auto* clone = static_cast<PRendering::PMeshInstanceAttachPoint*>(set.m_meshInstanceRecords[i].m_attachPointClone);
        const PWorldMatrix* destination = static_cast<PMeshInstance*>(set.m_sourceMeshInstances[i])->m_localToWorldMatrix;
        if (!clone)
            continue;
        using PRendering::PMeshInstanceAttachPoint;
        forEachSourceObject<PMeshInstanceAttachPoint>(
            *sourceCluster, m_sourceIndex, PSourceIndex::AttachPoints, [&](PMeshInstanceAttachPoint& attachPoint) {
                // False lets the walk go on and true ends it, so the first attach point that
                // writes to the source instance's matrix decides.
                if (attachPoint.m_destination != destination)
                    return false;
                if (attachPoint.m_source)
                    if (PMeshInstance* sourceClone = findAttachSourceClone(set, *attachPoint.m_source)) {
                        // Source and matrix index are set together, as the index selects a matrix
                        // of that source. When the driving instance is not in the set, the clone's
                        // attach point is left as the mesh-instance routine made it.
                        clone->m_source = sourceClone;
                        clone->m_sourceMatrixIndex = attachPoint.m_sourceMatrixIndex;
                    }
                return true;
            });
    }

    // Every simple class from the cluster's pool of the class; a pre-made object that the history
    // made unnecessary is given back.
    auto cloneClass = [&](auto kind, auto routine) -> PResult {
        using T = typename PContent<decltype(kind)::value>::Class;
        const PSmallCloneClass small = smallCloneClassOf(decltype(kind)::value);
        PArray<PBase*>& sources = set.sourcesOf(small);
        for (uint32_t i = 0; i < sources.getCount(); ++i) {
            PSmallCloneRecord& record = set.recordsOf(small)[i];
            PBase* premade = createObject(targetCluster, getClassDescriptorFor<T>());
            // Kept apart from the record because the routine may replace record.m_clone with
            // another object. Comparing the two afterwards shows whether the pre-made one went
            // unused and has to be discarded; otherwise it would stay in the cluster as a stray.
            record.m_clone = premade;
            if (const PResult result = routine(*static_cast<T*>(sources[i]), record))
                return result;
            if (premade && record.m_clone != premade)
                discardCreated(premade);
            if (const PResult result = appendPair<T>(set, sources[i], record.m_clone))
                return result;
        }
        return PE_OK;
    };
    using enum PContentKind;
    using PCameraOrtho = PCameraOrthographic;
    using PSpriteInstance = PSprite::PSpriteAnimationInfoInstance;
    if (const PResult result = cloneClass(PContentTag<Light>{}, [&](PRendering::PLight& source, PSmallCloneRecord& r) {
            return cloneLight(source, targetCluster, r, &history);
        }))
        return result;
    if (const PResult result = cloneClass(PContentTag<OrthographicCamera>{}, [&](PCameraOrtho& source, PSmallCloneRecord& r) {
            return cloneOrthographicCamera(source, targetCluster, r, &history);
        }))
        return result;
    if (const PResult result = cloneClass(PContentTag<PerspectiveCamera>{}, [&](PCameraPerspective& source, PSmallCloneRecord& r) {
            return clonePerspectiveCamera(source, targetCluster, r, &history);
        }))
        return result;
    if (const PResult result = cloneClass(PContentTag<Locator>{}, [&](PGameplay::PLocator& source, PSmallCloneRecord& r) {
            return cloneLocator(source, targetCluster, r, &history);
        }))
        return result;
    // Triggers, like the sprite animation instances below, are cloned without being handed the
    // history.
    if (const PResult result = cloneClass(PContentTag<Trigger>{}, [&](PGameplay::PTrigger& source, PSmallCloneRecord& r) {
            return cloneTrigger(source, targetCluster, r);
        }))
        return result;
    if (const PResult result = cloneClass(PContentTag<Spline>{}, [&](PGameplay::PSpline& source, PSmallCloneRecord& r) {
            return cloneSpline(source, targetCluster, r, &history);
        }))
        return result;
    if (const PResult result = cloneClass(PContentTag<SpriteAnimationInfoInstance>{}, [&](PSpriteInstance& source, PSmallCloneRecord& r) {
            return cloneSpriteAnimationInfoInstance(source, targetCluster, r);
        }))
        return result;

    PArray<PBase*>& occluders = set.sourcesOf(PSmallCloneClass::Occluder);
    for (uint32_t i = 0; i < occluders.getCount(); ++i) {
        auto& source = *static_cast<POccluderGeometry::POccluderGeometryInstance*>(occluders[i]);
        PSmallCloneRecord& record = set.recordsOf(PSmallCloneClass::Occluder)[i];
        // The routine gets the occluder that the instance refers to, while the pair below names
        // the instance itself. No object is pre-made here.
        if (const PResult result = cloneOccluder(source.m_occluder, targetCluster, record, history))
            return result;
        if (const PResult result = appendPair<POccluderGeometry::POccluderGeometryInstance>(set, &source, record.m_clone))
            return result;
    }

    // Emitter instances are made for their emitter; the routine makes one itself when this fails.
    PArray<PBase*>& emitters = set.sourcesOf(PSmallCloneClass::EmitterInstance);
    for (uint32_t i = 0; i < emitters.getCount(); ++i) {
        auto& source = *static_cast<PParticle::PEmitterInstance*>(emitters[i]);
        PSmallCloneRecord& record = set.recordsOf(PSmallCloneClass::EmitterInstance)[i];
        PParticle::PEmitterInstance* premade = source.getEmitter()->createInstance(&targetCluster, nullptr);
        // The emitter made this object, so it is entered in the inventory here for a failed clone
        // to delete it. If there is no instance or the inventory refuses it, the record gets null
        // and no pointer to a refused object is passed on.
        record.m_clone = premade && enterCreated(premade, &getClassDescriptorFor<PParticle::PEmitterInstance>())
                             ? premade
                             : nullptr;
        if (const PResult result = cloneEmitterInstance(source, targetCluster, record))
            return result;
        if (const PResult result = appendPair<PParticle::PEmitterInstance>(set, &source, record.m_clone))
            return result;
    }
    return PE_OK;
}

} // namespace Plinth::PCloning

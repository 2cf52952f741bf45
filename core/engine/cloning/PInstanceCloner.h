#pragma once
// Copies scene content into a cluster: a node tree with everything hung on its nodes' world
// matrices, or single mesh instances and LOD groups. Each supported class has its own routine
// that decides what is copied, what is shared with the source and what is redirected to other
// clones. A routine that fails deletes every object it created, so the target cluster holds what
// it held before; a clone set keeps the inventory of what a hierarchy clone created, so that the
// whole copy can be deleted again later.
#include <cstdint>

#include "engine/cloning/PCloneRecords.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {
class PClassDescriptor;
class PCluster;
class PInstanceList;
class PWorldMatrix;
namespace PGeometry {
class PMaterialSet;
}
namespace PLOD {
class PLODGroup;
}
namespace POccluderGeometry {
class POccluderGeometryInstance;
class POccluderGeometryObject;
}
namespace PPhysics {
class PPhysicsRigidBody;
class PPhysicsShape;
class PPhysicsWorld;
} // namespace PPhysics
namespace PRendering {
class PLight;
class PMaterial;
class PMeshInstance;
} // namespace PRendering
namespace PScene {
class PNode;
}
namespace PSprite {
class PSpriteAnimationInfoInstance;
}
namespace PParticle {
class PEmitterInstance;
}
namespace PGameplay {
class PLocator;
class PSpline;
class PTrigger;
} // namespace PGameplay
class PCameraOrthographic;
class PCameraPerspective;
} // namespace Plinth

namespace Plinth::PCloning {

class PCloneJournal;
class PSourceIndex;

// Materials are shared; so is every object an asset reference names; everything else is copied.
bool defaultCloneFilter(const PTypedObject& object);

class PInstanceCloner {
public:
    explicit PInstanceCloner(PCluster& targetCluster);
    // New physics models go to the world (when physics is active); null: they stay out of any.
    PInstanceCloner(PCluster& targetCluster, PPhysics::PPhysicsWorld* physicsWorld);
    virtual ~PInstanceCloner() = default;
    PInstanceCloner(const PInstanceCloner&) = delete;
    PInstanceCloner& operator=(const PInstanceCloner&) = delete;

    // The cluster searched for assets related to the object: the target cluster.
    virtual PCluster* getClusterFor(const PBase* object);

    PCluster& getTargetCluster() const { return *m_targetCluster; }
    PPhysics::PPhysicsWorld* getPhysicsWorld() const { return m_physicsWorld; }
    void setRegisterPhysics(bool registerPhysics) { m_registerPhysics = registerPhysics; }

    // The spawner's whole copy of a template: cloneHierarchy then the set's cloneContents into the
    // target cluster, from the cluster that holds the template. On failure everything the copy
    // created is deleted again (the set's deleteCreatedObjects), the set is left empty and the
    // code is returned. The root clone is the set's first clone node. A current index of the
    // template (PSourceIndex.h) spares the walks over the source cluster.
    PResult instantiateHierarchy(PScene::PNode& root, PCluster& sourceCluster, PCloneSet& set,
                                 PCloneHistoryBase* history = nullptr, PCloneFilter filter = nullptr,
                                 const PSourceIndex* index = nullptr);

    // The node tree (first child, then along the siblings) into the target cluster, with one
    // prepared record per object found on the nodes' world matrices; no content is cloned yet.
    // PE_OUT_OF_MEMORY when anything cannot be made.
    PResult cloneHierarchy(PScene::PNode& root, PCluster& targetCluster, PCluster& sourceCluster, PCloneSet& set,
                           PCloneHistoryBase* history);

    // The content on one source matrix, prepared in the set as a hierarchy clone would for a node
    // placed by it; `targetMatrix` is made when content is found and it is still null.
    PResult collectAttachedContentForMatrix(PWorldMatrix* sourceMatrix, PCluster& targetCluster,
                                            PCluster& sourceCluster, PCloneSet& set, PWorldMatrix*& targetMatrix);

    // One mesh instance with its world matrix, bounds, stream bindings, material set, attach point,
    // occluders, dynamic instance and rigid body; the results are in the record.
    PResult cloneInstance(PRendering::PMeshInstance& source, PCluster& targetCluster, PCluster* sourceCluster,
                          PCloneMap& record, PCloneHistoryBase* history, PCloneFilter filter);
    // Every instance of the group's levels around one shared world matrix, the levels rebuilt with
    // the clones.
    PResult cloneLODGroup(PLOD::PLODGroup& source, PCluster& targetCluster, PCluster* sourceCluster,
                          PLODCloneRecord& record, PCloneHistoryBase* history, PCloneFilter filter);
    // `set` brings a set to fill, or null to have one made.
    PResult cloneMaterialSet(PGeometry::PMaterialSet& source, PCluster& targetCluster, PGeometry::PMaterialSet*& set,
                             PCloneHistoryBase* history, PCloneFilter filter);
    // `material` brings a material to fill, or null to have one made for the source's variant.
    PResult cloneMaterial(PRendering::PMaterial& source, PCluster& targetCluster, PRendering::PMaterial*& material,
                          PCloneHistoryBase* history);

    // The simple routines: one object each, the record bringing a world matrix and a pre-created
    // object to use and receiving the results.
    PResult cloneLight(PRendering::PLight& source, PCluster& targetCluster, PSmallCloneRecord& record,
                       PCloneHistoryBase* history);
    PResult cloneOrthographicCamera(PCameraOrthographic& source, PCluster& targetCluster, PSmallCloneRecord& record,
                                    PCloneHistoryBase* history);
    PResult clonePerspectiveCamera(PCameraPerspective& source, PCluster& targetCluster, PSmallCloneRecord& record,
                                   PCloneHistoryBase* history);
    PResult cloneLocator(PGameplay::PLocator& source, PCluster& targetCluster, PSmallCloneRecord& record,
                         PCloneHistoryBase* history);
    PResult cloneSpline(PGameplay::PSpline& source, PCluster& targetCluster, PSmallCloneRecord& record,
                        PCloneHistoryBase* history);
    // These three never reuse earlier clones.
    PResult cloneTrigger(PGameplay::PTrigger& source, PCluster& targetCluster, PSmallCloneRecord& record);
    PResult cloneSpriteAnimationInfoInstance(PSprite::PSpriteAnimationInfoInstance& source, PCluster& targetCluster,
                                             PSmallCloneRecord& record);
    // Set up like the source, which lends its rate and state: drawing the source's mesh once per
    // particle when the emitter asks for a mesh (PE_NOT_FOUND without one, PE_INVALID_ARGUMENT
    // unless it has exactly one segment), else the source's first material (PE_NOT_FOUND without).
    PResult cloneEmitterInstance(PParticle::PEmitterInstance& source, PCluster& targetCluster,
                                 PSmallCloneRecord& record);

    // The record's matrix, else the history's copy of the source, else a new matrix (remembered);
    // the source's values are copied into it in every case. Null when none can be made.
    PWorldMatrix* cloneWorldMatrix(PCluster& targetCluster, PWorldMatrix* recordMatrix, PCloneHistoryBase& history,
                                   const PWorldMatrix* source);

private:
    friend class PCloneSet;
    friend class PCloneJournal;

    // Objects made while a routine runs are entered in its journal (PCloneJournal_local.h); each
    // answers null, leaving nothing behind, when the object or its entry cannot be had. Made in
    // the cluster's pool of the class (PClusterPools.h).
    PBase* createObject(PCluster& cluster, const PClassDescriptor& descriptor);
    // An object made elsewhere for the clone; false, with it deleted, when it cannot be entered.
    bool enterCreated(PBase* object, const PClassDescriptor* descriptor);
    // An object made by this clone that is not used after all.
    void discardCreated(PBase* object);

    PResult cloneHierarchyContents(PScene::PNode& root, PCluster& targetCluster, PCluster& sourceCluster,
                                   PCloneSet& set, PCloneHistoryBase& history);
    PResult collectAttachedContent(const PArray<PWorldMatrix*>& sourceMatrices, PCluster& targetCluster,
                                   PCluster& sourceCluster, PCloneSet& set, PArray<PWorldMatrix*>& targetMatrices);
    PResult cloneContentsOf(PCloneSet& set, PCluster& targetCluster, PCluster* sourceCluster,
                            PCloneHistoryBase& history, PCloneFilter filter);
    PResult cloneInstanceParts(PRendering::PMeshInstance& source, PCluster& targetCluster, PCluster* sourceCluster,
                               PCloneMap& record, PCloneHistoryBase& history, PCloneFilter filter);
    PResult cloneLODGroupParts(PLOD::PLODGroup& source, PCluster& targetCluster, PCluster* sourceCluster,
                               PLODCloneRecord& record, PCloneHistoryBase& history, PCloneFilter filter);
    PResult cloneNodeOccluders(PScene::PNode& node, PCluster& sourceCluster, PCluster& targetCluster,
                               PCloneMap& record, PCloneHistoryBase& history);
    PResult cloneOccluder(POccluderGeometry::POccluderGeometryObject* geometry, PCluster& targetCluster,
                          PSmallCloneRecord& record, PCloneHistoryBase& history);
    // The copy follows `worldMatrix`, and drives `targetNode` when one is given.
    PPhysics::PPhysicsRigidBody* cloneRigidBody(const PPhysics::PPhysicsRigidBody& source, PCluster& targetCluster,
                                                PWorldMatrix* worldMatrix, PScene::PNode* targetNode);
    // The clone of a node of the hierarchy whose content is being cloned; null outside one.
    PScene::PNode* findNodeClone(const PScene::PNode* source) const;
    // The record collected for an occluder of the hierarchy whose content is being cloned; null
    // outside one or for an occluder it did not collect.
    PSmallCloneRecord* findCollectedOccluder(const POccluderGeometry::POccluderGeometryInstance& occluder) const;
    PPhysics::PPhysicsShape* clonePhysicsShape(PCluster& targetCluster, const PPhysics::PPhysicsShape& source);
    template <class T, class Owner, class M, class Copy>
    PResult cloneSimple(T& source, PCluster& targetCluster, PSmallCloneRecord& record, PCloneHistoryBase& history,
                        M Owner::*matrixMember, Copy copy);

    PCluster* m_targetCluster;
    PPhysics::PPhysicsWorld* m_physicsWorld;
    bool m_registerPhysics;
    // Where created objects are entered while a routine runs; null between calls.
    PCloneJournal* m_journal = nullptr;
    // While a hierarchy is copied: the template's index, and the set whose content is cloned.
    const PSourceIndex* m_sourceIndex = nullptr;
    PCloneSet* m_hierarchy = nullptr;
};

} // namespace Plinth::PCloning

#pragma once
// Which objects make up a piece of scene content, without cloning it: the spawner lists a
// spawned entity's objects into its instances component, and two parallel node hierarchies are
// matched content by content. The content rules are the cloner's: objects hang on the world
// matrices of the nodes. An index of the cluster (PSourceIndex.h) that covers what is listed
// spares the walks over the whole cluster.
#include <cstdint>

#include "engine/cloning/PCloneRecords.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {
class PAssetReference;
class PClassDescriptor;
class PCluster;
class PInstancesComponent;
class PWorldMatrix;
namespace PGameplay {
class PAttachableComponent;
}
namespace PLOD {
class PLODGroup;
}
namespace PScene {
class PNode;
}
} // namespace Plinth

namespace Plinth::PCloning {

class PCloneArena;
class PSourceIndex;

using PMatrixList = PArray<PWorldMatrix*>;

// The object's content (a node's tree content, a LOD group's instances) and then the rigid bodies
// and occluders on their world matrices, appended to the component. A mesh instance itself is
// not appended: its caller does that. With an arena, the component's list grows in it
// (appendToList), and the caller moves it out before the arena goes.
PResult listInstanceObjects(PInstancesComponent& component, PCluster& cluster, PBase* object,
                            const PClassDescriptor& descriptor, const PSourceIndex* index = nullptr,
                            PCloneArena* arena = nullptr);
// The content only, with the world matrices it hangs on added to `matrices` (no duplicates).
PResult collectInstanceObjects(PInstancesComponent& component, PCluster& cluster, PBase* object,
                               const PClassDescriptor& descriptor, PMatrixList& matrices,
                               const PSourceIndex* index = nullptr, PCloneArena* arena = nullptr);
// The cluster's rigid bodies and occluders on one of the matrices that the component does not
// list yet.
PResult listObjectsOnMatrices(PInstancesComponent& component, PCluster& cluster, const PMatrixList& matrices,
                              const PSourceIndex* index = nullptr, PCloneArena* arena = nullptr);
PResult listObjectsOnMatrix(PInstancesComponent& component, PCluster& cluster, PWorldMatrix* matrix);

// Pairs the two trees node by node (children without a partner are ignored) and fills the set's
// clone-node list and, per class, a record for every clone-side object on a paired node's
// matrix. With a source cluster the source lists are filled too, and content that does not pair
// up class by class is refused with PE_NOT_FOUND.
PResult matchHierarchyContent(PScene::PNode& sourceRoot, PScene::PNode& cloneRoot, PCluster& cloneCluster,
                              PCluster* sourceCluster, PCloneSet& set, const PSourceIndex* cloneIndex = nullptr);
// The group, its first instance and that instance's world matrix, with the occluders and the
// rigid body on the matrix and the group's dynamic instances.
PResult describeLODGroup(PLOD::PLODGroup& group, PCluster& cluster, PLODCloneRecord& record,
                         const PSourceIndex* index = nullptr);

// A name for an object cloned from a named asset: the asset reference's name, "+", the class name.
struct PReferenceName {
    PBase* m_object = nullptr;
    const PClassDescriptor* m_classDescriptor = nullptr;
    const PAssetReference* m_reference = nullptr;
    PString m_name;
};
using PReferenceNameList = PArray<PReferenceName>;

// The names of the record's rigid body (when the source is named) and of its occluders.
PResult addInstanceReferenceNames(const PCloneMap& record, PReferenceNameList& names, const PBase* source);
// The clone group's instances, named after the source group's, and the record's occluders.
PResult addLODGroupReferenceNames(const PLODCloneRecord& record, PReferenceNameList& names, PLOD::PLODGroup& source);
// PE_NOT_FOUND for an occluder whose geometry no asset reference names.
PResult addOccluderReferenceNames(PReferenceNameList& names, const PSharray<PBase*>& occluders);

// A record of a clone that has no node yet: the source cluster's node on the record's source
// world matrix is copied (its name) into a new node of the target cluster on the record's world
// matrix. PE_NOT_INITIALISED without a source world matrix.
struct PNodeRecord {
    PScene::PNode* m_node = nullptr;
    PWorldMatrix* m_worldMatrix = nullptr;
    PWorldMatrix* m_sourceWorldMatrix = nullptr;
};
PResult createNodeForRecord(PNodeRecord& record, PCluster& sourceCluster, PCluster& targetCluster);

// Attaches the component to what the reference is: a mesh instance (at the named joint), a node
// (the node of that name below it) or a LOD group (the joint of its first instance). Any other
// class, or a null object, detaches the component and answers PE_OK.
PResult attachComponentToReference(PGameplay::PAttachableComponent& component, const PTypedObject& reference,
                                   const char* boneName);

// The entry of `second` at the key's index in `first`; null for a null or unlisted key.
template <class T, class U>
U* findCounterpart(const PArray<T*>& first, const PArray<U*>& second, const T* key)
{
    if (!key)
        return nullptr;
    for (uint32_t i = 0; i < first.getCount() && i < second.getCount(); ++i)
        if (first[i] == key)
            return second[i];
    return nullptr;
}

// A clone filter that shares attach points and materials, and otherwise decides as the default.
bool shareAttachPointsFilter(const PTypedObject& object);

} // namespace Plinth::PCloning

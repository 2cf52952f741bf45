// The two passes that complete freshly loaded clusters: asset imports are resolved first; then
// run-time classes that a cluster imports by name from another cluster replace the cluster's own
// copies, and every class fixes up its loaded lists.
#include <cstring>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/world/PCluster.h"

namespace Plinth {

namespace {

using InstanceLists = PSimpleDoubleListRange<PInstanceList>;
using Classes = PSimpleDoubleListRange<PClassDescriptor>;

// The reader fixes these classes' lists up while it loads; imports are the first pass's.
constexpr const char* LoadHandledClasses[] = {"PAssetReference", "PAssetReferenceImport", "PClassDescriptorDynamic",
                                              "PClassDataMemberDynamic"};

bool isLoadHandled(const PClassDescriptor& descriptor)
{
    for (const char* name : LoadHandledClasses) {
        if (descriptor.getName() && strcmp(descriptor.getName(), name) == 0)
            return true;
    }
    return false;
}

PAssetReferenceImport* importAt(void* base) { return static_cast<PAssetReferenceImport*>(static_cast<PBase*>(base)); }

// The run-time class another cluster exports under the class name that an import of the cluster
// asks for; the first import whose identifier finds an exported run-time class decides.
PClassDescriptorDynamic* findImportedClass(const PCluster& cluster, const char* name)
{
    const PClassDescriptor& classes = getClassDescriptorFor<PClassDescriptor>();
    const PClassDescriptor& runtimeClasses = getClassDescriptorFor<PClassDescriptorDynamic>();
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PAssetReferenceImport>()); it.getObject();
         it.next()) {
        const PAssetReferenceImport* import = importAt(it.getObject());
        const char* id = import->m_id.getText();
        if (!id || strcmp(id, name) != 0 || !import->m_targetAssetType || !import->m_targetAssetType->isTypeOf(classes))
            continue;
        const PAssetReference* reference = PAssetReference::find(id);
        if (reference && reference->m_assetType && reference->m_assetType->isTypeOf(runtimeClasses)) {
            return reference->m_asset ? static_cast<PClassDescriptorDynamic*>(static_cast<PBase*>(reference->m_asset))
                                      : nullptr;
        }
    }
    return nullptr;
}

void mergeImportedClasses(PCluster& cluster)
{
    for (PClassDescriptor* own : Classes(cluster.getNamespace().getClasses())) {
        if (!own->getName())
            continue;
        PClassDescriptorDynamic* imported = findImportedClass(cluster, own->getName());
        if (!imported || imported == own)
            continue;
        cluster.switchInstanceListClass(*own, *imported);
        if (own->getFlags() & PClassDescriptor::RuntimeClass)
            cluster.destroyDynamicClass(static_cast<PClassDescriptorDynamic&>(*own));
    }
}

} // namespace

PResult PCluster::resolveAssetReferences(PCluster& first)
{
    const PClassDescriptor& importClass = getClassDescriptorFor<PAssetReferenceImport>();
    for (PCluster* cluster = &first; cluster; cluster = cluster->m_nextCluster) {
        if (cluster->m_flags & kImportsResolved)
            continue;
        for (ObjectIteratorBase it(*cluster, importClass); it.getObject(); it.next())
            importAt(it.getObject())->resolve();
        cluster->m_flags |= kImportsResolved;
    }
    return PE_OK;
}

PResult PCluster::finishAssetReferences(PCluster& first)
{
    for (PCluster* cluster = &first; cluster; cluster = cluster->m_nextCluster) {
        if (cluster->m_flags & kFinished)
            continue;
        mergeImportedClasses(*cluster);
        for (PInstanceList* list : InstanceLists(cluster->m_instanceLists)) {
            if (isLoadHandled(*list->m_classDescriptor))
                continue;
            if (const PResult result = list->m_classDescriptor->fixupInstance(*list))
                return result;
        }
        cluster->releasePlacedHeaderChildren();
        cluster->m_flags |= kFinished;
    }
    return PE_OK;
}

} // namespace Plinth

// The asset-reference unit: the descriptors of published assets and of imports, built in this
// order, the process-wide table of published assets and the resolution of imports.
#include "engine/core/world/PAssetReference.h"

#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/threads/PMutex.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/containers/PRedBlackTree.h"

namespace Plinth {

namespace {

PCompiledClassDescriptor<PAssetReference, PBase, PClassDescriptorWithoutDefaultConstructor> s_assetReferenceDescriptor(
    "PAssetReference");
PCompiledClassDescriptor<PAssetReferenceImport> s_assetReferenceImportDescriptor("PAssetReferenceImport");

constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;
constexpr uint32_t kReadOnlyPointer = PClassDataMember::IsPointer | PClassDataMember::ReadOnlyForScripts;

// The published assets by identifier. Clusters load, resolve and free on the loading thread while
// the main thread looks assets up, so every access holds the lock.
struct AssetTable {
    // References that outlive the table find themselves outside it.
    ~AssetTable() { m_tree.clear(); }

    PRedBlackTree m_tree;
    PMutex m_lock;
    bool m_lockSetUp = false;
};

AssetTable& assetTable()
{
    static AssetTable table;
    return table;
}

// The asset's class is the type of "m_asset", reference by reference.
class PAssetTypeOfReference : public PIClassDataMemberDynamicType {
public:
    using PIClassDataMemberDynamicType::PIClassDataMemberDynamicType;

    const PType* getType(const void* base) const override
    {
        const auto* reference = static_cast<const PAssetReference*>(static_cast<const PBase*>(base));
        return reference->m_assetType ? static_cast<const PType*>(reference->m_assetType) : m_member->m_type;
    }
};

const char* nameOf(const PClassDescriptor* descriptor)
{
    return descriptor && descriptor->getName() ? descriptor->getName() : "";
}

} // namespace

PClassDescriptor& getStaticClassDescriptor(PClassTag<PAssetReference>) { return s_assetReferenceDescriptor; }
PClassDescriptor& getStaticClassDescriptor(PClassTag<PAssetReferenceImport>)
{
    return s_assetReferenceImportDescriptor;
}

PAssetReference::PAssetReference() : m_asset(nullptr), m_assetType(&getClassDescriptorFor<PBase>()), m_owner(nullptr) {}

PAssetReference::~PAssetReference()
{
    if (!m_key || !isInTable())
        return;
    AssetTable& table = assetTable();
    PMutexLock lock(table.m_lock);
    table.m_tree.erase(this);
}

bool PAssetReference::isInTable() const { return getParent() != static_cast<const PRedBlackTreeNode*>(this); }

PAssetReference* PAssetReference::find(const char* id)
{
    if (!id)
        return nullptr;
    const PHashEntryConstKey key(PType::hashName(id), id);
    AssetTable& table = assetTable();
    PMutexLock lock(table.m_lock);
    PRedBlackTreeNode* node = table.m_tree.find<PHashEntryConst::Order>(key);
    return node ? static_cast<PAssetReference*>(static_cast<PHashEntryConst*>(node)) : nullptr;
}

PAssetReference* PAssetReference::findByObject(const void* asset)
{
    if (!asset)
        return nullptr;
    AssetTable& table = assetTable();
    PMutexLock lock(table.m_lock);
    for (PRedBlackTreeNode* node : table.m_tree) {
        auto* reference = static_cast<PAssetReference*>(static_cast<PHashEntryConst*>(node));
        if (reference->m_asset == asset)
            return reference;
    }
    return nullptr;
}

PResult PAssetReference::initialiseLock()
{
    AssetTable& table = assetTable();
    if (table.m_lockSetUp)
        return PE_ALREADY_SET;
    const PResult result = table.m_lock.initialise();
    table.m_lockSetUp = result == PE_OK;
    return result;
}

PResult PAssetReference::terminateLock()
{
    AssetTable& table = assetTable();
    if (!table.m_lockSetUp)
        return PE_NOT_INITIALISED;
    table.m_lock.terminate();
    table.m_lockSetUp = false;
    return PE_OK;
}

PResult PAssetReference::enterTable()
{
    const char* id = m_id.getText();
    if (!id || !*id)
        return PE_NOT_INITIALISED;
    // A loaded reference carries stale links.
    makeSelfLinked();
    m_hash = PType::hashName(id);
    m_key = id;
    AssetTable& table = assetTable();
    PMutexLock lock(table.m_lock);
    return table.m_tree.insert<PHashEntryConst::Order>(this) ? PE_DUPLICATE_NAME : PE_OK;
}

PAssetReference* PAssetReference::reflectConstruct(void* place)
{
    auto* reference = new (place) PAssetReference();
    reference->m_asset = getClassDescriptorFor<PBase>().getFallbackObject();
    return reference;
}

PResult PAssetReference::reflectFixupInstance(PInstanceList& instanceList)
{
    const uint32_t size = instanceList.getClassSize();
    const auto baseOffset = static_cast<unsigned char*>(instanceList.m_firstObject) - instanceList.m_storage;
    unsigned char* slot = instanceList.m_storage;
    for (uint32_t i = 0; i < instanceList.m_capacity; ++i, slot += size) {
        if (instanceList.isSlotFree(slot))
            continue;
        auto* reference = static_cast<PAssetReference*>(reinterpret_cast<PBase*>(slot + baseOffset));
        reference->m_owner = instanceList.m_cluster;
        if (const PResult result = reference->enterTable())
            return result;
    }
    return PE_OK;
}

void PAssetReference::reflectRegister()
{
    PType::registerType(&s_assetReferenceDescriptor);
    static PClassDataMember id(&s_assetReferenceDescriptor, &getClassDescriptorFor<PString>(), "m_id",
                               memberOffsetOf(&PAssetReference::m_id), kReadOnly);
    static PClassDataMember asset(&s_assetReferenceDescriptor, &getClassDescriptorFor<PBase>(), "m_asset",
                                  memberOffsetOf(&PAssetReference::m_asset), kReadOnlyPointer);
    static PAssetTypeOfReference assetType(asset);
    static PClassDataMember assetTypeMember(&s_assetReferenceDescriptor, &getClassDescriptorFor<PClassDescriptor>(),
                                            "m_assetType", memberOffsetOf(&PAssetReference::m_assetType),
                                            kReadOnlyPointer);
    PCluster::setOwnerRecordingClass(&s_assetReferenceDescriptor, memberOffsetOf(&PAssetReference::m_owner) -
                                                                      parentOffsetOf<PAssetReference, PBase>());
    s_assetReferenceDescriptor.addToNamespace();
}

PAssetReferenceImport::PAssetReferenceImport()
    : m_targetAssetType(&getClassDescriptorFor<PBase>()), m_slotChain(nullptr)
{
}

void PAssetReferenceImport::chainSlot(void** slot)
{
    *slot = m_slotChain;
    m_slotChain = slot;
}

PResult PAssetReferenceImport::resolve()
{
    if (!m_slotChain)
        return PE_OK;
    const char* id = m_id.getText();
    void* asset = nullptr;
    bool found = false;
    if (const PAssetReference* reference = PAssetReference::find(id)) {
        found = reference->m_assetType && m_targetAssetType && reference->m_assetType->isTypeOf(*m_targetAssetType);
        if (found) {
            asset = reference->m_asset;
        } else {
            PError::report(PChannel::Warning, "Found asset %s of wrong type, wanted %s, got %s\n", id,
                           nameOf(m_targetAssetType), nameOf(reference->m_assetType));
        }
    } else {
        PError::report(PChannel::Warning, "Failed to find asset %s of type %s, using fallback\n", id ? id : "",
                       nameOf(m_targetAssetType));
    }
    // Data must not put an object of one class where code expects another: a wrongly typed
    // asset is a miss.
    if (!found && m_targetAssetType)
        asset = m_targetAssetType->getFallbackObject();
    void* value = asset ? static_cast<unsigned char*>(asset) - m_targetAssetType->getOffsetToBase() : nullptr;
    for (void* slot = m_slotChain; slot;) {
        void* next = *static_cast<void**>(slot);
        *static_cast<void**>(slot) = value;
        slot = next;
    }
    m_slotChain = nullptr;
    return PE_OK;
}

void PAssetReferenceImport::reflectRegister()
{
    PType::registerType(&s_assetReferenceImportDescriptor);
    static PClassDataMember id(&s_assetReferenceImportDescriptor, &getClassDescriptorFor<PString>(), "m_id",
                               memberOffsetOf(&PAssetReferenceImport::m_id), kReadOnly);
    static PClassDataMember targetAssetType(&s_assetReferenceImportDescriptor,
                                            &getClassDescriptorFor<PClassDescriptor>(), "m_targetAssetType",
                                            memberOffsetOf(&PAssetReferenceImport::m_targetAssetType), kReadOnlyPointer);
    s_assetReferenceImportDescriptor.addToNamespace();
}

} // namespace Plinth

#pragma once
// Assets published by identifier, and the records through which a cluster points at assets of
// other clusters. A PAssetReference pairs an identifier with an asset (its PBase address) and the
// asset's class; every loaded reference enters one process-wide table, searched by identifier
// under the table's lock. A PAssetReferenceImport names the asset a cluster needs and the class
// it must have, and heads the chain of pointer slots that wait for it.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/containers/PHashEntryConst.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {

class PClassDescriptor;
class PCluster;
class PInstanceList;

class PAssetReference : public PBase, public PHashEntryConst {
public:
    PLINTH_REFLECTED_CLASS(PAssetReference);

    // Outside the table, without identifier, asset or owner; the asset's class is PBase.
    PAssetReference();
    // Leaves the table when it is in it.
    ~PAssetReference();
    PAssetReference(const PAssetReference&) = delete;
    PAssetReference& operator=(const PAssetReference&) = delete;

    // Identifiers are a path, "#" and an object name. Two identifiers name the same entry when
    // their object names are equal byte for byte and their paths equal ignoring case; without "#"
    // the whole identifiers are compared ignoring case.
    // The identifier's hash: UTF-8 code points folded into 1973 * 33 + (code point & 31), so
    // blind to letter case.
    static uint32_t hashID(const char* id);
    // The reference in the table under that identifier, or null; null for a null identifier.
    static PAssetReference* find(const char* id);
    // The first reference in table order whose asset is the object at this PBase address, or null.
    static PAssetReference* findByObject(const void* asset);
    // Appends, in table order, the references whose asset class is `assetClass` or derives from it
    // (any class for null) and whose identifier holds the patterns, ignoring case: the path pattern
    // before the object name, the name pattern in the object name (anywhere in an identifier
    // without "#"); null patterns match everything. PE_OUT_OF_MEMORY when `out` cannot grow.
    static PResult findAll(PSharray<PAssetReference*>& out, const char* namePattern, const char* pathPattern,
                           const PClassDescriptor* assetClass);
    // Publishes an object made at run time: a reference of its own in the cluster, entered in the
    // table unless the identifier is taken (it is returned all the same, outside the table). Null
    // for a null identifier or when the reference cannot be made.
    static PAssetReference* create(const char* id, void* asset, const PClassDescriptor& assetClass, PCluster& cluster);
    // The script's lookup by object: the object's reference, or null.
    static PAssetReference* GetAssetReferenceByAsset(const PBase& asset) { return findByObject(&asset); }

    const PString& getID() const { return m_id; }
    PTypedObject getAsset() const { return PTypedObject(static_cast<PBase*>(m_asset), m_assetType); }
    const PClassDescriptor& getAssetType() const { return *m_assetType; }
    // The table's lock, set up by the engine's start and torn down by its stop: PE_ALREADY_SET when
    // it is set up already, else the mutex's result; PE_NOT_INITIALISED when it was never set up.
    static PResult initialiseLock();
    static PResult terminateLock();

    bool isInTable() const;

    // Reflection hooks: registration (the references record their cluster), construction in place,
    // and the load hook, which enters every reference of a loaded list into the table in order:
    // PE_NOT_INITIALISED at the first one without identifier, PE_DUPLICATE_NAME at one whose
    // identifier is taken (it stays outside).
    static void reflectRegister();
    static PAssetReference* reflectConstruct(void* place);
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    PString m_id;
    void* m_asset;
    const PClassDescriptor* m_assetType;
    PCluster* m_owner;

private:
    PResult enterTable();
};

class PAssetReferenceImport : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAssetReferenceImport);

    // Wants a PBase under no identifier; no slot waits.
    PAssetReferenceImport();

    // Makes `slot` the first slot waiting for the asset: it takes the address of the slot that
    // waited first so far (null for none).
    void chainSlot(void** slot);
    // Writes the asset's own address (PBase address - the wanted class's m_offsetToBase) into every
    // waiting slot and empties the chain; nothing when no slot waits. The asset is the reference
    // found under m_id when its class is the wanted one or derives from it. A missing asset, or
    // one of another class, is reported on the warning channel and replaced by the wanted class's
    // fallback object (null without one): a wrongly typed object never reaches a slot.
    PResult resolve();

    static void reflectRegister();

    const PClassDescriptor* m_targetAssetType;
    PString m_id;
    void* m_slotChain;
};

// The asset published under the identifier, when it is of class T or derives from it; else null.
template <class T>
T* findPublishedAsset(const char* id)
{
    const PAssetReference* reference = PAssetReference::find(id);
    if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<T>()))
        return nullptr;
    return static_cast<T*>(static_cast<PBase*>(reference->getAsset().m_object));
}

} // namespace Plinth

#pragma once
// Assets published by identifier, and the records through which a cluster points at assets of
// other clusters. A PAssetReference pairs an identifier with an asset (its PBase address) and the
// asset's class; every loaded reference enters one process-wide table, searched by identifier
// under the table's lock. A PAssetReferenceImport names the asset a cluster needs and the class
// it must have, and heads the chain of pointer slots that wait for it.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/containers/PHashEntryConst.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PString.h"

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

    // The reference in the table under that identifier (the identifier's name hash, then its text),
    // or null; null for a null identifier.
    static PAssetReference* find(const char* id);
    // The first reference in table order whose asset is the object at this PBase address, or null.
    static PAssetReference* findByObject(const void* asset);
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

} // namespace Plinth

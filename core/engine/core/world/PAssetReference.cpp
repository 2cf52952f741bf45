// The asset-reference unit: the descriptors of published assets and of imports, built in this
// order, the process-wide table of published assets and the resolution of imports.
#include "engine/core/world/PAssetReference.h"

#include <cstring>
#include <new>

#include "engine/core/containers/PRedBlackTree.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/threads/PMutex.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"

namespace Plinth {

PLINTH_CLASS_DESCRIPTOR(
    s_assetReferenceDescriptor,
    PCompiledClassDescriptor<PAssetReference, PBase, PClassDescriptorWithoutDefaultConstructor>("PAssetReference"));
PLINTH_CLASS_DESCRIPTOR(s_assetReferenceImportDescriptor,
                        PCompiledClassDescriptor<PAssetReferenceImport>("PAssetReferenceImport"));

namespace {

constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

// The published assets by identifier. Clusters load, resolve and free on the loading thread while
// the main thread looks assets up, so every access holds the lock.
struct AssetTable {
    // References that outlive the table find themselves outside it.
    ~AssetTable() { m_tree.clear(); }

    PRedBlackTree m_tree;
    PMutex m_lock;
    // Guards against a second setup and against a teardown without one. It is read and written
    // without the lock, so start and stop must not run beside other uses of the table.
    bool m_lockSetUp = false;
};

// One code point of UTF-8 text; continuation bytes give their low 6 bits. Stops at the
// terminator, so a sequence cut short by it ends there.
uint32_t decodeCodePoint(const char*& text)
{
    const auto lead = static_cast<uint8_t>(*text++);
    // The lead byte tells how many bytes follow; a stray continuation byte, below 0xC0, stands for
    // itself. For 0xC3 0xA9, extra is 1, the lead keeps 0xC3 & 0x1F = 3, and (3 << 6) | 0x29 gives
    // 0xE9.
    uint32_t extra = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
    uint32_t codePoint = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (; extra > 0 && *text; --extra)
        codePoint = (codePoint << 6) | (static_cast<uint8_t>(*text++) & 0x3Fu);
    return codePoint;
}

// Letters up to 255 in upper case.
uint32_t upperCase(uint32_t codePoint)
{
    // Both ranges lie 0x20 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is the division sign,
    // and the capital of 0xFF lies beyond 255, so both stay as they are.
    if ((codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 0xE0 && codePoint <= 0xFE && codePoint != 0xF7))
        return codePoint - 0x20;
    return codePoint;
}

// Compares the texts [a, aEnd) and [b, bEnd) code point by code point, ignoring case.
int compareIgnoringCase(const char* a, const char* aEnd, const char* b, const char* bEnd)
{
    while (a < aEnd && b < bEnd) {
        // Identifiers are mostly ASCII, which is its own code point.
        const bool ascii = static_cast<uint8_t>(*a) < 0x80 && static_cast<uint8_t>(*b) < 0x80;
        const uint32_t x = upperCase(ascii ? static_cast<uint8_t>(*a++) : decodeCodePoint(a));
        const uint32_t y = upperCase(ascii ? static_cast<uint8_t>(*b++) : decodeCodePoint(b));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Here at least one text is used up, and the one with text left sorts last: "ab" against "abc"
    // gives 0 - 1 = -1.
    return (a < aEnd) - (b < bEnd);
}

// Whether `pattern` starts at `text` ignoring case.
bool startsWithIgnoringCase(const char* text, const char* pattern)
{
    while (*pattern) {
        if (!*text || upperCase(decodeCodePoint(text)) != upperCase(decodeCodePoint(pattern)))
            return false;
    }
    return true;
}

// Whether the pattern occurs, ignoring case, at a place of the text before `lastStart`.
bool occursIgnoringCase(const char* text, const char* lastStart, const char* pattern)
{
    // Steps by whole code points, so that no match starts inside a sequence. Only the start is
    // bounded by `lastStart`; the match itself may run past it.
    for (const char* start = text; start < lastStart && *start; decodeCodePoint(start)) {
        if (startsWithIgnoringCase(start, pattern))
            return true;
    }
    return !*pattern && text <= lastStart;
}

// The table's order: the identifier hash, then the object names byte for byte, then the path
// lengths, then the paths ignoring case.
struct AssetIDOrder {
    using Key = PHashEntryConstKey;
    static const Key& keyOf(const PRedBlackTreeNode& node) { return static_cast<const PHashEntryConst&>(node); }
    // Equal identifiers must pass every step, which holds because the hash ignores case in the
    // same way as the comparison. Names that differ in case alone share a hash and are told apart
    // by strcmp: "a#Box" and "A#Box" are one entry, "a#Box" and "a#box" are two.
    static int compare(const Key& a, const Key& b)
    {
        if (a.m_hash != b.m_hash)
            return a.m_hash < b.m_hash ? -1 : 1;
        const char* aHash = strrchr(a.m_key, '#');
        const char* bHash = strrchr(b.m_key, '#');
        const char* aEnd = a.m_key + strlen(a.m_key);
        const char* bEnd = b.m_key + strlen(b.m_key);
        if (!aHash || !bHash)
            return compareIgnoringCase(a.m_key, aEnd, b.m_key, bEnd);
        if (const int names = strcmp(aHash + 1, bHash + 1))
            return names;
        if (aHash - a.m_key != bHash - b.m_key)
            return aHash - a.m_key < bHash - b.m_key ? -1 : 1;
        return compareIgnoringCase(a.m_key, aHash, b.m_key, bHash);
    }
};

bool matchesPatterns(const char* id, const char* namePattern, const char* pathPattern)
{
    // The last "#" splits the identifier, so a path may itself hold one. In "props/crate#Lid" the
    // path pattern "crate" matches and the name pattern "crate" does not.
    const char* lastHash = strrchr(id, '#');
    if (!lastHash) {
        const char* end = id + strlen(id) + 1;
        return (!namePattern || occursIgnoringCase(id, end, namePattern)) &&
               (!pathPattern || occursIgnoringCase(id, end, pathPattern));
    }
    const char* objectName = lastHash + 1;
    return (!pathPattern || occursIgnoringCase(id, objectName, pathPattern)) &&
           (!namePattern || occursIgnoringCase(objectName, objectName + strlen(objectName) + 1, namePattern));
}

AssetTable& assetTable()
{
    // Built at the first call, so it exists for whichever caller comes first, during static
    // initialisation too.
    static AssetTable table;
    return table;
}

// The asset's class is the type of "m_asset", reference by reference.
class PAssetTypeOfReference : public PIClassDataMemberDynamicType {
public:
    using PIClassDataMemberDynamicType::PIClassDataMemberDynamicType;

    const PType* getType(const void* base) const override
    {
        // The base arrives as a PBase address, so the cast goes through PBase to reach the
        // reference. A reference without a type falls back to the type the member was registered
        // with.
        const auto* reference = static_cast<const PAssetReference*>(static_cast<const PBase*>(base));
        return reference->m_assetType ? static_cast<const PType*>(reference->m_assetType) : m_member->m_type;
    }
};

const char* nameOf(const PClassDescriptor* descriptor)
{
    return descriptor && descriptor->getName() ? descriptor->getName() : "";
}

} // namespace

PAssetReference::PAssetReference() : m_asset(nullptr), m_assetType(&getClassDescriptorFor<PBase>()), m_owner(nullptr) {}

PAssetReference::~PAssetReference()
{
    // A reference that never entered, or was refused for a taken identifier, is still linked to
    // itself, and erasing it would unlink a node the tree does not hold. Such references also skip
    // the lock.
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
    // Hashing needs no lock. The lock covers the search alone: the caller must keep the
    // reference's cluster from unloading while it uses the answer.
    const PHashEntryConstKey key(hashID(id), id);
    AssetTable& table = assetTable();
    PMutexLock lock(table.m_lock);
    PRedBlackTreeNode* node = table.m_tree.find<AssetIDOrder>(key);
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
    // The tree's order compares hash and key, so both must be set before the insert. m_key keeps
    // the pointer that m_id handed out, not a copy: m_id must not change while the reference is in
    // the table.
    m_hash = hashID(id);
    m_key = id;
    AssetTable& table = assetTable();
    PMutexLock lock(table.m_lock);
    // The insert answers the entry already there, if any, so non-null means that this reference
    // was refused.
    return table.m_tree.insert<AssetIDOrder>(this) ? PE_DUPLICATE_NAME : PE_OK;
}

uint32_t PAssetReference::hashID(const char* id)
{
    uint32_t hash = 1973;
    while (*id) {
        // An ASCII byte is its own code point.
        const auto byte = static_cast<uint8_t>(*id);
        const uint32_t codePoint = byte < 0x80 ? static_cast<uint8_t>(*id++) : decodeCodePoint(id);
        // The two cases of a letter differ by 0x20, which the mask of 31 drops: "ab" and "AB" both
        // give (1973 * 33 + 1) * 33 + 2 = 2148632. Long identifiers wrap at 32 bits.
        hash = hash * 33 + (codePoint & 31);
    }
    return hash;
}

PResult PAssetReference::findAll(PSharray<PAssetReference*>& out, const char* namePattern, const char* pathPattern,
                                 const PClassDescriptor* assetClass)
{
    AssetTable& table = assetTable();
    PMutexLock lock(table.m_lock);
    for (PRedBlackTreeNode* node : table.m_tree) {
        auto* reference = static_cast<PAssetReference*>(static_cast<PHashEntryConst*>(node));
        if (assetClass && !(reference->m_assetType && reference->m_assetType->isTypeOf(*assetClass)))
            continue;
        if ((namePattern || pathPattern) && !matchesPatterns(reference->m_key, namePattern, pathPattern))
            continue;
        const uint32_t count = out.getCount();
        if (out.resize(count + 1) != PE_OK)
            return PE_OUT_OF_MEMORY;
        out[count] = reference;
    }
    return PE_OK;
}

PAssetReference* PAssetReference::create(const char* id, void* asset, const PClassDescriptor& assetClass,
                                         PCluster& cluster)
{
    if (!id)
        return nullptr;
    PInstanceList* list = cluster.allocateInstanceList(1, s_assetReferenceDescriptor, 0);
    if (!list)
        return nullptr;
    // The list already counts this slot as live, so the object must be constructed before anything
    // can delete it, the failure path below included.
    auto* reference = new (list->m_storage) PAssetReference();
    reference->m_asset = asset;
    reference->m_assetType = &assetClass;
    reference->m_owner = &cluster;
    if (reference->m_id.set(id) != PE_OK) {
        cluster.deleteObjectFromInstanceList(static_cast<PBase*>(reference));
        return nullptr;
    }
    // A taken identifier leaves the new reference outside the table; it is still the caller's.
    reference->enterTable();
    return reference;
}

PAssetReference* PAssetReference::reflectConstruct(void* place)
{
    auto* reference = new (place) PAssetReference();
    // A reference built in place names PBase as its class, so its asset starts as that class's
    // fallback object.
    reference->m_asset = getClassDescriptorFor<PBase>().getFallbackObject();
    return reference;
}

PResult PAssetReference::reflectFixupInstance(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject([&](void* object) {
        auto* reference = static_cast<PAssetReference*>(static_cast<PBase*>(object));
        // The owner is recorded before the entry is tried, so a reference whose identifier is
        // taken knows its cluster too.
        reference->m_owner = instanceList.m_cluster;
        return reference->enterTable();
    });
}

void PAssetReference::reflectRegister()
{
    bindMember<"m_id", &PAssetReference::m_id>(s_assetReferenceDescriptor, kReadOnly);
    // The asset is kept untyped; its type comes per object from the asset type.
    static PAssetTypeOfReference assetType(bindMember<"m_asset", &PAssetReference::m_asset>(
        s_assetReferenceDescriptor, kReadOnly, &getClassDescriptorFor<PBase>()));
    bindMember<"m_assetType", &PAssetReference::m_assetType>(s_assetReferenceDescriptor, kReadOnly);
    bindMethod<"getID", &PAssetReference::getID>(s_assetReferenceDescriptor);
    bindMethod<"getAsset", &PAssetReference::getAsset>(s_assetReferenceDescriptor);
    bindMethod<"getAssetType", &PAssetReference::getAssetType>(s_assetReferenceDescriptor);
    bindStaticFunction<"GetAssetReferenceByAsset", &PAssetReference::GetAssetReferenceByAsset>(s_assetReferenceDescriptor);
    // The offset is counted from the PBase part, because the cluster steps through its objects by
    // their PBase addresses. With the member at 40 and PBase at 8, for instance, it is 32.
    // PCluster::absorb uses it to rewrite m_owner.
    PCluster::setOwnerRecordingClass(&s_assetReferenceDescriptor, memberOffsetOf(&PAssetReference::m_owner) -
                                                                      parentOffsetOf<PAssetReference, PBase>());
}

PAssetReferenceImport::PAssetReferenceImport()
    : m_targetAssetType(&getClassDescriptorFor<PBase>()), m_slotChain(nullptr)
{
}

void PAssetReferenceImport::chainSlot(void** slot)
{
    *slot = m_slotChain;
    // The chain lives in the slots themselves. After chaining A and then B, B holds the address of
    // A, A holds null and m_slotChain is B, so no slot may be used as an asset pointer before
    // resolve.
    m_slotChain = slot;
}

PResult PAssetReferenceImport::resolve()
{
    // Without a waiting slot even a missing asset goes unreported, and a second call does nothing.
    if (!m_slotChain)
        return PE_OK;
    const char* id = m_id.getText();
    void* asset = nullptr;
    bool found = false;
    if (const PAssetReference* reference = PAssetReference::find(id)) {
        // A reference of the right class counts as found even when its asset is null: the slots
        // then receive null, not the fallback.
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
    // `asset` is non-null only when the wanted class is set, so the class can be read here. With a
    // PBase part 16 bytes into the object, 0x1010 becomes 0x1000.
    void* value = asset ? static_cast<unsigned char*>(asset) - m_targetAssetType->getOffsetToBase() : nullptr;
    for (void* slot = m_slotChain; slot;) {
        // The slot's own content is the link to the next one, so it must be read before the asset
        // overwrites it.
        void* next = *static_cast<void**>(slot);
        *static_cast<void**>(slot) = value;
        slot = next;
    }
    m_slotChain = nullptr;
    // A miss has been reported and filled with the fallback by now; it does not count as a failure
    // for the caller.
    return PE_OK;
}

void PAssetReferenceImport::reflectRegister()
{
    bindMember<"m_id", &PAssetReferenceImport::m_id>(s_assetReferenceImportDescriptor, kReadOnly);
    bindMember<"m_targetAssetType", &PAssetReferenceImport::m_targetAssetType>(s_assetReferenceImportDescriptor,
                                                                               kReadOnly);
}

} // namespace Plinth

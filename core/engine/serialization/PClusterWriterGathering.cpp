#include "engine/serialization/PClusterWriter_local.h"

namespace Plinth::PSerialization::PBinary::PClusterWriting {

namespace {

// The first of `count` objects, `stride` bytes apart from the PBase address `objects`, with a pointer
// that leads out of its member's held window (see openHeldWindows); `count` when none does.
uint32_t firstLeavingHeldWindows(std::span<const PointerSlots> plan, const uint8_t* objects, uint32_t stride, uint32_t count)
{
    const auto leaves = [](uintptr_t target, uintptr_t from, uintptr_t length) {
        // A null pointer is taken as the window's start, which lies inside.
        return (target ? target : from) - from >= length;
    };
    const auto objectLeaves = [&](const uint8_t* object) {
        for (const PointerSlots& slots : plan) {
            const auto* slot = reinterpret_cast<const uintptr_t*>(object + slots.m_offset);
            for (uint32_t s = 0; s < slots.m_count; ++s) {
                if (leaves(slot[s], slots.m_heldFrom, slots.m_heldLength))
                    return true;
            }
        }
        return false;
    };
    // A block of objects at a time, slot by slot and four objects a step without a branch: most
    // blocks have no pointer that leaves, and only one that has is looked at object by object.
    constexpr uint32_t Block = 16;
    uint32_t done = 0;
    for (; done + Block <= count; done += Block) {
        const uint8_t* block = objects + size_t(done) * stride;
        uint32_t leaving = 0;
        for (const PointerSlots& slots : plan) {
            const uintptr_t from = slots.m_heldFrom;
            const uintptr_t length = slots.m_heldLength;
            for (uint32_t s = 0; s < slots.m_count; ++s) {
                const uint8_t* slot = block + slots.m_offset + intptr_t(s * sizeof(uintptr_t));
                const auto at = [slot, stride](uint32_t k) { return *reinterpret_cast<const uintptr_t*>(slot + size_t(k) * stride); };
                for (uint32_t k = 0; k < Block; k += 4)
                    leaving += leaves(at(k), from, length) + leaves(at(k + 1), from, length) + leaves(at(k + 2), from, length) +
                               leaves(at(k + 3), from, length);
            }
        }
        if (leaving)
            break;
    }
    // The block that has a pointer leaving, or the objects after the last whole block.
    const uint32_t end = std::min(count, done + Block);
    for (; done < end; ++done) {
        if (objectLeaves(objects + size_t(done) * stride))
            return done;
    }
    return count;
}

// An import writes the asset's address as the class it wants into its slots: the asset's own class
// serves a slot declared as a class that puts the object at the same address, any other slot needs
// an import wanting its declared class.
const PClassDescriptor& wantedClassOf(const PAssetReference& reference, const PClassDescriptor& declared)
{
    const PClassDescriptor* own = reference.m_assetType;
    return own && own->getOffsetToBase() == declared.getOffsetToBase() ? *own : declared;
}

// Memory filled with the allocator's marker byte is no object.
bool isSuspectPointer(uintptr_t address)
{
    const uint64_t high = uint64_t(address) >> 8;
    return high == 0xA5A5A5u || high == 0xA5A5A5A5A5A5A5ull;
}

} // namespace

bool planPointerSlots(const PClassDescriptor& objectClass, PRecordArray<PointerSlots>& plan)
{
    plan.clear();
    if (isHeaderClass(objectClass))
        return false;
    for (const PClassDescriptor* owner = &objectClass; owner; owner = owner->getParent()) {
        for (const PClassDataMember* member : DataMembers(owner->getDataMembers())) {
            const uint32_t kind = member->getArrayKind();
            const bool pointer = (member->m_flags & PClassDataMember::IsPointer) != 0;
            if ((member->m_flags & PClassDataMember::HasDynamicType) || kind > PClassDataMember::FixedSizeArray ||
                (!pointer && member->m_type->asClassDescriptor()))
                return false;
            if (!pointer)
                continue;
            const intptr_t offset = intptr_t(member->m_offset) - intptr_t(member->m_classDescriptor->getOffsetToBase());
            const PClassDescriptor* pointee = member->m_type ? member->m_type->asClassDescriptor() : nullptr;
            const bool describesClasses = pointee && pointee->isTypeOf(getClassDescriptorFor<PClassDescriptor>());
            const PClassDescriptor* gathered = pointee ? &gatheredClassOf(*pointee) : nullptr;
            const bool plainTarget = gathered && !isHeaderClass(*gathered);
            const intptr_t blockOffset = plainTarget ? intptr_t(gathered->getOffsetToBaseInAllocatedBlock()) -
                                                           intptr_t(gathered->getOffsetToBase())
                                                     : 0;
            if (!plan.append({member, offset, member->getFixedCount(), 0, pointee, gathered, describesClasses, blockOffset,
                              plainTarget ? gathered->getSize() : 0, plainTarget, 0, 0, {}}))
                return false;
        }
    }
    return true;
}

uintptr_t endOfHeaderObjects(const PClassLayoutInterface& layout, uint8_t* objects, uint32_t count,
                             const PClassDescriptor& objectClass, uintptr_t end)
{
    for (uint32_t i = 0; i < count; ++i) {
        void* object = objects + size_t(i) * objectClass.getSize() + objectClass.getOffsetToBaseInAllocatedBlock();
        PFindHeaderClassEndVisitor measure(layout, object, objectClass);
        objectClass.initialiseFromHeader(object, measure);
        end = std::max(end, measure.getFurthestMemoryEnd());
    }
    return end;
}

bool PSaveContext::describesCompiledClass(uint8_t* objects, uint32_t count, const PClassDescriptor& objectClass) const
{
    // Compiled classes are found by name when loading, never stored; run-time classes are objects.
    if (!objectClass.isTypeOf(getClassDescriptorFor<PClassDescriptor>()) || !count)
        return false;
    const auto* base = reinterpret_cast<const PBase*>(objects + objectClass.getOffsetToBaseInAllocatedBlock());
    const auto* described = static_cast<const PClassDescriptor*>(static_cast<const PType*>(base));
    return !(described->getFlags() & PClassDescriptor::RuntimeClass);
}

void PSaveContext::collectPublished()
{
    PSharray<PAssetReference*> references;
    if (PAssetReference::findAll(references, nullptr, nullptr, nullptr) != PE_OK) {
        m_failed = true;
        return;
    }
    if (!m_published.reserve(references.getCount())) {
        m_failed = true;
        return;
    }
    for (uint32_t i = 0; i < references.getCount(); ++i) {
        if (references[i]->m_asset && !m_published.append({addressOf(references[i]->m_asset), references[i], i})) {
            m_failed = true;
            return;
        }
    }
    // An object published twice answers with the reference first in table order.
    std::sort(m_published.begin(), m_published.end(), [](const Published& a, const Published& b) {
        return a.m_asset != b.m_asset ? a.m_asset < b.m_asset : a.m_order < b.m_order;
    });
}

std::span<const Published> PSaveContext::publishedIn(uintptr_t start, uintptr_t end) const
{
    const auto before = [](const Published& entry, uintptr_t address) { return entry.m_asset < address; };
    const Published* first = std::lower_bound(m_published.begin(), m_published.end(), start, before);
    const Published* last = std::lower_bound(first, m_published.end(), end, before);
    return {first, size_t(last - first)};
}

const PAssetReference* PSaveContext::externalReference(const void* object) const
{
    if (!object)
        return nullptr;
    const std::span<const Published> found = publishedIn(addressOf(object), addressOf(object) + 1);
    const PAssetReference* reference = found.empty() ? nullptr : found.front().m_reference;
    if (!reference || (m_cluster && reference->m_owner == m_cluster))
        return nullptr;
    return findGathered(addressOf(static_cast<const PBase*>(reference))) < 0 ? reference : nullptr;
}

int64_t PSaveContext::findExternal(const void* object, const PClassDescriptor& declared) const
{
    for (uint32_t i = 0; i < m_externals.size(); ++i) {
        const External& external = m_externals[i];
        if (external.m_object == object && external.m_class == &wantedClassOf(*external.m_reference, declared))
            return i;
    }
    return -1;
}

void PSaveContext::noteExternal(const void* object, const PAssetReference& reference, const PClassDescriptor& declared)
{
    if (!m_fillExternals || findExternal(object, declared) >= 0)
        return;
    const PClassDescriptor& wanted = wantedClassOf(reference, declared);
    if (!m_externals.append({object, &reference, &wanted})) {
        m_failed = true;
        return;
    }
    // The import names its wanted class: one that another cluster publishes is imported as well.
    if (wanted.getFlags() & PClassDescriptor::RuntimeClass) {
        const void* described = static_cast<const PBase*>(&wanted);
        if (const PAssetReference* classReference = externalReference(described))
            noteExternal(described, *classReference, getClassDescriptorFor<PClassDescriptorDynamic>());
    }
}

bool PSaveContext::keepsAny(uint8_t* objects, uint32_t count, const PClassDescriptor& objectClass)
{
    // Most runs hold no published object at all.
    if (publishedIn(addressOf(objects), addressOf(objects) + uintptr_t(count) * objectClass.getSize()).empty())
        return true;
    uint32_t external = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const void* object = objects + size_t(i) * objectClass.getSize() + objectClass.getOffsetToBaseInAllocatedBlock();
        if (const PAssetReference* reference = externalReference(object)) {
            ++external;
            noteExternal(object, *reference, objectClass);
        }
    }
    if (external && external == count)
        return false;
    if (external) {
        PError::report(PChannel::Warning,
                       "Found mix of assets (count:%d) and non assets (count:%d) in object array of type %s. Entire "
                       "array will be exported.",
                       int32_t(external), int32_t(count - external), objectClass.getName());
    }
    return true;
}

void PSaveContext::addList(uint8_t* objects, uint32_t count, const PClassDescriptor& objectClass)
{
    checkConversion(objects, objectClass);
    if (objectClass.getFlags() & PClassDescriptor::Abstract) {
        PError::report(PChannel::Warning,
                       "Gathering an abstract type %s - gathering through base class reference cannot determine derived "
                       "class type without an instance list\n",
                       objectClass.getName());
    }
    if (isSuspectPointer(addressOf(objects))) {
        PError::report(PChannel::Warning, "Suspect gathered object pointer : %p", static_cast<void*>(objects));
        backtrace(m_walkedList);
    }
    if (!m_table.append({PConversionKind::Preserve, {&objectClass, objects, count}, {nullptr, nullptr, 0}}) ||
        !m_sources.append({m_walkedList, m_walkedMember, m_phase}))
        m_failed = true;
}

// Lists the converter will drop or translate should not be reached by the objects it keeps.
void PSaveContext::checkConversion(const uint8_t* objects, const PClassDescriptor& objectClass) const
{
    const PClassSubstitution* substitutions = m_converter->classSubstitutions();
    const PClassDescriptor* to = nullptr;
    const PClassDescriptor* parent = objectClass.getParent();
    const void* at = objects;
    if (findSubstitution(substitutions, &objectClass, &to) && !to) {
        PError::report(PChannel::Warning,
                       "Adding instance list (objects @ 0x%p) containing class '%s' when it is supposed to be removed "
                       "from the file\n",
                       at, objectClass.getName());
    } else if (parent && findSubstitution(substitutions, parent, &to) && to != parent) {
        if (to) {
            PError::report(PChannel::Warning,
                           "Adding instance list (objects @ 0x%p) containing class '%s' when it is supposed to be "
                           "translated to class '%s'\n",
                           at, objectClass.getName(), to->getName());
        } else {
            PError::report(PChannel::Warning,
                           "Adding instance list (objects @ 0x%p) containing class '%s' when it is supposed to be removed "
                           "from the file\n",
                           at, objectClass.getName());
        }
    } else {
        return;
    }
    reportSource();
}

void PSaveContext::reportSource() const
{
    if (!m_walkedMember)
        return;
    PError::report(PChannel::Warning, "\tAdded via %s::%s from list %d during '%s' gather\n",
                   m_walkedMember->m_classDescriptor->getName(), m_walkedMember->m_name, m_walkedList,
                   m_phase ? m_phase : "UNNAMED");
    backtrace(m_walkedList);
}

void PSaveContext::backtrace(int32_t list) const
{
    PError::report(PChannel::Warning, "Backtrace for source list %d\n", list);
    // Sources are earlier lists: the chain ends.
    while (list >= 0 && uint32_t(list) < m_table.size() && uint32_t(list) < m_sources.size()) {
        const PInstanceListView& view = m_table[uint32_t(list)].m_gathered;
        const GatherSource& source = m_sources[uint32_t(list)];
        const char* phase = source.m_phase ? source.m_phase : "UNNAMED";
        const char* name = view.m_class ? view.m_class->getName() : "UNKNOWN";
        const void* objects = view.m_objects;
        if (source.m_member) {
            PError::report(PChannel::Warning,
                           "\tList %4d: %d %s instances from 0x%p gathered on '%s' gather added with %s::%s from:\n",
                           list, int32_t(view.m_count), name, objects, phase,
                           source.m_member->m_classDescriptor->getName(), source.m_member->m_name);
        } else {
            PError::report(PChannel::Warning, "\tList %4d: %d %s instances from 0x%p gathered on '%s' gather.\n", list,
                           int32_t(view.m_count), name, objects, phase);
        }
        list = source.m_list < list ? source.m_list : -1;
    }
}

void PSaveContext::rememberHolder(uint32_t entry, uintptr_t address)
{
    m_held.m_known = false;
    const PInstanceListView* found = nullptr;
    for (const PInstanceListView* view : {&m_table[entry].m_gathered, &m_table[entry].m_replacement}) {
        if (!found && view->m_count && address >= addressOf(view->m_objects) &&
            address < endOfObjects(*m_layout, view->m_objects, view->m_count, *view->m_class))
            found = view;
    }
    if (!found)
        return;
    const uintptr_t start = addressOf(found->m_objects);
    const uintptr_t end = endOfObjects(*m_layout, found->m_objects, found->m_count, *found->m_class);
    // Only while no earlier list reaches into the stretch does findGathered answer this one for
    // every address in it.
    for (uint32_t i = 0; i < entry; ++i) {
        for (const PInstanceListView* view : {&m_table[i].m_gathered, &m_table[i].m_replacement}) {
            if (view->m_count && addressOf(view->m_objects) < end &&
                start < endOfObjects(*m_layout, view->m_objects, view->m_count, *view->m_class))
                return;
        }
    }
    const PInstanceListView& stored = storedView(m_table[entry]);
    m_held = {true, start, end, entry,
              stored.m_count ? endOfObjects(*m_layout, stored.m_objects, stored.m_count, *stored.m_class) : addressOf(stored.m_objects)};
}

int64_t PSaveContext::findGathered(uintptr_t address) const
{
    // Lists as gathered, and the lists a conversion stores in their place or adds.
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        for (const PInstanceListView* view : {&m_table[i].m_gathered, &m_table[i].m_replacement}) {
            if (view->m_count && address >= addressOf(view->m_objects) &&
                address < endOfObjects(*m_layout, view->m_objects, view->m_count, *view->m_class))
                return i;
        }
    }
    return -1;
}

void PSaveContext::gatherTarget(void* pointer, uint32_t count, const PClassDescriptor& pointee)
{
    // Objects of no known class (a pointer to the reflected base alone) cannot be stored.
    if (!pointee.getSize())
        return;
    // The pointer addresses the pointee's object, which starts its block.
    auto* block = static_cast<uint8_t*>(pointer) - (pointee.getOffsetToBaseInAllocatedBlock() - pointee.getOffsetToBase());
    const uintptr_t start = addressOf(block);
    const uintptr_t end = endOfObjects(*m_layout, block, count, pointee);
    const bool held = m_held.m_known && start >= m_held.m_start && start < m_held.m_end;
    const int64_t holder = held ? int64_t(m_held.m_entry) : findGathered(start);
    if (holder >= 0) {
        if (!held)
            rememberHolder(uint32_t(holder), start);
        const PInstanceListEntry& entry = m_table[uint32_t(holder)];
        // After conversion, what a list being removed holds is not followed.
        if (entry.m_kind == PConversionKind::Delete || entry.m_kind == PConversionKind::Replace)
            return;
        const PInstanceListView& view = storedView(entry);
        const uintptr_t storedEnd = m_held.m_known && m_held.m_entry == uint32_t(holder)
                                        ? m_held.m_storedEnd
                                        : endOfObjects(*m_layout, view.m_objects, view.m_count, *view.m_class);
        if (end <= storedEnd)
            return;
    }
    if (describesCompiledClass(block, count, pointee) || !keepsAny(block, count, pointee))
        return;
    // Earlier lists that start inside the new range are swallowed by it.
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        PInstanceListView& view = m_table[i].m_gathered;
        if (m_table[i].m_kind == PConversionKind::Preserve && view.m_count && addressOf(view.m_objects) >= start &&
            addressOf(view.m_objects) < end) {
            view.m_count = 0;
            ++m_swallowCount;
            m_held.m_known = false;
        }
    }
    addList(block, count, pointee);
}

void PSaveContext::walkGathered(uint32_t entry)
{
    // Walking appends to the table: the entry is read anew each time.
    const PConversionKind state = m_table[entry].m_kind;
    if (state == PConversionKind::Delete)
        return;
    const PInstanceListView view = storedView(m_table[entry]);
    const PClassDescriptor* objectClass = view.m_class;
    if (!objectClass || !view.m_count)
        return;
    // A run-time class that another cluster publishes is imported with the objects of it.
    if (m_fillExternals && (objectClass->getFlags() & PClassDescriptor::RuntimeClass)) {
        const void* described = static_cast<const PBase*>(objectClass);
        if (const PAssetReference* reference = externalReference(described))
            noteExternal(described, *reference, getClassDescriptorFor<PClassDescriptorDynamic>());
    }
    m_walkedList = int32_t(entry);
    if (planPointerSlots(*objectClass, m_plan)) {
        gatherPlanned(entry, state, view);
        m_walkedList = -1;
        m_walkedMember = nullptr;
        return;
    }
    for (uint32_t j = 0; j < view.m_count; ++j) {
        // A swallowed list is walked as part of the list that swallowed it.
        if (state == PConversionKind::Preserve && !m_table[entry].m_gathered.m_count)
            break;
        void* object = view.m_objects + size_t(j) * objectClass->getSize() + objectClass->getOffsetToBaseInAllocatedBlock();
        PGatherObjectsWalk walk{{j, objectClass->getSize(), object}, nullptr, this};
        walkMembers(*objectClass, walk);
        if (isHeaderClass(*objectClass)) {
            m_walkedMember = nullptr;
            PGatherHeaderClassObjectsVisitor children(*this);
            objectClass->initialiseFromHeader(object, children);
        }
    }
    m_walkedList = -1;
    m_walkedMember = nullptr;
}

void PSaveContext::openHeldWindow(PointerSlots& slots) const
{
    slots.m_heldFrom = 0;
    slots.m_heldLength = 0;
    const uintptr_t size = slots.m_targetBlockSize;
    if (!slots.m_plainTarget || !m_held.m_known || m_held.m_storedEnd < m_held.m_start + size)
        return;
    // Blocks that start inside the stretch and end by the end of what its list stores.
    const uintptr_t end = std::min(m_held.m_end, m_held.m_storedEnd - size + 1);
    slots.m_heldFrom = m_held.m_start + uintptr_t(slots.m_targetBlockOffset);
    slots.m_heldLength = end > m_held.m_start ? end - m_held.m_start : 0;
}

void PSaveContext::openHeldWindows()
{
    for (PointerSlots& slots : m_plan)
        openHeldWindow(slots);
}

void PSaveContext::gatherPlanned(uint32_t entry, PConversionKind state, const PInstanceListView& view)
{
    const PClassDescriptor& objectClass = *view.m_class;
    openHeldWindows();
    const uint8_t* objects = view.m_objects + objectClass.getOffsetToBaseInAllocatedBlock();
    bool gathered = false;
    for (uint32_t j = 0; j < view.m_count; ++j) {
        // A swallowed list is walked as part of the list that swallowed it; only gathering swallows.
        if (gathered && state == PConversionKind::Preserve && !m_table[entry].m_gathered.m_count)
            break;
        gathered = false;
        // Objects whose every pointer leads into what is stored already have nothing to gather.
        j += firstLeavingHeldWindows(std::span<const PointerSlots>(m_plan.data(), m_plan.size()),
                                     objects + size_t(j) * objectClass.getSize(), objectClass.getSize(), view.m_count - j);
        if (j == view.m_count)
            break;
        const uint8_t* object = objects + size_t(j) * objectClass.getSize();
        for (PointerSlots& slots : m_plan) {
            const auto* slot = reinterpret_cast<const uintptr_t*>(object + slots.m_offset);
            for (uint32_t i = 0; i < slots.m_count; ++i) {
                const uintptr_t target = slot[i];
                if (target - slots.m_heldFrom < slots.m_heldLength || !target ||
                    !slots.pointsAtObject(reinterpret_cast<const void*>(target)))
                    continue;
                m_walkedMember = slots.m_member;
                const uint32_t swallowed = m_swallowCount;
                gatherTarget(reinterpret_cast<void*>(target), 1, *slots.m_gathered);
                // A swallowed list closes every window; otherwise only this member's moves.
                if (m_swallowCount != swallowed)
                    openHeldWindows();
                else
                    openHeldWindow(slots);
                gathered = true;
            }
        }
    }
}

void PSaveContext::closeGathering()
{
    m_phase = PhaseAfterInitialization;
    m_held.m_known = false;
    // Lists gathered while walking are walked in turn.
    for (uint32_t i = 0; i < m_table.size(); ++i)
        walkGathered(i);
}

// One import per object of another cluster and wanted class, in a list of their own that the table
// owns.
PResult PSaveContext::addImports()
{
    m_fillExternals = false;
    if (m_externals.empty())
        return m_failed ? PE_OUT_OF_MEMORY : PE_OK;
    const PClassDescriptor& importClass = getClassDescriptorFor<PAssetReferenceImport>();
    const uint32_t count = m_externals.size();
    // The file can name no more imports than two bytes count.
    if (count > 0xFFFFu)
        return PE_OUT_OF_MEMORY;
    uint8_t* imports = m_table.allocateObjects(importClass, count);
    if (!imports)
        return PE_OUT_OF_MEMORY;
    uint32_t made = 0;
    PResult result = PE_OK;
    for (; made < count && result == PE_OK; ++made) {
        auto* import = static_cast<PAssetReferenceImport*>(static_cast<PBase*>(
            importClass.constructFromDefault(imports + size_t(made) * importClass.getSize() + importClass.getOffsetToBaseInAllocatedBlock())));
        if (!import) {
            result = PE_OUT_OF_MEMORY;
            break;
        }
        import->m_targetAssetType = m_externals[made].m_class;
        result = import->m_id.set(m_externals[made].m_reference->m_id.getText());
    }
    if (!m_table.ownObjects(importClass, imports, made))
        return PE_OUT_OF_MEMORY;
    if (result != PE_OK)
        return result;
    m_imports = imports;
    addList(imports, count, importClass);
    return m_failed ? PE_OUT_OF_MEMORY : PE_OK;
}

bool PSaveContext::tagConvertedLists()
{
    PRecordArray<PSplitList> output;
    PRecordArray<PSplitList> removal;
    if (!splitActions(m_table, output, removal))
        return false;
    // What a replaced action stores is reached through it: its output phase wins.
    for (const PRecordArray<PSplitList>* lists : {&removal, &output}) {
        for (uint32_t i = 0; i < lists->size(); ++i) {
            const PSplitList& split = (*lists)[i];
            // Lists the conversion added have no source yet.
            while (m_sources.size() <= split.m_action) {
                if (!m_sources.append({-1, nullptr, nullptr}))
                    return false;
            }
            m_sources[split.m_action].m_phase = split.m_phase;
        }
    }
    return true;
}

// What the conversion stored or added may point at objects not gathered yet. A list it preserved
// was walked already, and finds nothing new while every list walked then is as it was.
void PSaveContext::gatherAfterConversion()
{
    m_phase = PhaseAfterConversion;
    m_held.m_known = false;
    const uint32_t walked = m_walkedBeforeConversion.size();
    bool unchanged = true;
    for (uint32_t i = 0; i < walked && unchanged; ++i) {
        const PInstanceListView& now = m_table[i].m_gathered;
        const PInstanceListView& then = m_walkedBeforeConversion[i];
        unchanged = now.m_class == then.m_class && now.m_objects == then.m_objects && now.m_count == then.m_count;
    }
    for (uint32_t i = 0; i < m_table.size(); ++i) {
        if (i < walked && unchanged && !m_swallowCount && m_table[i].m_kind == PConversionKind::Preserve)
            continue;
        walkGathered(i);
    }
}

} // namespace Plinth::PSerialization::PBinary::PClusterWriting

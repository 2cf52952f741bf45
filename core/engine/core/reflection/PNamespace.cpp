/*
 * Keeps class descriptors in intrusive lists and takes the global list through start, numbering
 * and stop. addClass links a class into its namespace, and the first class of a non-global
 * namespace also links that namespace under the global one, which is how a search by name reaches
 * it. The initialisation, numbering and termination passes walk the global list alone. Numbering
 * works in a temporary table indexed by class index, with one extra entry acting as parent of the
 * top-level classes.
 */
#include "engine/core/reflection/PNamespace.h"

#include <algorithm>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"

namespace Plinth {

namespace {

// Set while the global namespace exists; destructors that run at exit compare against it
// instead of reviving the global namespace.
PNamespace* s_globalNamespace = nullptr;
uint32_t s_classCount = 0;

using Classes = PSimpleDoubleListRange<PClassDescriptor>;
using Namespaces = PSimpleDoubleListRange<PNamespace>;

// One entry of the numbering's work table per class index, and one for the root above all.
struct HierarchyEntry {
    PClassDescriptor* descriptor;
    // Counts descendants at every level, not just direct children.
    int32_t descendantCount;
    // Stays -1 where no listed class has this index, so the numbering loop, which starts at depth
    // 0, passes over the entry.
    int32_t depth;
    int32_t parentEntry;
    // The number that the next child placed under this entry receives.
    int32_t nextNumber;
};

} // namespace

PNamespace::PNamespace() : m_state(NotInitialised) {}

PNamespace::~PNamespace()
{
    // Each pass takes the first element, so both branches must shorten the list for the loop to
    // end.
    while (m_classes.isLinked()) {
        auto* descriptor = static_cast<PClassDescriptor*>(m_classes.m_next);
        if (descriptor->getFlags() & PClassDescriptor::RuntimeClass)
            delete descriptor;
        else
            descriptor->unlink();
    }
    if (this == s_globalNamespace)
        s_globalNamespace = nullptr;
}

PNamespace& PNamespace::GetGlobalNamespace()
{
    static PNamespace globalNamespace;
    s_globalNamespace = &globalNamespace;
    return globalNamespace;
}

// False for every namespace until GetGlobalNamespace has run once, since the pointer is null
// before that.
bool PNamespace::isGlobal() const { return this == s_globalNamespace; }

const PClassDescriptor* PNamespace::getClassDescriptor(const char* name) const
{
    if (!name)
        return nullptr;
    for (const PClassDescriptor* descriptor : Classes(m_classes)) {
        if (descriptor->getName() && strcmp(descriptor->getName(), name) == 0)
            return descriptor;
    }
    for (const PNamespace* listed : Namespaces(m_namespaces)) {
        if (const PClassDescriptor* descriptor = listed->getClassDescriptor(name))
            return descriptor;
    }
    return nullptr;
}

void PNamespace::addClass(PClassDescriptor& descriptor)
{
    // On the global namespace this search also covers the listed namespaces. Adding the same
    // descriptor again is silent, and a null name finds nothing, so it never counts as a
    // duplicate.
    if (const PClassDescriptor* existing = getClassDescriptor(descriptor.getName())) {
        if (existing != &descriptor) {
            PError::report(PChannel::Warning, "A class descriptor with the name \"%s\" already exists in this namespace\n",
                           descriptor.getName());
        }
        return;
    }
    // A class already listed elsewhere under another name must not be linked twice.
    if (descriptor.isLinked())
        return;
    // Read before linking, because afterwards the list is no longer empty.
    const bool wasEmpty = !hasClasses();
    if (m_state == Initialised) {
        PError::report(PChannel::Warning, "Adding class '%s' to namespace after initialization\n", descriptor.getName());
    }
    // Once the offsets pass has started it may already be past the place where this class is
    // linked, so the offsets are computed here.
    if (m_state != NotInitialised)
        descriptor.computeOffsets();
    // A class goes directly behind its parent when this namespace lists the parent, otherwise to
    // the front. When parents are added first, list walks therefore meet a parent before its
    // children.
    const PClassDescriptor* parent = descriptor.getParent();
    if (parent && parent->getNamespace() == this && parent->isLinked())
        PSimpleDoubleList::insertAfter(const_cast<PClassDescriptor&>(*parent), descriptor);
    else
        PSimpleDoubleList::prepend(m_classes, descriptor);
    PNamespace& global = GetGlobalNamespace();
    // The global namespace must not list itself, or the recursive search by name would not end.
    if (wasEmpty && this != &global && !isLinked())
        PSimpleDoubleList::prepend(global.m_namespaces, *this);
}

void PNamespace::removeClass(PClassDescriptor& descriptor)
{
    // Unlinking comes first so that hasClasses below tells whether this was the last class.
    descriptor.unlink();
    PNamespace* owner = descriptor.getNamespace();
    if (owner && !owner->isGlobal() && !owner->hasClasses())
        owner->unlink();
}

void PNamespace::initialiseClasses()
{
    PNamespace& global = GetGlobalNamespace();
    global.m_state = Initialising;
    // All listed classes get their offsets before the first one is registered or has its image
    // built.
    for (PClassDescriptor* descriptor : Classes(global.m_classes))
        descriptor->computeOffsets();
    global.m_state = Initialised;
    // Building images may register more classes; the walk reads each next link afterwards.
    for (PSimpleDoubleListElement<PClassDescriptor>* link = global.m_classes.m_next; link != &global.m_classes;
         link = link->m_next) {
        auto* descriptor = static_cast<PClassDescriptor*>(link);
        if (descriptor->getFlags() & PClassDescriptor::ImagesBuilt)
            continue;
        if (!(descriptor->getFlags() & PClassDescriptor::Registered))
            descriptor->registerClass();
        descriptor->buildDefaultImage(nullptr);
        descriptor->layoutDataMembers(nullptr);
    }
}

PResult PNamespace::computeHierarchyIndices()
{
    const PNamespace& global = GetGlobalNamespace();
    const uint32_t root = PClassDescriptor::getClassCounter();
    auto* table = static_cast<HierarchyEntry*>(
        allocateAligned(sizeof(HierarchyEntry) * (size_t(root) + 1), alignof(HierarchyEntry)));
    // Nothing has been changed yet, so a failure keeps the earlier numbers and class count.
    if (!table)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i <= root; ++i)
        table[i] = {nullptr, 0, -1, -1, -1};
    table[root].nextNumber = 0;

    uint32_t count = 0;
    int32_t deepest = -1;
    for (PClassDescriptor* descriptor : Classes(global.m_classes)) {
        const uint32_t index = descriptor->getClassIndex();
        // Keeps indices outside the table from being written; such a class gets no number and is
        // not counted.
        if (index >= root)
            continue;
        HierarchyEntry& entry = table[index];
        entry.descriptor = descriptor;
        entry.depth = 0;
        // One walk up the parents gives the depth and adds this class to the descendant count of
        // each ancestor.
        for (const PClassDescriptor* ancestor = descriptor->getParent(); ancestor; ancestor = ancestor->getParent()) {
            ++entry.depth;
            if (ancestor->getClassIndex() < root)
                ++table[ancestor->getClassIndex()].descendantCount;
        }
        const PClassDescriptor* parent = descriptor->getParent();
        entry.parentEntry = parent && parent->getClassIndex() < root ? int32_t(parent->getClassIndex()) : int32_t(root);
        deepest = std::max(deepest, entry.depth);
        ++count;
    }

    // Going by depth numbers a parent before its children. Each class takes its parent's next
    // number and reserves its descendants' numbers behind it. If A has children B and C, in index
    // order, and B has child D, A gets 0, B gets 1 and reserves 2, C gets 3, and D then gets 2.
    for (int32_t depth = 0; depth <= deepest; ++depth) {
        for (uint32_t i = 0; i < root; ++i) {
            HierarchyEntry& entry = table[i];
            if (entry.depth != depth)
                continue;
            HierarchyEntry& parent = table[entry.parentEntry];
            entry.descriptor->setHierarchyIndex(parent.nextNumber);
            ++parent.nextNumber;
            entry.nextNumber = parent.nextNumber;
            parent.nextNumber += entry.descendantCount;
        }
    }

    s_classCount = count;
    deallocate(table);
    return PE_OK;
}

void PNamespace::terminateClasses()
{
    PNamespace& global = GetGlobalNamespace();
    while (global.hasClasses()) {
        auto* descriptor = static_cast<PClassDescriptor*>(global.m_classes.m_next);
        // Unlinks without destroying the descriptor; taking the first element each time avoids
        // following a link that was just cut.
        removeClass(*descriptor);
        descriptor->removeFlags(PClassDescriptor::Registered);
    }
    global.m_state = NotInitialised;
}

uint32_t PNamespace::getClassCount() { return s_classCount; }

} // namespace Plinth

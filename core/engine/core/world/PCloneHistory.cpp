/*
 * Keeps two maps in step, from source to copy and from copy back to source, so that a pair can be
 * looked up from either end. addClone and findClone each count a reference on the source, and
 * releaseClone gives one back until the pair leaves; findSource counts nothing. The null history
 * answers the same calls without storing anything.
 */
#include "engine/core/world/PCloneHistory.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"

namespace Plinth::PCloning {

PLINTH_CLASS_DESCRIPTOR(
    s_cloneHistoryBaseDescriptor,
    PCompiledClassDescriptor<PCloneHistoryBase, PBase, PClassDescriptorAbstract>("PCloneHistoryBase"));
PLINTH_CLASS_DESCRIPTOR(
    s_cloneHistoryDescriptor,
    PCompiledClassDescriptor<PCloneHistory, PCloneHistoryBase, PClassDescriptorWithoutDefaultConstructor>(
        "PCloneHistory"));

PCloneHistoryNull& PCloneHistoryNull::instance()
{
    static PCloneHistoryNull history;
    return history;
}

void PCloneHistory::addClone(PBase* source, PBase* copy, const PClassDescriptor* copyClass)
{
    if (auto* recorded = m_sources.find(source)) {
        ++recorded->m_value.m_references;
        return;
    }
    if (m_sources.insert(source, SourceEntry{copyClass, copy, 1}) != PE_OK)
        return;
    // Half an entry could not be released through its copy: a failed one leaves nothing.
    if (m_copies.insert(copy, source) != PE_OK)
        m_sources.erase(m_sources.find(source));
}

void PCloneHistory::releaseClone(PBase* source)
{
    // A null or unrecorded source is ignored. After addClone and one successful findClone the
    // count is 2, so the second release removes the pair.
    auto* recorded = source ? m_sources.find(source) : nullptr;
    if (!recorded || --recorded->m_value.m_references != 0)
        return;
    // A copy entered for another source stays with that source.
    auto* copy = m_copies.find(recorded->m_value.m_copy);
    if (copy && copy->m_value == source)
        m_copies.erase(copy);
    m_sources.erase(recorded);
}

PBase* PCloneHistory::findClone(PBase* source)
{
    auto* recorded = m_sources.find(source);
    if (!recorded)
        return nullptr;
    ++recorded->m_value.m_references;
    return recorded->m_value.m_copy;
}

PBase* PCloneHistory::findSource(PBase* copy)
{
    const auto* recorded = m_copies.find(copy);
    return recorded ? recorded->m_value : nullptr;
}

} // namespace Plinth::PCloning

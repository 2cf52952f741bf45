#pragma once
// What deep cloning remembers: for each source object already copied, its copy, so that an
// object reached twice is copied once and references between copies point at the copies.
// Objects are given by the address of their PBase part.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/containers/PMap.h"

namespace Plinth {

class PClassDescriptor;

namespace PCloning {

class PCloneHistoryBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PCloneHistoryBase);

    virtual void addClone(PBase* source, PBase* copy, const PClassDescriptor* copyClass) = 0;
    virtual void releaseClone(PBase* source) = 0;
    virtual PBase* findClone(PBase* source) = 0;
    virtual PBase* findSource(PBase* copy) = 0;
    virtual ~PCloneHistoryBase() = default;
};

// Remembers nothing: cloning without a history copies every object it reaches anew.
class PCloneHistoryNull : public PCloneHistoryBase {
public:
    void addClone(PBase*, PBase*, const PClassDescriptor*) override {}
    void releaseClone(PBase*) override {}
    PBase* findClone(PBase*) override { return nullptr; }
    PBase* findSource(PBase*) override { return nullptr; }

    // The one process-wide null history, built on first use.
    static PCloneHistoryNull& instance();
};

// Records each source with its copy and a reference count; an entry leaves when the count of its
// source drops to 0.
class PCloneHistory : public PCloneHistoryBase {
public:
    PLINTH_REFLECTED_CLASS(PCloneHistory);

    PCloneHistory() = default;

    // A source already recorded only gains a reference; otherwise the source and the copy are
    // entered with one reference. A failed entry is not reported.
    void addClone(PBase* source, PBase* copy, const PClassDescriptor* copyClass) override;
    // Drops a reference; at 0 the source and its copy leave the history.
    void releaseClone(PBase* source) override;
    // The copy, and the source gains a reference; null (nothing counted) for an unrecorded source.
    PBase* findClone(PBase* source) override;
    PBase* findSource(PBase* copy) override;

private:
    struct SourceEntry {
        const PClassDescriptor* m_copyClass;
        PBase* m_copy;
        uint32_t m_references;
    };

    PMap<PBase*, SourceEntry> m_sources;
    PMap<PBase*, PBase*> m_copies;
};

} // namespace PCloning

} // namespace Plinth

#pragma once
// Base of every object with an identity. Ids come from one process-wide counter that also
// numbers event types, so no two objects or types ever share one; ids are never reused.
#include <cstdint>

#include "engine/core/memory/PMemory.h"

namespace Vornak {

class Unique : public Plinth::PMemoryBase {
public:
    Unique();
    // A copy is a new object and so takes a new id; assignment keeps the target's id.
    Unique(const Unique&);
    Unique& operator=(const Unique&) { return *this; }
    virtual ~Unique() = default;

    uint32_t getId() const { return mId; }

    // Takes the next value of the counter (the first is 1). Main thread only: not locked.
    static uint32_t drawId();

private:
    uint32_t mId;
};

} // namespace Vornak

#pragma once
// Each engine module's static utility object: a name, a priority, and the module's start and stop,
// which the engine runs when it starts and stops. Constructing one links it into the process-wide
// module utility list, sorted by ascending priority, in front of those of equal priority;
// destroying one takes it out again.
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PUtility : public PMemoryBase {
public:
    // The priority of every engine module.
    static constexpr uint32_t kEnginePriority = 255;

    // The name is not copied.
    PUtility(const char* name, uint32_t priority);
    virtual ~PUtility();
    PUtility(const PUtility&) = delete;
    PUtility& operator=(const PUtility&) = delete;

    // The module's start: registers its classes and builds its module-wide objects; PE_OK on success.
    virtual PResult initialize();
    // The module's stop: releases what initialize built; the engine does not look at the result.
    virtual PResult terminate();

    // The head of the module utility list, null while it is empty.
    static PUtility* getFirst();
    // The listed module of that name; null when none is.
    static PUtility* find(const char* name);
    PUtility* getNext() const { return m_next; }
    const char* getName() const { return m_name; }
    uint32_t getPriority() const { return m_priority; }

private:
    PUtility* m_next;
    const char* m_name;
    uint32_t m_priority;
};

} // namespace Plinth

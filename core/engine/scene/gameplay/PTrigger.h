#pragma once
// A trigger volume: the cube of edge 1 around its origin, carried by a world matrix, with a type
// label. It compares itself with a quarry at the previous test and now, and tells whether the
// quarry stayed outside, entered, left or stayed inside, and on an entry or an exit tells its
// receivers. Not a swept test: passing right through between two tests goes unseen.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PScripting {
class PScheduler;
}

namespace Plinth::PGameplay {

class PQuarryBounds;
class PQuarryComponent;
class PTriggerReceiver;
class PTriggerType;

// Bit 0: overlapping now; bit 1: overlapping at the previous test.
enum class PTriggerTransition : uint32_t { Outside = 0, Entry = 1, Exit = 2, Inside = 3 };

class PTrigger : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PTrigger);

    // Type "UnsetTrigger", no matrix, previous matrix identity, enabled.
    PTrigger();
    explicit PTrigger(PTriggerType* type);
    // Copies take their own receiver list; the receivers, matrix and type stay shared.
    PTrigger(const PTrigger&) = default;
    PTrigger& operator=(const PTrigger&) = default;

    // Exact, case-sensitive name comparison; false for a null name or a trigger without a named type.
    bool isTriggerType(const char* name) const;
    bool getEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    const PWorldMatrix* getLocalToWorldMatrix() const { return m_localToWorldMatrix; }
    PTriggerType* getType() const { return m_type; }
    const PWorldMatrix& getPreviousLocalToWorldMatrix() const { return m_previousLocalToWorldMatrix; }

    // Needs m_localToWorldMatrix set.
    PTriggerTransition classifyQuarry(const PQuarryBounds& quarry) const;
    // On an entry or an exit of the quarry, every listed receiver in order (null entries skipped)
    // is told through the installed receiver interface, with the caller's scheduler (may be null).
    // Nothing for a disabled trigger or one without a matrix.
    void processQuarry(PQuarryComponent* quarry, const PQuarryBounds& bounds, PScripting::PScheduler* scheduler);

    static void reflectRegister();

    PTriggerType* m_type;
    PSharray<PTriggerReceiver*> m_triggerReceivers;
    const PWorldMatrix* m_localToWorldMatrix = nullptr;
    PWorldMatrix m_previousLocalToWorldMatrix;
    bool m_enabled = true;
};

} // namespace Plinth::PGameplay

#pragma once
// Places one listener of the event system at its entity, facing the entity's Z axis with its Y
// axis up. Its owner updates it once a frame, before the audio interface.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PComponent.h"

namespace Plinth::PAudio {

class PAudioListenerComponent : public PComponent {
public:
    PLINTH_REFLECTED_CLASS(PAudioListenerComponent);

    PAudioListenerComponent();
    virtual ~PAudioListenerComponent() = default;
    PAudioListenerComponent(const PAudioListenerComponent&) = default;
    PAudioListenerComponent& operator=(const PAudioListenerComponent&) = default;

    void setListenerID(int32_t listenerID) { m_listenerID = listenerID; }
    // Position and orientation from the entity's world matrix; the velocity stays. PE_NULL_POINTER
    // without entity or world matrix; PE_INVALID_ARGUMENT, the listener untouched, for a matrix
    // with a zero-length axis; PE_NOT_INITIALISED without an event system; PE_UNKNOWN_ERROR when
    // the library refuses.
    PResult update();

    static void reflectRegister();

    int32_t m_listenerID = 0;
};

} // namespace Plinth::PAudio

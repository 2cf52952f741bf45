#pragma once
// The router's record of one (user, action) pair: the action, found again by its name whenever a
// new map is installed, an event source per kind, and each source's value at the last dispatch,
// from which the edges of the next one are told.
#include <cstdint>

#include "base/ImmediateSource.h"
#include "base/Vector.h"
#include "engine/core/containers/PString.h"
#include "engine/core/memory/PMemory.h"
#include "game/input/DeviceEvent.h"

namespace Plinth::PFramework {
class PInputMapper;
} // namespace Plinth::PFramework

namespace Plinth::PInputs {
class PInputAction;
} // namespace Plinth::PInputs

namespace Vornak::Input {

class InputActionConnection : public Plinth::PMemoryBase {
public:
    using EventSource = Event::ImmediateSource<const DeviceEvent*>;

    // Null user: any user. The action must be named.
    InputActionConnection(InputOwner* user, Plinth::PInputs::PInputAction& action);
    // False when the name could not be copied.
    bool hasName() const { return mActionName.getText() != nullptr; }

    // Points the record at `action` and takes its sources' current values as the previous ones,
    // so that a source already down raises no pressed. PE_OUT_OF_MEMORY leaves them unread.
    Plinth::PResult capture(Plinth::PInputs::PInputAction& action, const Plinth::PFramework::PInputMapper& mapper);

    // A dropped record reads nothing more.
    void forgetAction() { mAction = nullptr; }

    InputOwner* getUser() const { return mUser; }
    const char* getActionName() const { return mActionName.getText(); }
    Plinth::PInputs::PInputAction* getAction() const { return mAction; }
    EventSource& getSource(InputEventKind kind) { return mSources[kind]; }
    float& previousValue(uint32_t sourceIndex) { return mPreviousValues[sourceIndex]; }
    uint32_t getPreviousValueCount() const { return mPreviousValues.getCount(); }

private:
    InputOwner* mUser;
    Plinth::PString mActionName;
    Plinth::PInputs::PInputAction* mAction;
    EventSource mSources[kInputEventKindCount];
    Vornak::Vector<float> mPreviousValues;
};

} // namespace Vornak::Input

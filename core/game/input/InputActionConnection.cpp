/*
 * Sets up the record with a copy of the action's name, and reloads its previous values whenever it
 * is pointed at an action.
 */
#include "game/input/InputActionConnection.h"

#include <algorithm>

#include "engine/input/PInputAction.h"
#include "engine/input/PInputMapper.h"

namespace Vornak::Input {

InputActionConnection::InputActionConnection(InputOwner* user, Plinth::PInputs::PInputAction& action)
    : mUser(user), mAction(&action)
{
    mActionName.set(action.getName());
}

Plinth::PResult InputActionConnection::capture(Plinth::PInputs::PInputAction& action,
                                               const Plinth::PFramework::PInputMapper& mapper)
{
    mAction = &action;
    const uint32_t count = action.getInputCount();
    if (const Plinth::PResult result = mPreviousValues.setCount(count); result != Plinth::PE_OK) {
        // With a count of 0 the router's dispatch passes over the sources instead of reading unset
        // values.
        mPreviousValues.setCount(0);
        return result;
    }
    for (uint32_t index = 0; index < count; ++index) {
        const Plinth::PInputs::PInputSource* source = action.getSource(index);
        // Clamped as in the dispatch, so that both compare alike; an empty slot counts as 0.
        mPreviousValues[index] = source ? std::clamp(mapper.getSourceValue(*source), -1.0f, 1.0f) : 0.0f;
    }
    return Plinth::PE_OK;
}

} // namespace Vornak::Input

/*
 * Turns the user's word into a pad index and lets a temporary InputOwner pick the colour, with a
 * null input service when no host is installed.
 */
#include "game/match/setup/UserInputColour.h"

#include "game/input/InputOwner.h"
#include "game/input/InputService.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/RoleOwners.h"

namespace Vornak::dov {

Vectormath::Scalar::Aos::Vector4 userInputColour(uint32_t user)
{
    MatchHost* host = getMatchHost();
    Input::InputOwner owner;
    owner.mPadIndex = padIndexOfWord(user);
    return owner.getColor(host ? host->getInputService() : nullptr);
}

} // namespace Vornak::dov

#include "game/match/setup/UserInputColour.h"

#include "engine/core/maths/PRandomGenerator.h"
#include "game/input/Actor.h"
#include "game/input/InputService.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/RoleOwners.h"

namespace Vornak::dov {

Vectormath::Scalar::Aos::Vector4 userInputColour(uint32_t user)
{
    const int32_t pad = padIndexOfWord(user);
    if (pad == Game::Actor::kKeyboardAndMouse)
        return {0.0f, 0.0f, 1.0f, 1.0f};
    MatchHost* host = getMatchHost();
    Input::InputService* input = host ? host->getInputService() : nullptr;
    Input::PadColour light{};
    if (pad >= 0 && input && input->findPadColour(uint32_t(pad), light))
        return {light.mRed, light.mGreen, light.mBlue, 1.0f};
    using Plinth::PRandom::PRandomGenerator;
    const float red = PRandomGenerator::generateRandomFloat01();
    const float green = PRandomGenerator::generateRandomFloat01();
    const float blue = PRandomGenerator::generateRandomFloat01();
    return {red, green, blue, 1.0f};
}

} // namespace Vornak::dov

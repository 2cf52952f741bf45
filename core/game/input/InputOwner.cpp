/*
 * Picks the colours that stand for a player, taking the pad's light where there is one; padLight
 * writes its result only on success, and getPadColor relies on that to keep its black default.
 */
#include "game/input/InputOwner.h"

#include "base/GlobalRandomState.h"
#include "game/input/InputService.h"

namespace Vornak::Input {

using Vectormath::Scalar::Aos::Vector4;

namespace {

bool padLight(int32_t padIndex, const InputService* pads, Vector4& out)
{
    PadColour light{};
    if (padIndex < 0 || !pads || !pads->findPadColour(uint32_t(padIndex), light))
        return false;
    out = Vector4(light.mRed, light.mGreen, light.mBlue, 1.0f);
    return true;
}

} // namespace

Vector4 InputOwner::getColor(const InputService* pads) const
{
    if (mPadIndex == kKeyboardAndMouse)
        return {0.0f, 0.0f, 1.0f, 1.0f};
    Vector4 colour;
    if (padLight(mPadIndex, pads, colour))
        return colour;
    // Drawn afresh on each call, which also advances the shared state, so a caller that needs a
    // steady colour has to keep the result.
    RandomState& random = getGlobalRandomState();
    const float blue = randomFloat01(random);
    const float green = randomFloat01(random);
    const float red = randomFloat01(random);
    return {red, green, blue, 1.0f};
}

Vector4 InputOwner::getPadColor(const InputService* pads) const
{
    Vector4 colour(0.0f, 0.0f, 0.0f, 1.0f);
    padLight(mPadIndex, pads, colour);
    return colour;
}

} // namespace Vornak::Input

#include "game/hud/diamond/DiamondRules.h"

#include <algorithm>

#include "engine/scene/PCamera.h"

namespace Vornak::dov {

namespace {

constexpr float kFov = 0.55f;
constexpr float kDesignAspect = 1.365f;

} // namespace

void DiamondBounce::advance(float dt)
{
    mTime += dt;
    mHeight = kBounceVelocity * mTime - kBounceFall * mTime * mTime;
    if (mHeight < 0.0f)
        rest();
}

float diamondVerticalFov(float aspect)
{
    using Plinth::PCameraPerspective;
    const float horizontal = PCameraPerspective::horizontalFovFromVertical(kFov, kDesignAspect);
    return std::max(kFov, PCameraPerspective::verticalFovFromHorizontal(horizontal, aspect));
}

} // namespace Vornak::dov

#include "game/hud/diamond/DiamondRules.h"

#include <algorithm>

#include "engine/scene/PCamera.h"

namespace Vornak::dov {

namespace {

constexpr float kFov = 0.55f;
constexpr float kDesignAspect = 1.365f;
// The atlas' cells are 47 texels of 256, in two columns and two rows.
constexpr float kCellSide = 0.18359375f;
constexpr float kNearCell = 0.5390625f;
constexpr float kFarCell = 0.72265625f;

} // namespace

void DiamondBounce::advance(float dt)
{
    mTime += dt;
    mHeight = kBounceVelocity * mTime - kBounceFall * mTime * mTime;
    if (mHeight < 0.0f)
        rest();
}

ArrowAtlasCell diamondArrowCell(int32_t intention)
{
    // Across from the left (b) and up from the bottom of the picture (a) to the cell's far edge.
    float across = kNearCell, up = kNearCell;
    switch (intention) {
    case 0:
    case 4:
        up = kFarCell;
        break;
    case 2:
        across = kFarCell;
        break;
    case 3:
        across = up = kFarCell;
        break;
    default:
        break;
    }
    return {across, 1.0f - up - kCellSide, kCellSide};
}

float diamondVerticalFov(float aspect)
{
    using Plinth::PCameraPerspective;
    const float horizontal = PCameraPerspective::horizontalFovFromVertical(kFov, kDesignAspect);
    return std::max(kFov, PCameraPerspective::verticalFovFromHorizontal(horizontal, aspect));
}

} // namespace Vornak::dov

#pragma once
// The figures of the baserunning diamond that need no scene: the runner icon's bounce, the arrow
// atlas' cell of a runner's intention and the camera's vertical field of view for a target's aspect.
#include <cstdint>

namespace Vornak::dov {

// A runner icon's hop: height = kBounceVelocity * t - kBounceFall * t^2, restarting at 0 when it
// falls below the ground (after 0.36 s, having peaked at 0.405).
struct DiamondBounce {
    static constexpr float kBounceVelocity = 4.5f;
    static constexpr float kBounceFall = 12.5f;

    // Advances by dt seconds.
    void advance(float dt);
    void rest() { mTime = mHeight = 0.0f; }

    float mTime = 0.0f;
    float mHeight = 0.0f;
};

// A square cell of the arrow atlas in texture coordinates: its first u and v and its side.
struct ArrowAtlasCell {
    float mU = 0.0f;
    float mV = 0.0f;
    float mSide = 0.0f;
};
// The cell whose arrow points to the base the runner makes for (the base his intention names):
// home (0 or 4), second (2), third (3); any other, first base's.
ArrowAtlasCell diamondArrowCell(int32_t intention);

// The vertical field of view that keeps the horizontal one of 0.55 rad seen at aspect 1.365, never
// below 0.55 rad.
float diamondVerticalFov(float aspect);

} // namespace Vornak::dov

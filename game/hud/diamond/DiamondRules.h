#pragma once
// The figures of the baserunning diamond that need no scene: the runner icon's bounce and the
// camera's vertical field of view for a target's aspect.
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

// The vertical field of view that keeps the horizontal one of 0.55 rad seen at aspect 1.365, never
// below 0.55 rad.
float diamondVerticalFov(float aspect);

} // namespace Vornak::dov

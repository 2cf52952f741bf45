#pragma once
// The launch tool of the debug batting controller: re-launches the batted ball from the fixed
// point with parameters a developer adjusts by named actions, and predicts each launch without
// collisions far enough (300 m) to show the whole flight.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Vornak::dov {

class BallFlightPath;

// The arguments of a launch: m/s, rad/s and degrees (azimuth 0 towards centre field).
struct LaunchParameters {
    float mSpeed = 40.0f;
    float mSidespin = 0.0f;
    float mBackspin = 0.0f;
    float mElevation = 20.0f;
    float mAzimuth = 0.0f;
};

class LaunchTool {
public:
    static constexpr float kMinSpeed = 2.0f;
    static constexpr float kMaxSpeed = 75.0f;
    static constexpr float kPredictionDistance = 300.0f;

    // Launches the path's source ball; the path outlives the tool.
    explicit LaunchTool(BallFlightPath& path) : mPath(path) {}

    void setPresets(std::span<const LaunchParameters> presets);
    // The record of the last real launch, which the batting code keeps; null for none.
    void setLastLaunch(const LaunchParameters* lastLaunch) { mLastLaunch = lastLaunch; }

    // Applies the named action with its axis delta and re-launches; false, and nothing done, for a
    // name that is no action of the tool. Starting the debug pitch is the batting controller's.
    bool perform(std::string_view action, float delta);
    // Re-launches with the parameters unchanged.
    void refresh();

    const LaunchParameters& getParameters() const { return mParameters; }
    uint32_t getCurrentPreset() const { return mCurrentPreset; }

private:
    struct Action;
    static const Action kActions[];

    void updatePitch(float delta);
    void updateYaw(float delta);
    void updateSidespin(float delta);
    void updateBackspin(float delta);
    void updateSpeed(float delta);
    void resetToLast(float delta);
    void resetToDefault(float delta);
    void usePreset(float delta);
    void cyclePresetsForward(float delta);
    void cyclePresetsBackward(float delta);

    BallFlightPath& mPath;
    LaunchParameters mParameters;
    std::vector<LaunchParameters> mPresets;
    uint32_t mCurrentPreset = 0;
    const LaunchParameters* mLastLaunch = nullptr;
};

} // namespace Vornak::dov

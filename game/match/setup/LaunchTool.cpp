/*
 * An action name is looked up in a table of member functions, the function found changes the
 * current parameters, and refresh then launches the path's source ball with them and simulates its
 * flight. Presets and the last real launch are copied into those parameters, so adjusting them
 * afterwards leaves the stored ones alone.
 */
#include "game/match/setup/LaunchTool.h"

#include <algorithm>

#include "game/match/flight/BallFlightPath.h"

namespace Vornak::dov {

// Every handler takes the delta, even those that ignore it, so that one pointer type fits the
// whole table.
struct LaunchTool::Action {
    std::string_view mName;
    void (LaunchTool::*mApply)(float delta);
};

// The names are the input actions' keys, the misspelt one included.
const LaunchTool::Action LaunchTool::kActions[] = {
    {"UPDATE_LAUNCH_PITCH", &LaunchTool::updatePitch},
    {"UPDATE_LAUNCH_YAW", &LaunchTool::updateYaw},
    {"UPDATE_LAUNCH_SIDESPIN", &LaunchTool::updateSidespin},
    {"UPDATE_LAUNCH_BACKSPIN", &LaunchTool::updateBackspin},
    {"UPDATE_LAUNCH_SPEED", &LaunchTool::updateSpeed},
    {"RESET_LAUNCH_TO_LAST", &LaunchTool::resetToLast},
    {"RESET_LAUNCH_TO_DEFUALT", &LaunchTool::resetToDefault},
    {"USE_LAUNCH_PRESET", &LaunchTool::usePreset},
    {"CYCLE_LAUNCH_PRESETS_FWD", &LaunchTool::cyclePresetsForward},
    {"CYCLE_LAUNCH_PRESETS_BCK", &LaunchTool::cyclePresetsBackward},
};

// The presets are copied, so the caller's span need not last. The index returns to 0 to stay
// within the new list, and the parameters do not change until a preset is used.
void LaunchTool::setPresets(std::span<const LaunchParameters> presets)
{
    mPresets.assign(presets.begin(), presets.end());
    mCurrentPreset = 0;
}

bool LaunchTool::perform(std::string_view action, float delta)
{
    const auto found = std::find_if(std::begin(kActions), std::end(kActions),
                                    [action](const Action& candidate) { return candidate.mName == action; });
    if (found == std::end(kActions))
        return false;
    (this->*found->mApply)(delta);
    refresh();
    return true;
}

void LaunchTool::refresh()
{
    BallPhysics* ball = mPath.getSourceBall();
    // Without a source ball the changed parameters are kept for the next refresh.
    if (!ball)
        return;
    ball->setLaunchState(mParameters.mSpeed, mParameters.mSidespin, mParameters.mBackspin, mParameters.mElevation,
                         mParameters.mAzimuth, true);
    BallPhysics::Vector3 last;
    mPath.simulateUntil(kPredictionDistance, last);
}

// The delta is halved and subtracted: from 20 degrees, a delta of 2 gives 19.
void LaunchTool::updatePitch(float delta) { mParameters.mElevation -= delta / 2.0f; }
void LaunchTool::updateYaw(float delta) { mParameters.mAzimuth -= delta / 2.0f; }
void LaunchTool::updateSidespin(float delta) { mParameters.mSidespin += delta; }
void LaunchTool::updateBackspin(float delta) { mParameters.mBackspin += delta; }
void LaunchTool::updateSpeed(float delta)
{
    // At 74.9, a delta of 1 would give 75.2 and is held at 75.
    mParameters.mSpeed = std::clamp(mParameters.mSpeed + 0.3f * delta, kMinSpeed, kMaxSpeed);
}

void LaunchTool::resetToLast(float)
{
    if (mLastLaunch)
        mParameters = *mLastLaunch;
}

void LaunchTool::resetToDefault(float) { mParameters = LaunchParameters{}; }

void LaunchTool::usePreset(float)
{
    if (!mPresets.empty())
        mParameters = mPresets[mCurrentPreset];
}

void LaunchTool::cyclePresetsForward(float delta)
{
    if (!mPresets.empty())
        mCurrentPreset = (mCurrentPreset + 1) % mPresets.size();
    usePreset(delta);
}

void LaunchTool::cyclePresetsBackward(float delta)
{
    // The size is added before 1 is taken away so that the unsigned index cannot wrap below zero:
    // with three presets, 0 becomes (0 + 3 - 1) % 3 = 2.
    if (!mPresets.empty())
        mCurrentPreset = (mCurrentPreset + static_cast<uint32_t>(mPresets.size()) - 1) % mPresets.size();
    usePreset(delta);
}

} // namespace Vornak::dov

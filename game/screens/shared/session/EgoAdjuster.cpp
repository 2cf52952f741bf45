/*
 * Turns a held stick into ego changes that speed up. onAxis() starts a run and ties a per-frame
 * timer to it, each frame goes through adjust(), and reset() ends the run on a release, a change
 * of direction or an owner without a slot. Time and applied change count within the current
 * quarter-second step, while the number of steps sets the next rate.
 */
#include "game/screens/shared/session/EgoAdjuster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/SimulationComponent.h"
#include "game/gui/Window.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

namespace {

constexpr float kStepsPerSecond = 4.0f;
constexpr int32_t kFastestRate = 50;
// The first step is taken at once, as if a quarter second had passed.
constexpr float kFirstStep_s = 0.25f;

constexpr const char* kLitArrow = "ffffaaaa";
constexpr const char* kUnlitArrow = "ffffffff";

void colourArrow(Gui::Window* arrow, const char* colours)
{
    if (arrow)
        arrow->setProperty("ImageColours", colours);
}

// Truncated to a whole number: 1, 2, 3 and 4 steps give 1, 2, 5 and 8, and from 14 steps on the
// cap of 50 holds.
int32_t rateAfter(uint32_t steps)
{
    return std::clamp(int32_t(std::pow(double(steps), 1.5)), 1, kFastestRate);
}

} // namespace

EgoAdjuster::~EgoAdjuster()
{
    disconnectTimer();
}

void EgoAdjuster::onAxis(float x, Owner& owner)
{
    if (!owner.adjustedSlot() || !owner.updateSource() || std::fabs(x) < kAxisThreshold)
        return;
    const int32_t direction = x > 0.0f ? 1 : -1;
    if (mAdjusting && direction == mDirection)
        return;
    reset(owner);
    mTimerSource = owner.updateSource();
    // On real time: the steps keep their pace in a slowed game.
    mTimer = mTimerSource->connectRepeating(0.0f, &EgoAdjuster::onFrame, this, false, &owner);
    mAdjusting = true;
    mDirection = direction;
    mRate = direction;
    colourArrow(owner.adjustArrow(direction > 0), kLitArrow);
    colourArrow(owner.adjustArrow(direction < 0), kUnlitArrow);
    adjust(kFirstStep_s, owner);
}

void EgoAdjuster::onRelease(Owner& owner)
{
    if (mAdjusting)
        reset(owner);
}

void EgoAdjuster::reset(Owner& owner)
{
    disconnectTimer();
    mAdjusting = false;
    mDirection = 0;
    mRate = 0;
    mSteps = 0;
    mTime_s = 0.0f;
    mApplied = 0;
    colourArrow(owner.adjustArrow(true), kUnlitArrow);
    colourArrow(owner.adjustArrow(false), kUnlitArrow);
}

void EgoAdjuster::adjust(float dt, Owner& owner)
{
    UserSlot* slot = owner.adjustedSlot();
    if (!slot) {
        reset(owner);
        return;
    }
    mTime_s += dt;
    // The whole change due so far in this step. At rate 2, 0.125 s gives 1 and 0.25 s gives 2;
    // only the difference from mApplied is added to the egos.
    const int32_t target = int32_t(mTime_s * kStepsPerSecond * float(mRate));
    if (target != mApplied) {
        const int32_t change = target - mApplied;
        const uint32_t chosen = owner.adjustedEgo();
        const uint32_t first = chosen == kAllEgos ? 0 : chosen;
        const uint32_t last = chosen == kAllEgos ? kAllEgos - 1 : chosen;
        for (uint32_t ego = first; ego <= last && ego < slot->mEgos.size(); ++ego) {
            // Signed and wider than the ego, so that 0 minus 1 clamps to 0 and does not wrap
            // around.
            const int64_t value = int64_t(slot->mEgos[ego]) + change;
            setEgoValue(*slot, ego, uint32_t(std::clamp<int64_t>(value, 0, kLargestEgo)));
        }
        mApplied = target;
        owner.playSound(change > 0 ? kSoundUp : kSoundDown);
    }
    if (std::abs(target) >= std::abs(mRate)) {
        ++mSteps;
        mRate = mDirection * rateAfter(mSteps);
        mApplied = 0;
        mTime_s = 0.0f;
    }
    owner.refreshEgoDisplay();
}

// Uses the source the timer was made on, since the owner's current one may differ by now.
void EgoAdjuster::disconnectTimer()
{
    if (mTimerSource)
        mTimerSource->disconnectTick(&EgoAdjuster::onFrame, this);
    mTimerSource = nullptr;
    mTimer.reset();
}

} // namespace Vornak::dov

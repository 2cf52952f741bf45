/*
 * Moves a shown number to its target on a repeating timer that sleeps between counts. countTo
 * works out the distance and the step, startCount wakes the timer, each tick moves part of the
 * remaining distance into the shown value, and finishCount puts the timer back to sleep and
 * reports.
 */
#include "game/menus/widgets/CountUpDisplay.h"

#include <algorithm>
#include <cstdlib>

#include "game/SimulationComponent.h"
#include "game/audio/AudioSystem.h"

namespace Vornak::dov {

CountUpDisplay::CountUpDisplay(Gui::Window* text, Game::SimulationComponent& owner, const Settings& settings,
                               Audio::AudioSystem* audio)
    : mText(text, settings.mGrouped), mOwner(owner), mSettings(settings)
{
    // countTo divides by this, so it must not be zero.
    mSettings.mSteps = std::max(mSettings.mSteps, 1);
    mTickConnection = mOwner.connectRepeating(mSettings.mTickInterval_s, &CountUpDisplay::tick, this, true);
    if (mTickConnection)
        mTickConnection->suspend();
    if (audio && mSettings.mCueIndex >= 0)
        audio->getEventByIndex(mSettings.mCueIndex, mCue);
}

CountUpDisplay::~CountUpDisplay()
{
    // The owner outlives the display, so a timer left connected would call a destroyed object.
    mOwner.disconnectTick(&CountUpDisplay::tick, this);
    mOwner.disconnectTick(&CountUpDisplay::startCount, this);
    mCue.release();
}

void CountUpDisplay::setValue(int32_t value)
{
    mText.show(value);
    mDisplayed = value;
}

void CountUpDisplay::countTo(int32_t value, float delay_s)
{
    mRemaining = value - mDisplayed;
    // Cut to a whole number: a distance of 57 in 10 steps gives 5, so eleven ticks add 5 and a
    // twelfth adds 2.
    mStep = int32_t(float(mRemaining) / float(mSettings.mSteps));
    // A distance of 0 also gets a step of 1; its first tick adds 0 and finishes.
    if (mStep == 0)
        mStep = mRemaining < 0 ? -1 : 1;
    // Drops a delayed start still waiting from an earlier call.
    mOwner.disconnectTick(&CountUpDisplay::startCount, this);
    if (delay_s == 0.0f)
        startCount(0.0f);
    else
        mOwner.connectOnce(delay_s, &CountUpDisplay::startCount, this, true);
}

void CountUpDisplay::setCountTiming(float step_s, int32_t steps)
{
    mSettings.mTickInterval_s = step_s;
    mSettings.mSteps = std::max(steps, 1);
    mOwner.disconnectTick(&CountUpDisplay::tick, this);
    mTickConnection = mOwner.connectRepeating(mSettings.mTickInterval_s, &CountUpDisplay::tick, this, true);
    if (mTickConnection)
        mTickConnection->suspend();
}

void CountUpDisplay::startCount(float)
{
    // A count that is given a new target while running keeps its cue playing.
    if (!mCounting && !mCue.isEmpty())
        mCue.play();
    mCounting = true;
    if (mTickConnection)
        mTickConnection->resume();
}

void CountUpDisplay::tick(float)
{
    // The owner's activation wakes every timer of its entity, this one too.
    if (!mCounting) {
        if (mTickConnection)
            mTickConnection->suspend();
        return;
    }
    // Compares sizes without signs, so counting down works too: with -3 left and a step of -5 it
    // adds -3.
    const int32_t add = std::abs(mRemaining) < std::abs(mStep) ? mRemaining : mStep;
    mRemaining -= add;
    setValue(mDisplayed + add);
    if (mRemaining == 0)
        finishCount();
}

void CountUpDisplay::finishCount()
{
    mCounting = false;
    if (mTickConnection)
        mTickConnection->suspend();
    if (!mCue.isEmpty())
        mCue.stop();
    // Raised last, when the count is fully closed, so a handler may call countTo for the next one.
    mFinished.raise(mDisplayed);
}

} // namespace Vornak::dov

/*
 * Types notices onto one label and eats them away again, driven by one-shot timers. A push starts
 * the front entry if nothing is running; each tick draws one step and schedules the next, and the
 * last step removes the entry and starts its successor. mRunning holds from start() until that
 * removal, so one chain of ticks serves the whole queue.
 */
#include "game/hud/HudFurlAndChomp.h"

#include <CEGUI/UDim.h>

#include "game/SimulationComponent.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

void HudFurlAndChomp::build(Gui::Window* label, Game::SimulationComponent* timers)
{
    mLabel = label;
    mTimers = timers;
    if (mLabel)
        mLabel->setText("");
}

void HudFurlAndChomp::release()
{
    if (mTimers)
        mTimers->disconnectTick(&HudFurlAndChomp::tick, this);
    mQueue.clear();
    mRunning = false;
}

void HudFurlAndChomp::push(const char* text, const char* colour)
{
    if (!text || !*text)
        return;
    Entry entry;
    entry.mText = text;
    entry.mColour = colour ? colour : "";
    mQueue.push_back(std::move(entry));
    start();
}

void HudFurlAndChomp::flush()
{
    // While running, the front entry is the one on screen and tick() still needs it.
    if (mRunning && !mQueue.empty())
        mQueue.resize(1);
    else
        mQueue.clear();
}

void HudFurlAndChomp::setPosition(float xScale, float yScale)
{
    if (mLabel)
        mLabel->setPosition(CEGUI::UVector2(CEGUI::UDim(xScale, 0.0f), CEGUI::UDim(yScale, 0.0f)));
}

void HudFurlAndChomp::restoreBasePosition()
{
    if (mLabel)
        mLabel->restoreBaseSpatialData();
}

void HudFurlAndChomp::start()
{
    if (mQueue.empty() || mRunning)
        return;
    if (mLabel)
        mLabel->setProperty("TextColours", mQueue.front().mColour.c_str());
    mRunning = true;
    schedule(mQueue.front().mInterval_s);
}

void HudFurlAndChomp::schedule(float seconds)
{
    if (mTimers)
        mTimers->connectOnce(seconds, &HudFurlAndChomp::tick, this, false);
}

// For "AB" the ticks draw "", "A", "AB", then after the hold "AB", "B", "": typing grows from the
// left, and eating also removes from the left.
void HudFurlAndChomp::tick(float)
{
    if (mQueue.empty()) {
        mRunning = false;
        return;
    }
    Entry& entry = mQueue.front();
    const int32_t length = int32_t(entry.mText.size());
    if (entry.mDirection > 0) {
        if (entry.mSoundToggle)
            playInterfaceSound(kTypingSound);
        if (mLabel)
            mLabel->setText(entry.mText.substr(0, size_t(entry.mPosition)).c_str());
    } else if (mLabel) {
        mLabel->setText(entry.mText.substr(size_t(length - entry.mPosition)).c_str());
    }
    entry.mSoundToggle = !entry.mSoundToggle;
    entry.mPosition += entry.mDirection;
    // The bounds come before the index, since the position may be -1 or the full length here.
    while (entry.mPosition >= 0 && entry.mPosition < length && entry.mText[size_t(entry.mPosition)] == ' ')
        entry.mPosition += entry.mDirection;
    if (entry.mPosition > length) {
        entry.mPosition = length;
        entry.mDirection = -1;
        schedule(entry.mHold_s);
    } else if (entry.mPosition >= 0) {
        schedule(entry.mInterval_s);
    } else {
        if (mLabel)
            mLabel->setText("");
        // This ends the life of entry. The flag must drop before start(), which returns at once
        // while it is set.
        mQueue.pop_front();
        mRunning = false;
        start();
    }
}

} // namespace Vornak::dov

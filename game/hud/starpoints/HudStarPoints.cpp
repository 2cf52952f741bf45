/*
 * Announces star-point awards one at a time and keeps the account score counters in step. An award
 * event joins the queue; when no bar is showing, the front award fills the bar's texts, the story
 * plays, and two one-shot timers follow: one starts the bottom counter, the other ends the bar and
 * pulls the next award. When the bottom counter finishes, the top name and counter are refreshed.
 * The whole path runs only in games against the computer, a choice fixed at construction.
 */
#include "game/hud/starpoints/HudStarPoints.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/SimulationComponent.h"
#include "game/gui/AnimationStory.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/HumanSides.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {

namespace {

constexpr CountUpDisplay::Settings kCounterSettings{.mGrouped = true};

Gui::Window* findWindow(Gui::Layout& layout, const char* name) { return layout.getWindow(name); }

// The first slot of the first side that holds a local player.
const UserSlot* profileSlot(const MatchSetup& setup)
{
    for (uint32_t side = 0; side < 2; ++side) {
        if (const MatchTeam* team = setup.side(side)) {
            for (const UserSlot* slot : team->occupiedSlots())
                return slot;
        }
    }
    return nullptr;
}

// The first entry's length: its own duration, or its animation's when it sets none.
float firstEntryDuration(const Gui::AnimationStoryInstance& story)
{
    const Gui::AnimationStoryEntry* first = story.mAnimationStory ? story.mAnimationStory->mStoryEntries : nullptr;
    if (!first)
        return 0.0f;
    if (first->durationTimeS() > 0.0f)
        return first->durationTimeS();
    // Without a duration of its own, the entry's length is its end time less its start time, held
    // at zero or above. No layout gives 0.
    Gui::Layout* layout = story.getLayout();
    return layout ? std::max(first->getEndTime(*layout, false) - first->startTimeS(), 0.0f) : 0.0f;
}

} // namespace

StarPointsViewer starPointsViewerOf(const MatchSetup& setup, bool isSeasonGame)
{
    StarPointsViewer viewer;
    viewer.mAgainstComputer = teamControlFlagsCheck(setup, isSeasonGame);
    // With no local player on either side the name stays empty and the ego level 0.
    if (const UserSlot* slot = profileSlot(setup)) {
        viewer.mEgoLevel = int32_t(*std::min_element(slot->mEgos.begin(), slot->mEgos.end()));
        // The name's text is checked too, since a std::string must not be built from a null
        // pointer.
        if (const Input::InputOwner* user = findSlotUser(slot->mUser); user && user->mName.getText())
            viewer.mName = user->mName.getText();
    }
    return viewer;
}

HudStarPoints::HudStarPoints(Gui::Layout& layout, Gui::AnimationStoryInstance& story,
                             Game::SimulationComponent& timers, const StarPointsViewer& viewer)
    : mTimers(timers),
      mStory(story),
      mTopCounter(findWindow(layout, kTopScore), timers, kCounterSettings),
      mBottomCounter(findWindow(layout, kBottomScore), timers, kCounterSettings),
      mTopName(findWindow(layout, kTopName)),
      mBottomName(findWindow(layout, kBottomName)),
      mBarScore(findWindow(layout, kBarScore)),
      mBarMultiplier(findWindow(layout, kBarMultiplier)),
      mBarDescription(findWindow(layout, kBarDescription)),
      mPointsContainer(findWindow(layout, kPointsContainer)),
      mScoreContainer(findWindow(layout, kScoreContainer)),
      mTopScoreContainer(findWindow(layout, kTopScoreContainer)),
      mAgainstComputer(viewer.mAgainstComputer)
{
    setText(mTopName, "");
    setText(mBottomName, "");
    // Other games stop here: nothing is connected, and the handlers that could show something
    // check the same flag.
    if (!mAgainstComputer) {
        setContainersVisible(false);
        return;
    }
    // Hidden by alpha, not by visibility, so making the containers visible at an at-bat does not
    // by itself bring up the bar.
    if (mPointsContainer)
        mPointsContainer->setAlpha(0.0f);
    mLeaderboardEntry.mUserName = viewer.mName;
    mLeaderboardEntry.mDisplayName = viewer.mName;
    // The user's name comes from his platform account: it is shown, never read as markup.
    setPlainText(mBottomName, viewer.mName + " (ego " + std::to_string(viewer.mEgoLevel) + ")");
    // Runs before any award, so the top counter starts at 0 beside the user's own name.
    refreshEgo();
    mBottomFinished = mBottomCounter.connectFinished(&HudStarPoints::onBottomCountFinished, this);
}

HudStarPoints::~HudStarPoints()
{
    // Any of the three one-shot timers may still be pending when the HUD goes, and each would call
    // into this object.
    mTimers.disconnectTick(&HudStarPoints::runBarSequence, this);
    mTimers.disconnectTick(&HudStarPoints::endBar, this);
    mTimers.disconnectTick(&HudStarPoints::countAccountScore, this);
}

void HudStarPoints::onPlayerScoreUpdated(const PlayerScoreUpdated& event)
{
    if (!mAgainstComputer)
        return;
    // One that comes while another shows belongs to its burst and follows it without a wait.
    mFirstOfBurst = mAwards.empty() && !mShowing;
    mAwards.push_back(event.award);
    showNextAward();
}

void HudStarPoints::showNextAward()
{
    if (mAwards.empty() || mShowing)
        return;
    // Set before the first award's delay, so an award that arrives during that wait queues up
    // instead of overwriting the bar.
    mShowing = true;
    // A copy, because pop_front destroys the element a reference would point to.
    const StarPointAward award = mAwards.front();
    mAwards.pop_front();
    // The new total is stored at once, but the bottom counter starts towards it only when its
    // timer fires.
    mAccountScore = award.totalPoints;
    setText(mBarDescription, award.awardName ? award.awardName : "");
    char text[32];
    std::snprintf(text, sizeof text, "x%d", award.multiplier);
    setText(mBarMultiplier, text);
    std::snprintf(text, sizeof text, "%d", award.points);
    setText(mBarScore, text);
    // For the first of a burst the story starts after 0.6 s and the count at 0.6 + 0.9 = 1.5 s; a
    // follower's story starts now and its count after 0.9 s.
    if (mFirstOfBurst)
        mTimers.connectOnce(kFirstAwardDelay_s, &HudStarPoints::runBarSequence, this, true);
    else
        runBarSequence(0.0f);
    mFirstOfBurst = false;
}

void HudStarPoints::runBarSequence(float)
{
    mStory.stop();
    mStory.play(true, true);
    // The bar counts as done after the story's first entry, not after the whole story.
    mTimers.connectOnce(firstEntryDuration(mStory), &HudStarPoints::endBar, this, true);
    mTimers.connectOnce(kCountDelay_s, &HudStarPoints::countAccountScore, this, true);
}

void HudStarPoints::endBar(float)
{
    // Must be cleared first, since showNextAward returns while it is set. With the queue empty it
    // stays clear, and the next award opens a new burst with its delay.
    mShowing = false;
    showNextAward();
}

// Reads the total when the timer fires, not the one held when it was set.
void HudStarPoints::countAccountScore(float) { mBottomCounter.countTo(mAccountScore, 0.0f); }

void HudStarPoints::onBottomCountFinished(int32_t) { refreshEgo(); }

void HudStarPoints::refreshEgo()
{
    if (!mAgainstComputer)
        return;
    mLeaderboardEntry.mScore = mAccountScore;
    setPlainText(mTopName, mLeaderboardEntry.mDisplayName);
    mTopCounter.setValue(mLeaderboardEntry.mScore);
}

void HudStarPoints::setContainersVisible(bool visible)
{
    for (Gui::Window* container : {mPointsContainer, mScoreContainer, mTopScoreContainer}) {
        if (container)
            container->setVisibility(visible);
    }
}

void HudStarPoints::onAtBatStarting(const AtBatStarting&)
{
    // Without this check an at-bat would bring back the containers that the constructor hid.
    if (mAgainstComputer)
        setContainersVisible(true);
}

void HudStarPoints::onCinematicStarting(const CinematicStarting& event)
{
    switch (CinematicKind(event.kind)) {
    case CinematicKind::GameStart:
    case CinematicKind::HalfInningStart:
    case CinematicKind::GameEnd:
        setContainersVisible(false);
        break;
    // Other shots leave the containers as they are.
    default:
        break;
    }
}

} // namespace Vornak::dov

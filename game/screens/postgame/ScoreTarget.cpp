/*
 * Turns a score into the labels a player chases. Both display classes pass the score to their own
 * tracker first and then read the target's name and the numbers back, so the labels follow the
 * score just given. The tracker's best starts at 0 and only rises; the target is worked out from
 * it on each call rather than stored. The star-point widget also holds its numbers back until it
 * has been fed.
 */
#include "game/screens/postgame/ScoreTarget.h"

#include <CEGUI/Window.h>

#include "base/TextFormatting.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

namespace {

void setGrouped(Gui::Window* window, int64_t value)
{
    Plinth::PString text;
    formatIntegerWithSeparators(text, value);
    setText(window, text.getText() ? text.getText() : "");
}

} // namespace

void ScoreTarget::update(int64_t score)
{
    mCurrent = score;
    if (score > mBest)
        mBest = score;
}

const ScoreThreshold* ScoreTarget::target() const
{
    const ScoreThreshold* found = nullptr;
    // The loop runs on after a hit, so the last match wins: with 300, 200, 100 listed and a best
    // of 150 it ends on 200, the nearest. Listed the other way round, the same targets would give
    // 300.
    for (const ScoreThreshold& threshold : mTargets)
        if (threshold.mThreshold > mBest)
            found = &threshold;
    return found;
}

const std::string& ScoreTarget::targetName() const
{
    // Static because the name is returned by reference and must outlive the call.
    static const std::string highscore = kHighscore;
    const ScoreThreshold* found = target();
    return found ? found->mName : highscore;
}

int64_t ScoreTarget::targetValue() const
{
    const ScoreThreshold* found = target();
    return found ? found->mThreshold : mBest;
}

void ScoreTargetReadout::bind(const Gui::Window* scoreDisplay, Gui::Window* targetName, Gui::Window* targetValue)
{
    mScoreDisplay = scoreDisplay;
    mTargetName = targetName;
    mTargetValue = targetValue;
}

bool ScoreTargetReadout::isActive() const
{
    return mScoreDisplay && mScoreDisplay->getWindow() && mScoreDisplay->getWindow()->isVisible();
}

bool ScoreTargetReadout::update(int64_t score)
{
    if (!isActive())
        return false;
    mTarget.update(score);
    setText(mTargetName, mTarget.targetName().c_str());
    setGrouped(mTargetValue, mTarget.targetValue());
    return true;
}

void StarPointScoreWidget::bind(Gui::Window* targetName, Gui::Window* best, Gui::Window* score, Gui::Window* caption,
                                std::string captionText)
{
    mTargetName = targetName;
    mBest = best;
    mScore = score;
    mCaption = caption;
    mCaptionText = std::move(captionText);
}

void StarPointScoreWidget::setScores(int64_t gameScore, int64_t storedTotal)
{
    mGameScore = gameScore;
    mStoredTotal = storedTotal;
}

void StarPointScoreWidget::onScoreFeedReady(bool useStoredTotal)
{
    mFed = true;
    mShowStoredTotal = useStoredTotal;
    refresh();
}

void StarPointScoreWidget::refresh()
{
    setText(mCaption, mCaptionText.c_str());
    // Scores set before the feed are stored but not shown.
    if (!mFed)
        return;
    const int64_t shown = mShowStoredTotal ? mStoredTotal : mGameScore;
    mTarget.update(shown);
    setText(mTargetName, mTarget.targetName().c_str());
    setGrouped(mBest, mTarget.getBest());
    setGrouped(mScore, shown);
}

} // namespace Vornak::dov

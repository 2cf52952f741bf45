/*
 * Reports on a pitch in three ways: its speed, the grade of the pitcher's aim and the computer
 * batter's reading of it. The speed takes two events, since the release stores it in mPitchSpeed
 * and a later ball or non-foul strike turns it into text and plays the story for the side. The
 * grade and the batter's reading are shown at once from their own events, the latter through the
 * response label that the read-out owns. The pitching help uses the speed conversion too.
 */
#include "game/hud/panels/HudPitchReadout.h"

#include <CEGUI/ColourRect.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/hud/panels/HudBattingReadouts.h"
#include "game/match/computer/PitchSelection.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/UISimulationLogic.h"

namespace Vornak::dov {

namespace {

constexpr float kMilesPerHourPerMetrePerSecond = 2.2369363f;
constexpr float kMiddleRadius = 0.25f;
constexpr int32_t kFooledSound = 187;
constexpr int32_t kAnticipatedSound = 188;
constexpr float kGradeOffsetX = -0.05f;
constexpr float kGradeOffsetY = 0.02f;

// By grade 0 to 5.
constexpr const char* kGradePrefixes[] = {"", "great:", "good:", "", "", "missed:"};
constexpr int32_t kGreatGrade = 1;
constexpr int32_t kMissedGrade = 5;
constexpr int32_t kGreatSound = 172;
constexpr int32_t kMissedSound = 173;

// The pitch-type guess of a computer batter: the nearer of the aim's two candidates.
const char* guessedPitch(const GameStateRoot& root)
{
    const GameStateControls& controls = root.getControls();
    const PitchTypeCandidates candidates = pitchTypeCandidates(root.getTeams().mPitchingHandFlag,
                                                               controls.mPitchDirection[0], controls.mPitchDirection[1]);
    // A missing candidate or two equal ones name no pitch type; without this check the unsigned
    // clamp below would turn a negative row into the last one.
    if (candidates.mFromRow < 0 || candidates.mToRow < 0 || candidates.mFromRow == candidates.mToRow)
        return "meatball";
    const int32_t row = candidates.mBlend < 0.5f ? candidates.mFromRow : candidates.mToRow;
    return kPitchTypeTable[std::min<uint32_t>(uint32_t(row), kPitchTypeRowCount - 1)].mName.data();
}

// Where the pitch crossed as a batter of that side reads it.
const char* guessedLocation(float x, float y, bool batterSide)
{
    // The middle is a circle and is tested first: (0.2, 0.1) lies about 0.22 out, so it counts as
    // the middle.
    if (std::sqrt(x * x + y * y) < kMiddleRadius)
        return "down the middle";
    // The larger axis decides and a tie goes to high or low. A positive x is inside when the flag
    // is set and outside when it is clear.
    if (std::fabs(x) > std::fabs(y))
        return (x > 0.0f) == batterSide ? "inside" : "outside";
    return y > 0.0f ? "high" : "low";
}

} // namespace

// Adding 0.5 before the cut rounds to the nearest for speeds of zero and up: 40 m/s is 89.48 and
// gives 89.
int32_t milesPerHour(float metresPerSecond) { return int32_t(metresPerSecond * kMilesPerHourPerMetrePerSecond + 0.5f); }

std::string pitchSpeedText(float metresPerSecond)
{
    const int32_t mph = milesPerHour(metresPerSecond);
    // The marks go by the rounded number, so 40.1 m/s, which is 89.70 before rounding, reads "90
    // MPH!".
    return std::to_string(mph) + " MPH" + (mph >= 100 ? "!!" : mph >= 90 ? "!" : "");
}

AIPitchingResponseLabel::AIPitchingResponseLabel(const HudMemberContext& context)
{
    mLabel = context.mLayout.findWindow("InGameHUD/AIPitchingResponse");
}

void AIPitchingResponseLabel::show(const AIBatterAnticipationDetermined& event)
{
    const GameStateRoot* root = getGameStateRoot();
    const int32_t result = event.anticipation;
    if (!root || result < 1 || result > 3 || !mLabel)
        return;
    // Cleared first because the fooled branch writes no details and would otherwise keep the last
    // guess on screen.
    mLabel->setChildText("Details", "");
    if (result == 1) {
        playInterfaceSound(kFooledSound);
        mLabel->setText("fooled!");
    } else {
        playInterfaceSound(kAnticipatedSound);
        mLabel->setText("anticipated!");
        const float* location = root->getBall().mPitchLocation;
        mLabel->setChildText("Details", result == 2 ? guessedPitch(*root)
                                                    : guessedLocation(location[0], location[1],
                                                                      root->getTeams().mBattingHandFlag));
    }
    const bool batterSide = root->getTeams().mBattingHandFlag;
    mLabel->setAlpha(1.0f);
    mLabel->show();
    if (Gui::Animation* shown = mLabel->getAnimation(batterSide ? "ShowAIPitchingResponseLabelRight"
                                                                : "ShowAIPitchingResponseLabelLeft")) {
        shown->setDuration(kShown_s);
        shown->startFromBase(true);
    }
    // After the animation's return to the base, which would undo it.
    tiltLabel(mLabel, !batterSide);
}

HudPitchReadout::HudPitchReadout(const HudMemberContext& context) : mResponse(context)
{
    Gui::Layout& layout = context.mLayout;
    // The order follows HudSide, whose value indexes the array in showPitchSpeed: Left 0, Right 1.
    mSpeedStories[0] = &context.mStories.findAnimationStory("PitchSpeedDisplayLeft", &layout);
    mSpeedStories[1] = &context.mStories.findAnimationStory("PitchSpeedDisplayRight", &layout);
    mSpeedText = layout.findWindow("InGameHUD/PitchSpeedInfo/Text");
    mGrade = layout.findWindow("InGameHUD/PitchingPower");
    if (mGrade)
        mGrade->hide();
    mGradeFade = mGrade ? mGrade->getAnimation("DelayFadeOutPowerMeter") : nullptr;
    if (Gui::Window* container = layout.findWindow("InGameHUD/PitchSpeedInfo"))
        container->setAlpha(0.0f);
}

void HudPitchReadout::onBallPitched(const BallPitched& event)
{
    const Vectormath::Scalar::Aos::Vector4& v = event.velocity;
    // The length of x, y and z, leaving w out; (0, -3, 40) gives about 40.11 m/s, shown as 90 MPH.
    mPitchSpeed = std::sqrt(v.getX() * v.getX() + v.getY() * v.getY() + v.getZ() * v.getZ());
}

void HudPitchReadout::onBallRuled(const BallRuled&, HudSide side) { showPitchSpeed(side); }

void HudPitchReadout::onStrikeRuled(const StrikeRuled& event, HudSide side)
{
    if (event.kind != kFoulStrikeKind)
        showPitchSpeed(side);
}

void HudPitchReadout::showPitchSpeed(HudSide side)
{
    if (mSpeedText)
        mSpeedText->setText(pitchSpeedText(mPitchSpeed).c_str());
    // The story pointer needs no null check because the constructor fills both entries from
    // references.
    mSpeedStories[uint32_t(side)]->play(true, true);
}

void HudPitchReadout::onPitchingMinigameComplete(const PitchingMinigameComplete& event)
{
    const float x = event.accuracy;
    const int32_t grade = event.grade;
    // A grade outside the table gets an empty prefix instead of an out-of-range read; grade 1 with
    // an accuracy of 0.8 reads "great: 79".
    const char* prefix = grade >= 0 && grade < int32_t(std::size(kGradePrefixes)) ? kGradePrefixes[grade] : "";
    if (mGrade) {
        mGrade->setText((std::string(prefix) + " " + std::to_string(shownPercent(x))).c_str());
        // Runs from red at 0 through white at 0.5 to green at 1: 0.25 gives (1, 0.5, 0.5) and 0.75
        // gives (0.5, 1, 0.5).
        const CEGUI::Colour colour = x < 0.5f ? CEGUI::Colour(1.0f, 2.0f * x, 2.0f * x, 1.0f)
                                              : CEGUI::Colour(1.0f - 2.0f * (x - 0.5f), 1.0f,
                                                              1.0f - 2.0f * (x - 0.5f), 1.0f);
        mGrade->setTextColours(CEGUI::ColourRect(colour));
        placeAtProjection(mGrade, event.target.getX(), event.target.getY(), event.target.getZ(), kGradeOffsetX,
                          kGradeOffsetY);
        mGrade->setAlpha(1.0f);
        mGrade->show();
    }
    if (mGradeFade) {
        mGradeFade->setDuration(kGradeShown_s);
        mGradeFade->start();
    }
    // Only these two grades have a sound, which plays even when the grade window was not found.
    if (grade == kGreatGrade)
        playInterfaceSound(kGreatSound);
    else if (grade == kMissedGrade)
        playInterfaceSound(kMissedSound);
}

void HudPitchReadout::onAIBatterAnticipationDetermined(const AIBatterAnticipationDetermined& event)
{
    mResponse.show(event);
}

} // namespace Vornak::dov

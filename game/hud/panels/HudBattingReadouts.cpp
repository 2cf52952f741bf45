/*
 * Tells the batter how hard and how well timed a swing was, driven by game events. Each accepted
 * charging event writes the power number, starts its fade and leaves the value in mLastPower,
 * which the hit handler reads to announce the final power. The timing label keeps no value between
 * events and takes its category from the match controls when a strike is ruled. Both pick a left
 * or right animation from the side handed in.
 */
#include "game/hud/panels/HudBattingReadouts.h"

#include <CEGUI/ColourRect.h>

#include <iterator>
#include <string>

#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/HumanSides.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

namespace {

// The controls' swing kinds.
constexpr uint32_t kContactSwing = 1;
constexpr uint32_t kPowerSwing = 2;
constexpr float kLabelOffsetX = -0.05f;
constexpr int32_t kStrongContactSound = 167;

struct TimingRow {
    const char* mText;
    int32_t mSound;
};
// By timing category, very early to very late.
constexpr TimingRow kTimings[] = {{"VERY EARLY!", 166}, {"EARLY", 165}, {"LATE", 165}, {"VERY LATE!", 165}};

const char* sided(HudSide side, const char* left, const char* right) { return side == HudSide::Right ? right : left; }

} // namespace

HudPowerLabel::HudPowerLabel(const HudMemberContext& context)
{
    mLabel = context.mLayout.findWindow("InGameHUD/BattingPower");
    if (mLabel)
        mLabel->hide();
    mFade = mLabel ? mLabel->getAnimation("DelayFadeOutPowerMeter") : nullptr;
    if (mFade)
        mFade->setDuration(kFade_s);
}

void HudPowerLabel::onShowBattingPower(const ShowBattingPower& event)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || batterController() == 0 || root->getControls().mSwingKind == kContactSwing || !mLabel)
        return;
    const float x = event.power;
    mLabel->setText(std::to_string(shownPercent(x)).c_str());
    // Growing power drains red and blue, shrinking power drains green and blue: 0.3 after 0.2
    // gives (0.7, 1, 0.7), but 0.3 after 0.5 gives (1, 0.7, 0.7).
    const CEGUI::Colour colour = x >= mLastPower ? CEGUI::Colour(1.0f - x, 1.0f, 1.0f - x, 1.0f)
                                                 : CEGUI::Colour(1.0f, 1.0f - x, 1.0f - x, 1.0f);
    mLabel->setTextColours(CEGUI::ColourRect(colour));
    placeAtProjection(mLabel, event.location.getX(), event.location.getY(), event.location.getZ(), kLabelOffsetX,
                      0.0f);
    mLabel->setAlpha(1.0f);
    mLabel->show();
    if (mFade)
        mFade->start();
    // Stored last, since the colour above compares against the previous value.
    mLastPower = x;
}

void HudPowerLabel::onBallHit(const BallHit&, HudSide side)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || root->getControls().mSwingKind != kPowerSwing || !mLabel)
        return;
    // A fade left running from the charge would work against the result label shown next.
    if (mFade)
        mFade->stop();
    mLabel->setAlpha(1.0f);
    mLabel->show();
    const int32_t power = shownPercent(mLastPower);
    mLabel->setText(("power: " + std::to_string(power)).c_str());
    if (Gui::Animation* shown = mLabel->getAnimation(sided(side, "ShowTimingLabelLeft", "ShowTimingLabelRight"))) {
        shown->setDuration(kContactLabel_s);
        shown->startFromBase(false);
    }
    // The cut percent is compared, so 0.97 gives 96 and sounds, while 0.96 gives 95 and does not.
    if (power >= kStrongContactFrom)
        playInterfaceSound(kStrongContactSound);
}

HudSwingTiming::HudSwingTiming(const HudMemberContext& context)
{
    mLabel = context.mLayout.findWindow("InGameHUD/TimingResponse");
}

void HudSwingTiming::onStrikeRuled(const StrikeRuled& event, HudSide side)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || event.kind == kFoulStrikeKind)
        return;
    const int32_t timing = int32_t(root->getControls().mTimingCategory);
    // Only categories 1 to 4 have a row; the check keeps the index below in range.
    if (timing < 1 || timing > int32_t(std::size(kTimings)))
        return;
    const TimingRow& row = kTimings[timing - 1];
    if (mLabel) {
        mLabel->setText(row.mText);
        if (Gui::Animation* shown =
                mLabel->getAnimation(sided(side, "ShowTimingLabelLeft", "ShowTimingLabelRight"))) {
            shown->setDuration(kShown_s);
            shown->startFromBase(true);
        }
    }
    // Comes after startFromBase, whose return to the base would undo the tilt; with no label this
    // does nothing and the sound still plays.
    tiltLabel(mLabel, side == HudSide::Right);
    playInterfaceSound(row.mSound);
}

} // namespace Vornak::dov

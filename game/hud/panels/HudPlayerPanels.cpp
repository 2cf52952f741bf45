/*
 * Fills the pitcher's, batter's and fielder's cards from the live match state as game events
 * arrive. A play start or an on-field substitution refills the two at-bat cards and empties the
 * moods, which come back only when the mood methods are called. The fielder's card has its own
 * path: a selection fills it and plays the slide-in, and a deselection arms a timer for the
 * slide-out. That timer is the one piece of pending work, and a new selection or the destructor
 * cancels it.
 */
#include "game/hud/panels/HudPlayerPanels.h"

#include <string>

#include "game/SimulationComponent.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/hud/panels/HudMoods.h"
#include "game/match/computer/GamePressure.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/menus/framework/UISimulationLogic.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

constexpr const char* kRoleTexts[] = {"", "SP", "RP", "CP"};

// The fielding side's pitcher: the first entry at the pitcher's position.
const LineupEntry* currentPitcher(const GameStateTeams& teams)
{
    // A fielding side without a team gives null, which callers take as having no pitcher to show.
    const GameStateTeamRecord& fielding = teams.getFieldingRecord();
    return fielding.mTeam ? fielding.mTeam->mLineup.findAtPosition(kPitcherPosition) : nullptr;
}

} // namespace

// The range check keeps the index inside the table: -1 or 4 gives the empty text.
const char* pitcherRoleText(int32_t role) { return role >= 1 && role <= 3 ? kRoleTexts[role] : ""; }

std::string batterPositionText(const LineupEntry& batter, const Lineup& lineup)
{
    // Both halves are needed: a real pitcher batting in his own place keeps his normal
    // abbreviation, while a non-pitcher there who bats seventh reads "7 / PH".
    const bool pinchHitter = batter.mPosition == kPitcherPosition && !batter.isPitcher();
    return std::to_string(batter.mBattingOrder) + " / " +
           (pinchHitter ? std::string("PH") : lineup.getPositionAbbreviation(uint32_t(batter.mPosition)));
}

HudPlayerPanels::HudPlayerPanels(const HudMemberContext& context) : mTimers(context.mTimers)
{
    Gui::Layout& layout = context.mLayout;
    mPitcher.build(layout, "InGameHUD/Pitcher", "InGameHUD/Pitcher/PitcherImage");
    mBatter.build(layout, "InGameHUD/Batter/BatterSkills", "InGameHUD/Batter/BatterImage");
    mStaminaBar = layout.findWindow("InGameHUD/Pitcher/StaminaBar");
    mBatterPosition = layout.findWindow("InGameHUD/Batter/BatterSkills/NameBG/position");
    mPitcherMood = layout.findWindow("InGameHUD/Pitcher/PitcherImage/Clipper/Mugshot/state");
    mBatterMood = layout.findWindow("InGameHUD/Batter/BatterImage/Clipper/Mugshot/state");
    mPitcherRole = layout.findWindow("InGameHUD/Pitcher/NameBG/role");
    // Without an image name the card has no mug shot windows, so fill skips that step for
    // fielders.
    mFielder.build(layout, "InGameHUD/Fielder", nullptr);
    mSlideIn = &context.mStories.findAnimationStory("FielderSlideInLeft", &layout);
    mSlideOut = &context.mStories.findAnimationStory("FielderSlideOutLeft", &layout);
    hideAll();
}

// The timer holds a pointer to this object, so a slide-out still pending must not outlive it.
HudPlayerPanels::~HudPlayerPanels() { mTimers.disconnectTick(&HudPlayerPanels::onSlideOutDue, this); }

void HudPlayerPanels::onPlayStarted(const PlayStarted&)
{
    refreshSkills();
    clearMoods();
}

void HudPlayerPanels::onSubstitutionMade(const SubstitutionMade& event)
{
    if (!event.onField)
        return;
    refreshSkills();
    clearMoods();
}

void HudPlayerPanels::onAtBatEnding(const AtBatEnding&) { hideAll(); }

// Only the fielder's card goes at the end of a play; the at-bat cards stay until the at-bat ends
// or a cinematic starts.
void HudPlayerPanels::onPlayEnding(const PlayEnding&) { mFielder.hide(); }

void HudPlayerPanels::onCinematicStarting(const CinematicStarting&) { hideAll(); }

void HudPlayerPanels::onFielderSelected(const FielderSelected& event)
{
    // The selected flag is passed on even without a fielder, so a deselection that names nobody
    // still arms the slide-out.
    showFielder(event.fielder ? &event.fielder->rosterEntry() : nullptr, event.selected);
}

void HudPlayerPanels::showFielder(const LineupEntry* fielder, bool selected)
{
    if (!selected) {
        mTimers.connectOnce(kSlideOutDelay_s, &HudPlayerPanels::onSlideOutDue, this, true);
        return;
    }
    // Without this, a deselection at 10.0 s followed by a selection at 11.0 s would slide the new
    // fielder's card out at 11.5 s.
    mTimers.disconnectTick(&HudPlayerPanels::onSlideOutDue, this);
    // fill also shows the card again after an earlier hide, so it comes before the slide-in.
    if (fielder)
        mFielder.fill(*fielder, CardKind::Fielder, nullptr, 0.0f);
    mSlideIn->play(true, true);
}

void HudPlayerPanels::onSlideOutDue(float) { mSlideOut->play(true, true); }

void HudPlayerPanels::showPitcherMood()
{
    const GameStateRoot* root = getGameStateRoot();
    const LineupEntry* pitcher = root ? currentPitcher(root->getTeams()) : nullptr;
    // Uses the same pressure function as the pitcher's card, so the mood and the card's pressure
    // level follow one measure.
    if (pitcher)
        showMood(mPitcherMood, moodKind(pitchingPressure(root->getSituation()), pitcher->skill(Skill::Mojo)));
}

void HudPlayerPanels::showBatterMood()
{
    const GameStateRoot* root = getGameStateRoot();
    const LineupEntry* batter = root ? root->getTeams().findCurrentBatterEntry() : nullptr;
    if (batter)
        showMood(mBatterMood, moodKind(battingPressure(root->getSituation()), batter->skill(Skill::Mojo)));
}

void HudPlayerPanels::refreshSkills()
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    const GameStateTeams& teams = root->getTeams();
    // Side 0 of the portraits is the home side.
    const auto mugShotOf = [this](const GameStateTeamRecord& side, const LineupEntry& player) {
        // Dereferences the side's team, so callers must know it is there: currentPitcher finds
        // nobody without a fielding team, and the batter's branch tests its team itself.
        return mMugShots.imageFor(*side.mTeam, side.mIsHome ? 0 : 1, player.mPlayerID);
    };
    if (const LineupEntry* pitcher = currentPitcher(teams)) {
        const MugShotImage mugShot = mugShotOf(teams.getFieldingRecord(), *pitcher);
        mPitcher.fill(*pitcher, CardKind::Pitcher, &mugShot, pitchingPressure(root->getSituation()));
        // The bar shows what is left, not what is spent: a fatigue of 0.3 gives 0.7.
        if (mStaminaBar)
            mStaminaBar->setPropertyFloat("Skill", 1.0f - pitcher->mSkills.mFatigue);
        if (mPitcherRole)
            mPitcherRole->setText(pitcherRoleText(pitcher->mSecondaryPositionID));
    }
    const GameStateTeamRecord& batting = teams.getBattingRecord();
    const LineupEntry* batter = teams.findCurrentBatterEntry();
    if (batter && batting.mTeam) {
        const MugShotImage mugShot = mugShotOf(batting, *batter);
        mBatter.fill(*batter, CardKind::Batter, &mugShot, battingPressure(root->getSituation()));
        if (mBatterPosition)
            mBatterPosition->setText(batterPositionText(*batter, batting.mTeam->mLineup).c_str());
    }
}

void HudPlayerPanels::clearMoods()
{
    for (Gui::Window* mood : {mPitcherMood, mBatterMood}) {
        if (mood)
            mood->setText("");
    }
}

void HudPlayerPanels::hideAll()
{
    mPitcher.hide();
    mBatter.hide();
    mFielder.hide();
}

} // namespace Vornak::dov

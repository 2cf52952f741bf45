/*
 * Shows the state of the match between half innings: the line score, the next three batters, the
 * fielding side's pitcher and, when extra innings open, an overtime notice with its animation. The
 * windows and the animation story are found once on initialising, and each activation reads all
 * values afresh from the match state before the layout is made visible. The cinematic events and
 * the skip come from the base class. Batters are taken from the side at bat and the pitcher from
 * the other side, so the two sections use opposite team indices for the statistics.
 */
#include "game/hud/overlays/NewInningOverlay.h"

#include <cstdio>

#include <CEGUI/UDim.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/hud/overlays/BatterPanel.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/stats/BoxScoreRecords.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/screens/postgame/BoxScoreTables.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sNewInningOverlayClass,
                        Plinth::PCompiledClassDescriptor<NewInningOverlay, CinematicOverlay,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "NewInningOverlay"));

// The order is counted from 1 and wraps. With nine batters, starting at 8 gives 8, 9, 1.
std::array<uint32_t, 3> nextBattingSlots(uint32_t first)
{
    std::array<uint32_t, 3> slots{};
    // A slot of 0 or one beyond the order starts at the leadoff batter, so the result always holds
    // valid slots.
    uint32_t slot = first < 1 || first > Lineup::kBattingOrderSize ? 1 : first;
    for (uint32_t& next : slots) {
        next = slot;
        // The remainder is taken before adding one, which keeps the range at 1 to the order's
        // size: for nine, 9 % 9 + 1 is 1, and 8 % 9 + 1 is 9.
        slot = slot % Lineup::kBattingOrderSize + 1;
    }
    return slots;
}

// A null season leaves out the ERA part, which is how the caller asks for the game's figures
// alone.
std::string pitcherGameLine(const PitchingStatistics& game, const PitchingStatistics* season)
{
    char text[160];
    int length = std::snprintf(text, sizeof text, "Pitches: %u    Strikeouts: %u    Walks: %u    Hits: %u",
                               game.mTotalPitches, game.mStrikeOuts, game.mBaseOnBalls, game.mHits);
    // snprintf returns the length the full text needs, which can exceed the buffer, or a negative
    // value on failure. Checking both keeps the append position and the remaining size valid.
    if (season && length > 0 && size_t(length) < sizeof text)
        std::snprintf(text + length, sizeof text - size_t(length), "    ERA: %.2f",
                      double(postgame::earnedRunAverage(season->mEarnedRuns, season->mOutsPitched)));
    return text;
}

// True for one half inning of a game only: with 9 scheduled it is the top of the 10th, not the
// bottom of the 10th or the top of the 11th.
bool opensExtraInnings(uint32_t inning, bool topHalf, uint32_t scheduledInnings)
{
    return topHalf && inning == scheduledInnings + 1;
}

void NewInningOverlay::initialise()
{
    mLayout = layoutOf(*this, kLayoutName);
    if (mLayout) {
        mLayout->setVisibility(false);
        mBoard.setup(*mLayout, kBoardPrefix);
        mCurrentMarker = mLayout->getWindow(kCurrentMarkerWindow);
        // Rows are counted from 0 here but from 1 in the layout's window names.
        for (uint32_t row = 0; row < kNextBatterRows; ++row) {
            mNextBatters[row].mPosition = mLayout->getWindowFormatted(kNextBatterFormat, row + 1, "NextBatterPosition");
            mNextBatters[row].mName = mLayout->getWindowFormatted(kNextBatterFormat, row + 1, "NextBatter");
            mNextBatters[row].mAverage = mLayout->getWindowFormatted(kNextBatterFormat, row + 1, "NextBatterAvg");
        }
        mPitcherName = mLayout->getWindow(kPitcherNameWindow);
        mPitcherStats = mLayout->getWindow(kPitcherStatsWindow);
        mOvertime = mLayout->getWindow(kOvertimeWindow);
        mPlayBall.initialise(*mLayout, kPlayBallWindow, ControllerButton::A, true, mConnections,
                             &NewInningOverlay::skip, this);
    }
    // The lookup returns a reference, so the pointer is set from here on, even without a layout.
    // Both activate and deactivate use it without a null check and so depend on this having run.
    mOvertimeStory = &findAnimationStory(kOvertimeStory, mLayout);
    // Bound once for the players found at this point; activations do not bind again.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        bindButtonForUsers(mPlayBall, *input, "NAVPROC", matchInputOwners());
    connectCinematics(mLayout, kLayoutName, mConnections);
}

void NewInningOverlay::release()
{
    releaseCinematics();
    mConnections.disconnectAll();
}

// The sections are filled while the layout is still hidden, so the previous half inning's values
// are not shown first.
void NewInningOverlay::activate()
{
    fillLineScore();
    fillNextBatters();
    fillPitcher();
    const GameStateRoot* root = getGameStateRoot();
    const bool overtime = root && opensExtraInnings(root->getSituation().mInning, root->getSituation().mTopHalf,
                                                    getMatchSetup().mScheduledInnings);
    // Set both ways on each activation, so the notice from the 10th is hidden again in later
    // innings.
    if (mOvertime)
        mOvertime->setVisibility(overtime);
    // A story without a layout has nothing to play on and is left alone.
    if (overtime && mOvertimeStory->getLayout())
        mOvertimeStory->play(true, true);
    if (mLayout)
        mLayout->setVisibility(true);
    openForSkip();
}

void NewInningOverlay::deactivate()
{
    mOvertimeStory->startPendingEntries();
    if (mLayout)
        mLayout->setVisibility(false);
}

void NewInningOverlay::fillLineScore()
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    LineScoreTotals home;
    LineScoreTotals away;
    root->getStatistics().lineScoreTotals(kHomeTeam, home);
    root->getStatistics().lineScoreTotals(kAwayTeam, away);
    GameStateTeams& teams = root->getTeams();
    mBoard.fillRow(mBoard.mAway, teams.getAway().mName, teams.getAway().mTeam.get(), away.mRunsTotal);
    mBoard.fillRow(mBoard.mHome, teams.getHome().mName, teams.getHome().mTeam.get(), home.mRunsTotal);
    // An out-parameter: fillInnings may point it at the cell of the inning being played. If it
    // stays null, the marker is not moved.
    Gui::Window* current = nullptr;
    mBoard.fillInnings(home.mRuns, away.mRuns, getMatchSetup().mScheduledInnings, &current);
    if (!current)
        return;
    if (mCurrentMarker) {
        CEGUI::URect area;
        // The marker takes the screen area of the current inning's cell, so it follows the board
        // without positions of its own.
        mCurrentMarker->setScreenArea(current->getScreenArea(area));
    }
    // Emptied after fillInnings, which would otherwise write the cell again, so the marker lies
    // over a cell without a number.
    current->setText("");
}

void NewInningOverlay::fillNextBatters()
{
    const GameStateRoot* root = getGameStateRoot();
    const GameStateTeamRecord* batting = root ? &root->getTeams().getBattingRecord() : nullptr;
    // Without a match state or a batting team the rows keep their last texts.
    if (!batting || !batting->mTeam)
        return;
    const uint32_t team = root->getSituation().isHomeBatting() ? kHomeTeam : kAwayTeam;
    Lineup& lineup = batting->mTeam->mLineup;
    const std::array<uint32_t, 3> slots = nextBattingSlots(lineup.getCurrentBattingSlot());
    for (uint32_t row = 0; row < kNextBatterRows; ++row) {
        // Can be null for an unfilled slot; the row then shows its number with an empty name and
        // summary.
        const LineupEntry* batter = lineup.battingTableEntry(int32_t(slots[row]));
        NextBatterRow& windows = mNextBatters[row];
        setPlainText(windows.mPosition, std::to_string(slots[row]));
        setPlainText(windows.mName, batter ? batter->mFirstName + " " + batter->mLastName : std::string());
        OffensiveStatistics line;
        if (batter)
            root->getStatistics().liveOffensiveStatistics(team, batter->getKey(), line);
        // A batter who has not batted yet reads "first at-bat", while a missing batter gives an
        // empty text.
        setPlainText(windows.mAverage, batter ? battingGameSummary(line) : std::string());
    }
}

void NewInningOverlay::fillPitcher()
{
    const GameStateRoot* root = getGameStateRoot();
    const GameStateTeamRecord* fielding = root ? &root->getTeams().getFieldingRecord() : nullptr;
    const LineupEntry* pitcher =
        fielding && fielding->mTeam ? fielding->mTeam->mLineup.findAtPosition(kPitcherPosition) : nullptr;
    // No match state, no fielding team and no pitcher all arrive here as null. Both texts are
    // emptied, so the previous pitcher does not stay on view, and root is known to be set below.
    if (!pitcher) {
        setPlainText(mPitcherName, std::string());
        setPlainText(mPitcherStats, std::string());
        return;
    }
    // The reverse of the batting side's choice: while the home team bats, the pitcher belongs to
    // the away team, and his statistics are looked up there.
    const uint32_t team = root->getSituation().isHomeBatting() ? kAwayTeam : kHomeTeam;
    setPlainText(mPitcherName, pitcher->mFirstName + " " + pitcher->mLastName);
    PitchingStatistics game;
    root->getStatistics().livePitchingStatistics(team, pitcher->getKey(), game);
    PitchingStatistics season;
    const bool seasonGame = getMatchSetup().mGameMode == GameMode::Season;
    if (seasonGame)
        root->getStatistics().pitchingStatistics(team, pitcher->getKey(), season, false);
    // The season record is passed on only when it was filled above; otherwise null leaves out the
    // ERA instead of working one out from an empty record.
    setPlainText(mPitcherStats, pitcherGameLine(game, seasonGame ? &season : nullptr));
}

} // namespace Vornak::dov

#pragma once
// A whole computer game played headless in Stadium01's level: the match set up as the developer
// tools set up a quick game (two computer teams, home 1 and away 2, read through a database
// component, the umpire crew drawn from the counter), then given its innings (the exhibition's
// nine unless told otherwise) and played at frames of 1/60 s until the game's closing cinematic
// ends. The checks read what the game left behind: the line score and the box score with its
// pitching decisions, the half-innings' outs, every play's end reason, the flow monitor's reports
// and the statistics gatherers' counters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/SimulationComponent.h"
#include "game/match/flow/BaseballGameSim.h"
#include "game/match/flow/PlayEndingMonitor.h"
#include "game/match/setup/DebugMatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/match/stats/GameSummary.h"
#include "game/match/stats/GlobalStatsGatherUtility.h"
#include "game/match/stats/PerPlayerStatsGatherUtility.h"
#include "game/players/testsupport/PlayedMatch.h"

namespace Vornak::dov::Testing {

class WholeGame : public PlayedMatch {
public:
    static constexpr int32_t kHomeTeamID = 1;
    static constexpr int32_t kAwayTeamID = 2;
    static constexpr uint32_t kExhibitionInnings = 9;

    // One half-inning as it closed.
    struct HalfInning {
        uint32_t mInning;
        bool mTop;
        uint32_t mOuts;
    };

    // The debug set-up from the counter, its line-ups read, then the game placed with `innings`
    // and frames until it is ready.
    void startGame(uint32_t counter, uint32_t innings = kExhibitionInnings)
    {
        resetGlobalRandomState(counter);
        ASSERT_EQ(mSetup.begin(kStadium, kHomeTeamID, kAwayTeamID, mWorld->getDatabaseThread(), mSave), Plinth::PE_OK);
        for (uint32_t frame = 0; frame < 30 && !mSetup.isReady(); ++frame)
            advance(1);
        ASSERT_TRUE(mSetup.isReady());
        placeReadyGame(innings);
        Game::SimulationComponent& top = mRoot->getComponent();
        top.subscribe(&WholeGame::onHalfInningEnding, this);
        top.subscribe(&WholeGame::onPlayEnding, this);
        top.subscribe(&WholeGame::onCinematicEnding, this);
        mPlayMonitor = childLogic<PlayEndingMonitor>();
        ASSERT_NE(mPlayMonitor, nullptr);
    }

    // A game in which nothing at all happens this long is stuck: longer than any play may run.
    static constexpr float kStuck_s = 90.0f;
    // A whole game ends within an hour of play.
    static constexpr float kLongestGame_s = 3600.0f;

    // Frames until the closing cinematic has ended (true), or `seconds` have passed in all, or
    // the game is stuck (false).
    bool playToEnd(float seconds)
    {
        size_t events = mLog.entries().size();
        uint32_t quietFrames = 0;
        const float start_s = playedSeconds();
        advanceWhile([&] {
            if (playedSeconds() > start_s) {
                quietFrames = mLog.entries().size() == events ? quietFrames + 1 : 0;
                events = mLog.entries().size();
                mStuck = float(quietFrames) * kFrame_s >= kStuck_s;
            }
            return !mGameOver && playedSeconds() < seconds && !mStuck;
        });
        return !::testing::Test::HasFatalFailure() && mGameOver;
    }
    bool isStuck() const { return mStuck; }

    // The checks of a finished game.
    ::testing::AssertionResult gameEnded() const
    {
        if (!mGameOver)
            return ::testing::AssertionFailure() << "the closing cinematic has not ended";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult endedWithin(float seconds) const
    {
        if (!mGameOver || playedSeconds() > seconds)
            return ::testing::AssertionFailure() << "not over within " << seconds << " s";
        return ::testing::AssertionSuccess();
    }
    // Each side's runs are the sum of its line score.
    ::testing::AssertionResult runsMatchLineScore() const
    {
        uint32_t lineRuns[2] = {0, 0};
        for (const LineScoreEntry& entry : statistics().getLineScore())
            lineRuns[entry.mTop ? kAwayTeam : kHomeTeam] += entry.mRuns;
        const GameStateSituation& situation = mRoot->getSituation();
        if (lineRuns[kHomeTeam] != situation.mHomeRuns || lineRuns[kAwayTeam] != situation.mAwayRuns)
            return ::testing::AssertionFailure() << "runs " << situation.mAwayRuns << "-" << situation.mHomeRuns
                                                 << ", line score " << lineScoreText();
        return ::testing::AssertionSuccess();
    }
    // Every half-inning closed with three outs, but for a home half that ends the game in the lead
    // (a walk-off); a bottom half the home side need not bat is never played.
    ::testing::AssertionResult halfInningsHadThreeOuts() const
    {
        const GameStateSituation& situation = mRoot->getSituation();
        for (size_t i = 0; i < mHalves.size(); ++i) {
            const HalfInning& half = mHalves[i];
            const bool walkOff = i + 1 == mHalves.size() && !half.mTop && situation.mHomeRuns > situation.mAwayRuns;
            if (half.mOuts != 3 && !walkOff)
                return ::testing::AssertionFailure() << "inning " << half.mInning << (half.mTop ? " top" : " bottom")
                                                     << " closed with " << half.mOuts << " outs";
        }
        return ::testing::AssertionSuccess();
    }
    // A side's plate appearances are the batters the other side's pitchers faced.
    ::testing::AssertionResult plateAppearancesMatchBattersFaced() const
    {
        for (const uint32_t team : {kHomeTeam, kAwayTeam}) {
            uint32_t faced = 0;
            for (const PitcherRecord& pitcher : statistics().getBox(1 - team).mPitchers)
                faced += pitcher.mBattersFaced;
            const size_t appearances = statistics().getBox(team).mPlateAppearances.size();
            if (appearances != faced)
                return ::testing::AssertionFailure() << "team " << team << ": " << appearances
                                                     << " plate appearances, " << faced << " batters faced";
        }
        return ::testing::AssertionSuccess();
    }
    // One win, one loss, at most one save.
    ::testing::AssertionResult decisionsAreWhole() const
    {
        uint32_t counts[4] = {};
        for (const uint32_t team : {kHomeTeam, kAwayTeam}) {
            for (const PitcherRecord& pitcher : statistics().getBox(team).mPitchers)
                ++counts[uint32_t(pitcher.mDecision)];
        }
        if (counts[uint32_t(PitchingDecision::Win)] != 1 || counts[uint32_t(PitchingDecision::Loss)] != 1 ||
            counts[uint32_t(PitchingDecision::Save)] > 1)
            return ::testing::AssertionFailure() << "decisions " << decisionsText();
        return ::testing::AssertionSuccess();
    }
    // No play ended on the guard against a play that never ends.
    ::testing::AssertionResult noPlayHitTheTimeLimit() const
    {
        const char* const limit = kPlayEndReasons[uint32_t(PlayEndCause::TimeLimit)].mText;
        for (size_t play = 0; play < mEndReasons.size(); ++play) {
            if (mEndReasons[play] == limit)
                return ::testing::AssertionFailure() << "play " << play + 1 << " ended: " << limit;
        }
        return ::testing::AssertionSuccess();
    }
    // The flow monitor reported nothing out of order.
    ::testing::AssertionResult flowMonitorSilent() const
    {
        const std::vector<std::string> reports = flowReports();
        if (!reports.empty())
            return ::testing::AssertionFailure() << reports.front();
        return ::testing::AssertionSuccess();
    }
    // Nobody plays for a human: neither gatherer claims a user or counts anything.
    ::testing::AssertionResult gatherersCountedNothing() const
    {
        const auto* global = childLogic<GlobalStatsGatherUtility>();
        const auto* perPlayer = childLogic<PerPlayerStatsGatherUtility>();
        if (!global || !perPlayer)
            return ::testing::AssertionFailure() << "a gatherer is missing";
        const GlobalStatsGatherUtility::Counters none{};
        if (global->getUserA() != none || global->getUserB() != none || global->getUserAKey() || global->getUserBKey())
            return ::testing::AssertionFailure() << "the global gatherer counted";
        for (const auto& slot : perPlayer->getSlots().getSlots()) {
            if (slot.mKey != 0)
                return ::testing::AssertionFailure() << "the per-player gatherer claimed user " << slot.mKey;
        }
        return ::testing::AssertionSuccess();
    }

    // "away 0 1 0 / home 2 0 x" by half-innings played; a half never played reads "x".
    std::string lineScoreText() const { return describeLineScore(statistics(), mRoot->getSituation().mInning); }
    // Each decided pitcher as "W away #id", "L home #id", "S ...".
    std::string decisionsText() const { return describeDecisions(statistics()); }
    // The line score, then each side's plate appearances and pitcher lines, in one text.
    std::string boxScoreText() const
    {
        std::string text = lineScoreText();
        for (const uint32_t team : {kAwayTeam, kHomeTeam}) {
            const TeamBox& box = statistics().getBox(team);
            text += team == kAwayTeam ? "\naway" : "\nhome";
            for (const PlateAppearanceRecord& appearance : box.mPlateAppearances)
                text += " " + std::to_string(appearance.mBatter.playerId) + ":" +
                        std::to_string(uint32_t(appearance.mResult)) + "/" + std::to_string(appearance.mPitchesSeen);
            for (const PitcherRecord& pitcher : box.mPitchers)
                text += "\n  pitcher " + std::to_string(pitcher.mPitcher.playerId) + " pitches " +
                        std::to_string(pitcher.mPitches) + " faced " + std::to_string(pitcher.mBattersFaced) +
                        " outs " + std::to_string(pitcher.mOutsRecorded) + " runs " +
                        std::to_string(pitcher.mRunsAllowed) + " decision " +
                        std::to_string(uint32_t(pitcher.mDecision));
        }
        return text;
    }

    const std::vector<HalfInning>& halves() const { return mHalves; }
    const std::vector<std::string>& endReasons() const { return mEndReasons; }

private:
    const GameStateStatistics& statistics() const { return mRoot->getStatistics(); }

    // The game's own child whose logic is of that class, or null.
    template <class Logic>
    Logic* childLogic() const
    {
        const Game::SimulationComponent& game = *mGame->getOwner();
        for (uint32_t i = 0; i < game.getChildCount(); ++i) {
            if (auto* logic = dynamic_cast<Logic*>(game.getChild(i)->getLogic()))
                return logic;
        }
        return nullptr;
    }

    void onHalfInningEnding(HalfInningEnding event)
    {
        mHalves.push_back({uint32_t(event.inning), event.top, mRoot->getSituation().mOuts});
    }
    void onPlayEnding(PlayEnding)
    {
        const PlayEndReason* reason = mPlayMonitor->getEndReason();
        mEndReasons.push_back(reason ? reason->mText : "");
    }
    void onCinematicEnding(CinematicEnding event)
    {
        mGameOver = mGameOver || CinematicKind(event.kind) == CinematicKind::GameEnd;
    }

    // The developer tools' entity that reads the line-ups.
    DebugGameSetup mSetup;
    PlayEndingMonitor* mPlayMonitor = nullptr;
    std::vector<HalfInning> mHalves;
    std::vector<std::string> mEndReasons;
    bool mGameOver = false;
    bool mStuck = false;
};

} // namespace Vornak::dov::Testing

#pragma once
// The star points of a match's human players, on the entity named "PlayerStarpointSystem" that
// the match makes with every game. It listens to the rulings and awards the types of
// StarPointTypes.h to the role owner who earned them, only when that role's side is played by a
// human: during play at once, the catch for an out and the clean half-inning 0.05 s later on its
// own timer, and the game bonuses of the human side when the game ends. An award adds the row's
// points to the user's record and the points times his side score (rounded) to his star points,
// and is posted as PlayerScoreUpdated at the game state for the HUD.
#include <cstdint>
#include <vector>

#include "events/GameEvents.h"
#include "game/SimulationLogic.h"
#include "game/match/starpoints/StarPointTypes.h"
#include "game/season/teams/MatchTeam.h"
#include "game/season/teams/UserScoreRecord.h"

namespace Vornak::dov {

class PlayerStarpointSystem : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(PlayerStarpointSystem);

    static constexpr const char* kEntityName = "PlayerStarpointSystem";
    static constexpr float kDelayedAward_s = 0.05f;
    static constexpr const char* kNoDebugDevice =
        "Failed to record debugging star points. No input devices connected!";

    // Subscribes the handlers at its own component.
    void initialise() override;

    // The award of one type to the participant, by his controller word; nothing for an empty word,
    // a number outside the table or a game bonus. His side score is that of his slot on the side
    // that holds him (1 when no side does).
    void awardPlayerScore(uint32_t type, const UserSlot& participant);

    // The slot's star points of play and, with includeBonuses, its part of every bonus earned.
    int32_t getParticipantStarPoints(bool includePlay, bool includeBonuses, const LineupHolder& holder,
                                     uint32_t slot) const;
    int32_t getSlotStarPoints(const LineupHolder& holder, uint32_t slot) const
    {
        return getParticipantStarPoints(true, true, holder, slot);
    }
    // Over the holder's slots that hold a user: what the season stores and the boards receive.
    int32_t getSideStarPoints(const LineupHolder& holder) const;
    // The slot's part of one earned bonus: its share of every human's raw points, weighed by its own
    // score for the bonus and scaled by the innings played.
    int32_t getBonusStarPoints(uint32_t type, const LineupHolder& holder, uint32_t slot) const;

    const std::vector<UserScoreRecord>& getParticipants() const { return mParticipants; }
    const std::vector<uint32_t>& getGameBonuses() const { return mGameBonuses; }
    // The types awarded by the debug event, in order.
    const std::vector<uint32_t>& getDebugAwards() const { return mDebugAwards; }

private:
    void onAtBatStarting(AtBatStarting event);
    void onHitPredictionAvailable(HitPredictionAvailable event);
    void onFoulBallRuled(FoulBallRuled event);
    void onHitRuled(HitRuled event);
    void onBallCaughtForOut(BallCaughtForOut event);
    void onDivingCatchMade(DivingCatchMade event);
    void onHomerunRuled(HomerunRuled event);
    void onStrikeoutRuled(StrikeoutRuled event);
    void onBaseOnBallsRuled(BaseOnBallsRuled event);
    void onHitByPitchRuled(HitByPitchRuled event);
    void onRunScoredRuled(RunScoredRuled event);
    void onStolenBaseRuled(StolenBaseRuled event);
    void onStrikeRuled(StrikeRuled event);
    void onBallRuled(BallRuled event);
    void onOutRuled(OutRuled event);
    void onPlayStarting(PlayStarting event);
    void onGameEnding(GameEnding event);
    void onDebugStarPointEvent(DebugStarPointEvent event);
    // The delayed awards, bound to the batting team they were scheduled for.
    void awardGoodCatch(float);
    void awardHalfInning(float, uint32_t battingTeam);

    void award(StarPoint type, StarPointRecipient recipient);
    // The record of the user in the holder's slot; null for an empty slot or one never awarded.
    const UserScoreRecord* findRecordOf(const LineupHolder& holder, uint32_t slot) const;

    std::vector<UserScoreRecord> mParticipants;
    std::vector<uint32_t> mGameBonuses;
    std::vector<uint32_t> mDebugAwards;
    // Balls in a row in the at-bat, modulo 2.
    int32_t mBallStreak = 0;
    bool mFoulOnPlay = false;
    bool mCatchAwarded = false;
    // The bonuses' rows are scaled by the innings the game lasted, kept as it ends.
    uint32_t mInningsPlayed = 0;
};

// The home side's holder when a user plays it, else the away side's; null without a match set-up.
// The home side is the first side: it wins the game bonuses' ties.
MatchTeamRef getHumanSideHolder();

} // namespace Vornak::dov

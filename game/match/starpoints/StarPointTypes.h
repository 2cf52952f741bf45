#pragma once
// The star-point types a game can award, one row each, and the rules that choose them: during play
// from the ruling's numbers, at the end of a half-inning from its line, and as game bonuses from the
// human side's box score when the game ends. Each row's category names the ego its multiplier is
// scored for (an `EgoCategory`).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/match/stats/BoxScoreRecords.h"

namespace Vornak::dov {

enum class StarPointScope : uint32_t { Play, HalfInning, GameBonus };

// In table order: the value is the row's type number.
enum class StarPoint : uint32_t {
    DecentContact,
    GoodContact,
    GreatContact,
    EpicContact,
    Single,
    Double,
    Triple,
    InTheParkHomerun,
    HomerunUnder350ft,
    HomerunOver350ft,
    HomerunOver400ft,
    HomerunOver450ft,
    HomerunOver500ft,
    HomerunOver550ft,
    HomerunOver600ft,
    GoodEye,
    Patience,
    TakinOneForTheTeam,
    BaseThievery,
    CashingOneIn,
    GoodCatch,
    GreatCatch,
    EpicCatch,
    DoublePlay,
    TriplePlay,
    StrikeoutFrozen,
    StrikeoutWhiff,
    StrikeoutBusted,
    ScorelessInning,
    ThreeUpThreeDown,
    StruckOutTheSide,
    BigInning,
    CompleteGameWin,
    Shutout,
    NoHitter,
    PerfectGame,
    FewHitsAllowed,
    FewWalksAllowed,
    BigStrikeoutCount,
    ManyWalksDrawn,
    HomerunDerby,
    ManyBasesSwiped,
    Domination,
    Victory,
    PlayoffVictory,
    DivisionChampionship,
    LeagueChampionship,
};

struct StarPointType {
    StarPointScope mScope;
    uint32_t mCategory;
    uint32_t mType;
    uint32_t mPoints;
    const char* mName;
};

inline constexpr uint32_t kStarPointTypeCount = 47;
extern const std::array<StarPointType, kStarPointTypeCount> kStarPointTypes;

// Null for a number outside the table.
const StarPointType* findStarPointType(uint32_t type);

// Who among the four role owners earns an award.
enum class StarPointRecipient : uint32_t { Batter, Runner, Pitcher, Fielder };

struct ChosenAward {
    StarPoint mAward;
    StarPointRecipient mRecipient;
};

// By the prediction's contact quality, none at 0.48 or below.
std::optional<StarPoint> contactAward(float quality);
// A hit of 1 to 4 bases: the single is the batter's, the longer hits the runner's.
std::optional<ChosenAward> hitAward(int32_t bases);
// By the distance in feet; exactly 350 ft is still under.
StarPoint homerunAward(float distance_m);
StarPoint strikeoutAward(int32_t kind);
// A diving catch of grade 3 is epic, any other great.
StarPoint divingCatchAward(int32_t grade);
// Two outs on one play make a double play, three a triple play.
std::optional<StarPoint> multipleOutAward(int32_t outsOnPlay);

// What the end of a half-inning reads: its runs, the runners left on base and the batting side's
// plate appearances of the game, the last three of which tell a clean inning.
struct HalfInningFacts {
    bool mBattingSideHuman = false;
    bool mFieldingSideHuman = false;
    uint32_t mRuns = 0;
    uint32_t mRunnersOnBase = 0;
    std::span<const PlateAppearanceRecord> mBattingAppearances;
};
std::vector<ChosenAward> halfInningAwards(const HalfInningFacts& facts);

// The human side at the game's end: its index (0 the first side, which wins a tie), both scores,
// its own box (its pitchers, plate appearances and runners) and, in the playoffs, its series.
struct GameBonusFacts {
    uint32_t mSide = 0;
    int32_t mOwnRuns = 0;
    int32_t mOtherRuns = 0;
    const TeamBox* mBox = nullptr;
    bool mIsPlayoffs = false;
    bool mIsFinal = false;
    uint32_t mWinsSoFar = 0;
    uint32_t mSeriesLength = 0;
};
// The bonuses in the order they are earned.
std::vector<StarPoint> gameBonuses(const GameBonusFacts& facts);

// A bonus row's value for one slot: truncate(multiplier x share x truncate(innings / 9 x points)),
// the share being the slot's part of all the human slots' raw points.
int32_t bonusValue(const StarPointType& row, float multiplier, float share, uint32_t inningsPlayed);

// The header of a season star-point board by season length index 0 to 3; null for any other.
const char* getStarPointBoardTitle(uint32_t seasonLengthIndex);

} // namespace Vornak::dov

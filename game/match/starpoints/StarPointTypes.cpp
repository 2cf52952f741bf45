/*
 * Holds the table of star point types and the rules that choose among them. The functions keep no
 * match state: the caller hands in an event's value or a set of gathered facts and gets back a
 * type, often with the role to be paid, or nothing. What a type is worth comes from its table row,
 * either directly for awards during play or through bonusValue for game bonuses.
 */
#include "game/match/starpoints/StarPointTypes.h"

#include <algorithm>
#include <initializer_list>

#include "game/season/teams/SideScore.h"

namespace Vornak::dov {

namespace {

constexpr uint32_t kBatting = uint32_t(EgoCategory::Batting);
constexpr uint32_t kPitching = uint32_t(EgoCategory::Pitching);
constexpr uint32_t kFielding = uint32_t(EgoCategory::Fielding);
constexpr uint32_t kOffense = uint32_t(EgoCategory::Offense);
constexpr uint32_t kDefense = uint32_t(EgoCategory::Defense);
constexpr uint32_t kLowest = uint32_t(EgoCategory::Lowest);
constexpr StarPointScope kPlay = StarPointScope::Play;
constexpr StarPointScope kHalf = StarPointScope::HalfInning;
constexpr StarPointScope kBonus = StarPointScope::GameBonus;

// Distances arrive in metres, while the award thresholds are in feet.
constexpr float kFeetPerMetre = 3.28084f;
constexpr uint32_t kFullGameInnings = 9;
constexpr uint32_t kBigInningRuns = 5;
// Serves both as the fewest appearances needed and as the number of latest ones examined.
constexpr uint32_t kCleanInningBatters = 3;

// Contact quality above each threshold, best first.
constexpr struct {
    // The search returns the first threshold exceeded, so the rows must stay in falling order. The
    // comparison is strict: a quality of exactly 0.9 earns Great Contact.
    float mAbove;
    StarPoint mAward;
} kContactGrades[] = {
    {0.9f, StarPoint::EpicContact},
    {0.76f, StarPoint::GreatContact},
    {0.62f, StarPoint::GoodContact},
    {0.48f, StarPoint::DecentContact},
};

// Home-run distances in feet above each threshold, longest first.
constexpr struct {
    float mAbove_ft;
    StarPoint mAward;
} kHomerunDistances[] = {
    {600.0f, StarPoint::HomerunOver600ft}, {550.0f, StarPoint::HomerunOver550ft},
    {500.0f, StarPoint::HomerunOver500ft}, {450.0f, StarPoint::HomerunOver450ft},
    {400.0f, StarPoint::HomerunOver400ft}, {350.0f, StarPoint::HomerunOver350ft},
};

// An error or a fielder's choice counts as reaching base too, so either one spoils Three Up, Three
// Down. Results not listed count as not reaching.
bool putsBatterOnBase(PlateAppearanceResult result)
{
    switch (result) {
    case PlateAppearanceResult::Single:
    case PlateAppearanceResult::Double:
    case PlateAppearanceResult::Triple:
    case PlateAppearanceResult::HomeRun:
    case PlateAppearanceResult::Walk:
    case PlateAppearanceResult::HitByPitch:
    case PlateAppearanceResult::ReachedOnError:
    case PlateAppearanceResult::FieldersChoice:
        return true;
    default:
        return false;
    }
}

template <typename Record, typename Value>
uint32_t sumOf(const std::vector<Record>& records, Value value)
{
    // No records give a sum of 0, which passes any "fewer than" test made on it.
    uint32_t sum = 0;
    for (const Record& record : records)
        sum += value(record);
    return sum;
}

uint32_t countResults(const std::vector<PlateAppearanceRecord>& appearances,
                      std::initializer_list<PlateAppearanceResult> results)
{
    return uint32_t(std::count_if(appearances.begin(), appearances.end(), [&](const PlateAppearanceRecord& record) {
        return std::find(results.begin(), results.end(), record.mResult) != results.end();
    }));
}

StarPoint victoryAward(const GameBonusFacts& facts)
{
    if (!facts.mIsPlayoffs)
        return StarPoint::Victory;
    // The wins so far leave out the game just won, and a majority of the series clinches it. In a
    // series of 7 the need is 7 / 2 + 1 = 4, so a fourth win after 3 clinches, while a third after
    // 2 is a plain Playoff Victory.
    const bool clinches = facts.mWinsSoFar + 1 >= facts.mSeriesLength / 2 + 1;
    if (!clinches)
        return StarPoint::PlayoffVictory;
    return facts.mIsFinal ? StarPoint::LeagueChampionship : StarPoint::DivisionChampionship;
}

std::optional<StarPoint> starterAward(const PitcherRecord& starter, bool won)
{
    // Only a starter who also finished the game qualifies; any relief ends the search here.
    if (!starter.mStarter || !starter.mFinishedGame)
        return std::nullopt;
    // The tests run from the rarest feat down, because a perfect game is also a no-hitter and a
    // shutout, and only one is returned. No hits but one walk gives No Hitter. Only the last test
    // asks for a win.
    if (starter.mHitsAllowed == 0 && starter.mWalks == 0 && starter.mHitBatsmen == 0)
        return StarPoint::PerfectGame;
    if (starter.mHitsAllowed == 0)
        return StarPoint::NoHitter;
    if (starter.mRunsAllowed == 0)
        return StarPoint::Shutout;
    if (won)
        return StarPoint::CompleteGameWin;
    return std::nullopt;
}

} // namespace

// The columns are scope, side-score category, type number, raw points and name. A row's position
// must equal its type number, because findStarPointType indexes by it and awardPlayerScore refuses
// a row whose number differs. The numbers are also the values of StarPoint, so a new type has to
// be added in both places, with the count raised to match.
const std::array<StarPointType, kStarPointTypeCount> kStarPointTypes = {{
    {kPlay, kBatting, 0, 10, "Decent Contact"},
    {kPlay, kBatting, 1, 20, "Good Contact"},
    {kPlay, kBatting, 2, 30, "Great Contact"},
    {kPlay, kBatting, 3, 40, "Epic Contact"},
    {kPlay, kBatting, 4, 100, "Single"},
    {kPlay, kOffense, 5, 50, "Double"},
    {kPlay, kOffense, 6, 50, "Triple"},
    {kPlay, kOffense, 7, 50, "In-the-Park Homerun"},
    {kPlay, kBatting, 8, 150, "Homerun under 350ft"},
    {kPlay, kBatting, 9, 160, "Homerun over 350ft"},
    {kPlay, kBatting, 10, 180, "Homerun over 400ft"},
    {kPlay, kBatting, 11, 220, "Homerun over 450ft"},
    {kPlay, kBatting, 12, 300, "Homerun over 500ft"},
    {kPlay, kBatting, 13, 420, "Homerun over 550ft"},
    {kPlay, kBatting, 14, 600, "Homerun over 600ft"},
    {kPlay, kBatting, 15, 30, "Good Eye"},
    {kPlay, kBatting, 16, 100, "Patience"},
    {kPlay, kBatting, 17, 50, "Takin' One for The Team"},
    {kPlay, kOffense, 18, 100, "Base Thievery"},
    {kPlay, kOffense, 19, 100, "Cashing One In"},
    {kPlay, kFielding, 20, 20, "Good Catch"},
    {kPlay, kFielding, 21, 50, "Great Catch"},
    {kPlay, kFielding, 22, 250, "Epic Catch"},
    {kPlay, kFielding, 23, 150, "Double Play"},
    {kPlay, kFielding, 24, 250, "Triple Play"},
    {kPlay, kPitching, 25, 100, "Strikeout: Frozen"},
    {kPlay, kPitching, 26, 100, "Strikeout: Whiff"},
    {kPlay, kPitching, 27, 100, "Strikeout: Busted"},
    {kHalf, kDefense, 28, 150, "Scoreless Inning"},
    {kHalf, kDefense, 29, 200, "Three Up, Three Down"},
    {kHalf, kDefense, 30, 250, "Struck Out the Side"},
    {kHalf, kOffense, 31, 300, "Big Inning"},
    {kBonus, kDefense, 32, 300, "Complete-Game Win"},
    {kBonus, kDefense, 33, 800, "Shutout"},
    {kBonus, kDefense, 34, 5000, "No Hitter"},
    {kBonus, kDefense, 35, 10000, "Perfect Game"},
    {kBonus, kDefense, 36, 300, "Few Hits Allowed"},
    {kBonus, kDefense, 37, 250, "Few Walks Allowed"},
    {kBonus, kDefense, 38, 400, "Big Strikeout Count"},
    {kBonus, kOffense, 39, 350, "Many Walks Drawn"},
    {kBonus, kOffense, 40, 400, "Homerun Derby"},
    {kBonus, kOffense, 41, 250, "Many Bases Swiped"},
    {kBonus, kLowest, 42, 300, "Domination"},
    {kBonus, kLowest, 43, 2500, "Victory"},
    {kBonus, kLowest, 44, 3500, "Playoff Victory"},
    {kBonus, kLowest, 45, 5000, "Division Championship"},
    {kBonus, kLowest, 46, 10000, "League Championship"},
}};

const StarPointType* findStarPointType(uint32_t type)
{
    // A number past the table gives null, which callers have to test for.
    return type < kStarPointTypeCount ? &kStarPointTypes[type] : nullptr;
}

std::optional<StarPoint> contactAward(float quality)
{
    // A quality of 0.8 fails 0.9 but exceeds 0.76 and earns Great Contact; 0.48 or less earns
    // nothing.
    for (const auto& grade : kContactGrades)
        if (quality > grade.mAbove)
            return grade.mAward;
    return std::nullopt;
}

std::optional<ChosenAward> hitAward(int32_t bases)
{
    // A single pays the batting role, while longer hits pay the baserunning role, in line with the
    // Offense category of their rows.
    switch (bases) {
    case 1:
        return ChosenAward{StarPoint::Single, StarPointRecipient::Batter};
    case 2:
        return ChosenAward{StarPoint::Double, StarPointRecipient::Runner};
    case 3:
        return ChosenAward{StarPoint::Triple, StarPointRecipient::Runner};
    case 4:
        return ChosenAward{StarPoint::InTheParkHomerun, StarPointRecipient::Runner};
    default:
        return std::nullopt;
    }
}

StarPoint homerunAward(float distance_m)
{
    // 130 m is about 426.5 ft, which exceeds 400 but not 450. Exactly 350 ft still counts as under
    // 350.
    const float feet = distance_m * kFeetPerMetre;
    for (const auto& distance : kHomerunDistances)
        if (feet > distance.mAbove_ft)
            return distance.mAward;
    return StarPoint::HomerunUnder350ft;
}

StarPoint strikeoutAward(int32_t kind)
{
    // Every kind other than 0 and 1 counts as Busted.
    return kind == 0 ? StarPoint::StrikeoutFrozen : kind == 1 ? StarPoint::StrikeoutWhiff : StarPoint::StrikeoutBusted;
}

StarPoint divingCatchAward(int32_t grade) { return grade == 3 ? StarPoint::EpicCatch : StarPoint::GreatCatch; }

std::optional<StarPoint> multipleOutAward(int32_t outsOnPlay)
{
    // The count is matched exactly, so a play ruled first with 2 outs and then with 3 earns both
    // awards, one at each ruling.
    if (outsOnPlay == 2)
        return StarPoint::DoublePlay;
    if (outsOnPlay == 3)
        return StarPoint::TriplePlay;
    return std::nullopt;
}

std::vector<ChosenAward> halfInningAwards(const HalfInningFacts& facts)
{
    std::vector<ChosenAward> awards;
    if (facts.mBattingSideHuman && facts.mRuns >= kBigInningRuns)
        awards.push_back({StarPoint::BigInning, StarPointRecipient::Batter});
    // A single run rules out the pitcher's award. Since Big Inning needs at least 5 runs, the
    // result never holds more than one award.
    if (!facts.mFieldingSideHuman || facts.mRuns != 0)
        return awards;
    StarPoint clean = StarPoint::ScorelessInning;
    const std::span<const PlateAppearanceRecord> all = facts.mBattingAppearances;
    // Every batter ends up out, home or left on base, so three outs with no run and no runner left
    // mean exactly three batters, and the last three appearances are this half's. The size test is
    // needed because taking the last 3 of a shorter span is undefined.
    if (facts.mRunnersOnBase == 0 && all.size() >= kCleanInningBatters) {
        const std::span<const PlateAppearanceRecord> last = all.last(kCleanInningBatters);
        const auto struckOut = [](const PlateAppearanceRecord& record) {
            return record.mResult == PlateAppearanceResult::Strikeout;
        };
        // This is still needed with the bases empty: a single erased by a double play leaves no
        // runner, yet the inning is only a Scoreless Inning.
        const auto reached = [](const PlateAppearanceRecord& record) { return putsBatterOnBase(record.mResult); };
        // Strikeouts are tested first, since three of them would also pass the test for nobody
        // reaching base.
        if (std::all_of(last.begin(), last.end(), struckOut))
            clean = StarPoint::StruckOutTheSide;
        else if (std::none_of(last.begin(), last.end(), reached))
            clean = StarPoint::ThreeUpThreeDown;
    }
    awards.push_back({clean, StarPointRecipient::Pitcher});
    return awards;
}

std::vector<StarPoint> gameBonuses(const GameBonusFacts& facts)
{
    std::vector<StarPoint> bonuses;
    // Side 0 is the home side and wins a tie: at 3 to 3 it counts as the winner, while the away
    // side needs to be ahead.
    const bool won = facts.mSide == 0 ? facts.mOwnRuns >= facts.mOtherRuns : facts.mOwnRuns > facts.mOtherRuns;
    if (won)
        bonuses.push_back(victoryAward(facts));
    // The margin must be at least 5: 7 to 2 pays, 6 to 2 does not.
    if (facts.mOwnRuns - facts.mOtherRuns > 4)
        bonuses.push_back(StarPoint::Domination);
    // An empty box stands in for a missing one, so the tests below need no null checks. It is
    // static so that the reference stays valid.
    static const TeamBox kNoBox;
    const TeamBox& box = facts.mBox ? *facts.mBox : kNoBox;
    const std::vector<PitcherRecord>& pitchers = box.mPitchers;
    // The first pitcher is taken as the starter; starterAward still checks his flag.
    if (!pitchers.empty())
        if (const std::optional<StarPoint> starter = starterAward(pitchers.front(), won))
            bonuses.push_back(*starter);
    // The whole staff's hits are added up, relievers included. With no pitchers recorded the sum
    // is 0 and the bonus is given.
    if (sumOf(pitchers, [](const PitcherRecord& p) { return p.mHitsAllowed; }) < 4)
        bonuses.push_back(StarPoint::FewHitsAllowed);
    // Walks and hit batsmen share one limit: a single one of either kind passes, one of each does
    // not.
    if (pitchers.empty() || sumOf(pitchers, [](const PitcherRecord& p) { return p.mWalks + p.mHitBatsmen; }) < 2)
        bonuses.push_back(StarPoint::FewWalksAllowed);
    if (sumOf(pitchers, [](const PitcherRecord& p) { return p.mStrikeouts; }) > 9)
        bonuses.push_back(StarPoint::BigStrikeoutCount);
    // A batter hit by a pitch counts as a walk drawn; the sixth such appearance earns the bonus.
    if (countResults(box.mPlateAppearances, {PlateAppearanceResult::Walk, PlateAppearanceResult::HitByPitch}) > 5)
        bonuses.push_back(StarPoint::ManyWalksDrawn);
    if (countResults(box.mPlateAppearances, {PlateAppearanceResult::HomeRun}) > 4)
        bonuses.push_back(StarPoint::HomerunDerby);
    if (sumOf(box.mRunners, [](const RunnerBoxRecord& r) { return r.mStolenBases; }) > 3)
        bonuses.push_back(StarPoint::ManyBasesSwiped);
    return bonuses;
}

int32_t bonusValue(const StarPointType& row, float multiplier, float share, uint32_t inningsPlayed)
{
    // The row is worth its full points at nine innings, less in a shorter game and more in a
    // longer one. Both casts drop the fraction: Victory after 6 innings scales 2500 to 1666, and a
    // side score of 1.5 with a share of 0.5 then gives 1249. Unlike during play, the side score is
    // not rounded here.
    const int32_t scaled = int32_t(float(inningsPlayed) / float(kFullGameInnings) * float(row.mPoints));
    return int32_t(multiplier * share * float(scaled));
}

const char* getStarPointBoardTitle(uint32_t seasonLengthIndex)
{
    constexpr const char* kTitles[] = {
        "Season - Single game - Starpoints",
        "Season -  short - Starpoints",
        "Season -  medium - Starpoints",
        "Season -  long - Starpoints",
    };
    // The titles are string literals, so the returned pointer outlives the call. An index above 3
    // gives null.
    return seasonLengthIndex < std::size(kTitles) ? kTitles[seasonLengthIndex] : nullptr;
}

} // namespace Vornak::dov

/*
 * Picks the best performers of a game and words their cards. Batting and pitching lines are
 * gathered as scored candidates, sorted together, and taken from the top until the stars are full.
 * The text functions then work from the chosen star alone, while the card also needs the star's
 * side for its position names.
 */
#include "game/screens/postgame/ThreeStars.h"

#include <algorithm>

#include "engine/core/containers/PStringBuilder.h"
#include "game/screens/shared/StatsText.h"

namespace Vornak::dov::postgame {

namespace {

constexpr uint32_t kBattingFlags = 0x3CE;
constexpr uint32_t kPitchingFlags = kPitchingLineInnings | kPitchingLineHits | kPitchingLineEarnedRuns |
                                    kPitchingLineWalks | kPitchingLineStrikeouts;
constexpr uint32_t kShortForms = 1;

struct Candidate {
    float mScore = 0.0f;
    uint32_t mSide = 0;
    PlayerKey mKey;
};

// A player listed twice on one side (he came back in) has one line.
bool listed(const std::vector<Candidate>& candidates, uint32_t side, const PlayerKey& key)
{
    return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& candidate) {
        const PlayerKey& other = candidate.mKey;
        // The side is part of the match, so equal keys on different sides stay separate candidates
        // here.
        return candidate.mSide == side && other.scopeId == key.scopeId && other.playerId == key.playerId &&
               other.unscoped == key.unscoped;
    });
}

} // namespace

std::vector<Star> chooseStars(const GameRecords& records)
{
    std::vector<Candidate> batting;
    std::vector<Candidate> pitching;
    for (uint32_t side = 0; side < records.mSides.size(); ++side) {
        const SideRecord& record = records.mSides[side];
        for (const LineupSlotRecord& appearance : record.mAppearances) {
            const OffensiveStatistics* line = findBattingLine(record.mGame, appearance.mPlayer);
            if (line && !listed(batting, side, appearance.mPlayer))
                batting.push_back({line->performanceScore(), side, appearance.mPlayer});
        }
    }
    for (uint32_t side = 0; side < records.mSides.size(); ++side) {
        const SideRecord& record = records.mSides[side];
        for (const PlayerKey& pitcher : record.mPitchers) {
            const PitchingStatistics* line = findPitchingLine(record.mGame, pitcher);
            if (line && !listed(pitching, side, pitcher))
                pitching.push_back({line->performanceScore(), side, pitcher});
        }
    }
    std::vector<Candidate> candidates = std::move(batting);
    candidates.insert(candidates.end(), pitching.begin(), pitching.end());
    // Stability settles equal scores by the order of gathering: batting before pitching, then home
    // before away, then the order within the side.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.mScore > b.mScore; });
    std::vector<Star> stars;
    for (const Candidate& candidate : candidates) {
        if (stars.size() == kStarCount)
            break;
        // Candidates come best first, so a player's first one carries his better score: with 9.0
        // for pitching and 4.0 for batting he enters at 9.0, and the 4.0 is skipped here without
        // using up a place.
        const bool taken = std::any_of(stars.begin(), stars.end(),
                                       [&](const Star& star) { return star.mKey.denotesSamePlayer(candidate.mKey); });
        if (taken)
            continue;
        const SideRecord& side = records.mSides[candidate.mSide];
        // Both lines are looked up whichever of them earned the place, because the text chooses
        // between them later.
        stars.push_back({candidate.mSide, candidate.mKey, candidate.mScore, findRosterPlayer(side, candidate.mKey),
                         findBattingLine(side.mGame, candidate.mKey), findPitchingLine(side.mGame, candidate.mKey)});
    }
    return stars;
}

PlayerRecord starCardPlayer(const Star& star, const SideRecord& side)
{
    PlayerRecord player;
    // A star without a roster entry keeps the default one.
    if (star.mPlayer)
        player.mEntry = *star.mPlayer;
    if (side.mTeam)
        player.mPositionAbbreviations = &side.mTeam->mLineup.getPositionAbbreviations();
    return player;
}

std::string performanceText(const Star& star)
{
    // A pitching line alone does not make him a pitcher: a fielder on the roster who pitched and
    // also has a batting line is told by his batting. The pitching line is used when the roster
    // calls him a pitcher, when he has no roster entry, or when there is no batting line to tell.
    const bool pitcher = star.mPitching && (!star.mPlayer || star.mPlayer->isPitcher() || !star.mBatting);
    if (pitcher) {
        std::string text;
        star.mPitching->appendLine(text, kPitchingFlags, kShortForms);
        return text;
    }
    if (!star.mBatting)
        return {};
    Plinth::PStringBuilder builder;
    if (StatsText::describeHits(*star.mBatting, builder, kBattingFlags, kShortForms, true) != Plinth::PE_OK)
        return {};
    return builder.getText() ? builder.getText() : "";
}

std::string fitAtCommas(const std::string& text, float width, const std::function<float(const std::string&)>& measure)
{
    std::string fitted = text;
    // Measured again after each cut: "2/4: HR, 2 RBI, R" becomes "2/4: HR, 2 RBI" and then "2/4:
    // HR". With no comma left the loop ends, so the result can still be wider than asked.
    while (measure(fitted) > width) {
        const size_t comma = fitted.rfind(',');
        if (comma == std::string::npos)
            break;
        fitted.erase(comma);
    }
    return fitted;
}

} // namespace Vornak::dov::postgame

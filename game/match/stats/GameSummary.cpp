/*
 * Turns a match's statistics into two short texts, reading the half-inning entries for one and
 * both teams' pitcher records for the other, without changing anything.
 */
#include "game/match/stats/GameSummary.h"

#include "game/match/stats/GameStateStatistics.h"

namespace Vornak::dov {

std::string describeLineScore(const GameStateStatistics& statistics, uint32_t innings)
{
    std::string lines[2] = {"away", "home"};
    const std::vector<LineScoreEntry>& entries = statistics.getLineScore();
    for (uint32_t inning = 1; inning <= innings; ++inning) {
        for (const bool top : {true, false}) {
            // The default stands when no entry matches this half. If two entries did match, the
            // later one would win, since the assignment replaces the text.
            std::string runs = " x";
            for (const LineScoreEntry& entry : entries) {
                if (entry.mInning == inning && entry.mTop == top)
                    runs = " " + std::to_string(entry.mRuns);
            }
            lines[top ? 0 : 1] += runs;
        }
    }
    return lines[0] + " / " + lines[1];
}

std::string describeDecisions(const GameStateStatistics& statistics)
{
    // Indexed by the numeric value of PitchingDecision, so the letters must stay in the
    // enumerators' order.
    static constexpr const char* kLetters[] = {"", "W", "L", "S"};
    std::string text;
    for (const uint32_t team : {kAwayTeam, kHomeTeam}) {
        for (const PitcherRecord& pitcher : statistics.getBox(team).mPitchers) {
            if (pitcher.mDecision == PitchingDecision::None)
                continue;
            text += std::string(text.empty() ? "" : ", ") + kLetters[uint32_t(pitcher.mDecision)] +
                    (team == kAwayTeam ? " away #" : " home #") + std::to_string(pitcher.mPitcher.playerId);
        }
    }
    return text;
}

} // namespace Vornak::dov

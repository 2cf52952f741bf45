#pragma once
// The three stars of the game: every batting line and then every pitching line of both sides
// (home first), best performance first, each player taken once (a pitcher who also batted counts
// with his better line), at most three; fewer when fewer players have lines. Each star's line is
// told in one short text.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/screens/postgame/PostGameRecords.h"
#include "game/season/teams/PlayerRecord.h"

namespace Vornak::dov::postgame {

struct Star {
    // Home 0, away 1.
    uint32_t mSide = 0;
    PlayerKey mKey;
    float mScore = 0.0f;
    // Null when the side's roster does not hold him.
    const LineupEntry* mPlayer = nullptr;
    // His lines of this game; null where he has none.
    const OffensiveStatistics* mBatting = nullptr;
    const PitchingStatistics* mPitching = nullptr;
};

inline constexpr uint32_t kStarCount = 3;

std::vector<Star> chooseStars(const GameRecords& records);

// The star as his card shows him, his positions named as his side's line-up names them (none for
// a side that was not set up).
PlayerRecord starCardPlayer(const Star& star, const SideRecord& side);

// A pitcher's own line ("6.2 IP, 3 H, ER, 5 K"); anyone else's hits for at-bats with his extra
// bases, runs batted in, runs and steals ("2/4: HR, 2 RBI, R").
std::string performanceText(const Star& star);

// While the text is wider than the width, it is cut back before its last ","; the first item
// always stays.
std::string fitAtCommas(const std::string& text, float width, const std::function<float(const std::string&)>& measure);

} // namespace Vornak::dov::postgame

#pragma once
// The game's leaderboards: their names, the score record a game posts with its 11 bytes of game
// data, how a downloaded entry's game data reads back, and the one poster that sends scores and
// keeps the ids of its uploads until their answers come.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "application/network/NetworkRecords.h"
#include "base/Connection.h"
#include "game/season/platform/PlatformNetwork.h"

namespace Vornak::dov {

constexpr std::array<const char*, 4> kSeasonLeaderboards = {"LdbSeasonSingleGame", "LdbSeasonShort", "LdbSeasonMedium",
                                                            "LdbSeasonLong"};
// In the order of the global statistics record's blocks.
constexpr std::array<const char*, 6> kGlobalStatsLeaderboards = {"LdbStatsTotalStarpoints", "LdbStatsWins",
                                                                 "LdbStatsHits",            "LdbStatsHomeruns",
                                                                 "LdbStatsStrikeouts",      "LdbStatsGreatCatches"};
constexpr uint32_t kExhibitionLeaderboardCount = 10;

// Null for a length code above 3.
const char* seasonLengthLeaderboardName(uint32_t lengthCode);
// "LdbExhibitionInnings%d" for 1 to 9 innings played, "LdbExhibitionInnings10" for longer games.
std::string exhibitionLeaderboardName(uint32_t innings);
// The exhibition board a game of that many innings posts to, as the screens' index 0 to 9.
uint32_t exhibitionLeaderboardIndex(uint32_t innings);

// The score record: the 64-bit score, the game data's size (11), the game data (logo, ego, kind 0,
// the unscaled total most significant byte first) and zeros, little-endian, 48 bytes.
constexpr uint32_t kScoreRecordSize = 48;
constexpr uint32_t kGameDataSize = 11;
using ScoreRecord = std::array<uint8_t, kScoreRecordSize>;
ScoreRecord buildScoreRecord(int64_t score, int64_t total, uint8_t logo, uint8_t ego);
// The upload of a record: the game data as the details' first bytes in little-endian words, the
// score clamped to the platform's 32-bit range.
Application::Network::LeaderboardUpload toUpload(const ScoreRecord& record);

// A downloaded entry's game data as the screens show it.
struct EntryGameData {
    uint32_t mLogo = 1;
    uint32_t mEgo = 99;
    uint32_t mKind = 1;
    int64_t mTotal = 0;
};
// Logo 0 reads 1 and at most 12, ego at most 99, kind 0 reads 1 and at most 2; details shorter
// than the game data read as the defaults, after a warning.
EntryGameData readEntryGameData(const Application::Network::LeaderboardEntry& entry);

class LeaderboardUtils {
public:
    static LeaderboardUtils& instance();

    // Sends the score record; the upload's id (kept until its answer), or 0 without a network.
    uint32_t postScore(int64_t score, int64_t total, uint8_t logo, uint8_t ego, const char* board, uint32_t user);
    // The same for a record kept while the user was signed out.
    uint32_t postRecord(const ScoreRecord& record, const char* board, uint32_t user);

    const std::vector<uint32_t>& getPendingUploads() const { return mPendingUploads; }

private:
    LeaderboardUtils() = default;
    void onLeaderboardResult(const Application::Network::LeaderboardResult* result);

    std::vector<uint32_t> mPendingUploads;
    PlatformSession mSession;
    Event::ConnectionHandle mConnection;
};

} // namespace Vornak::dov

#pragma once
// The process-wide mirror of the game's eight platform statistics. The values are read from the
// platform once per platform session; until that read has answered no value changes and nothing
// is sent, so the platform's values are never overwritten with defaults.
#include <array>
#include <cstdint>

#include "base/Connection.h"
#include "game/season/platform/PlatformNetwork.h"

namespace Vornak::Application::Network {
struct SteamStatsResult;
}

namespace Vornak::dov {

class SteamStats {
public:
    // In the order the names are sent and matched.
    enum Field : uint32_t {
        kHomeruns,
        kStrikeouts,
        kAccountLevel,
        kMaxEgoWin,
        kSeasonGamesWon,
        kLongestHomerun,
        kTotalStarPoints,
        kNumSeasonsWon,
        kFieldCount
    };
    static constexpr std::array<const char*, kFieldCount> kNames = {
        "STAT_HOMERUNS",        "STAT_STRIKEOUTS",      "STAT_ACCOUNTLEVEL",    "STAT_MAXEGO_WIN",
        "STAT_SEASONGAMES_WON", "STAT_LONGEST_HOMERUN", "STAT_TOTALSTARPOINTS", "STAT_NUM_SEASONSWON"};

    static SteamStats& instance();

    // When nothing has been received and the user is online: asks for the eight values. The
    // request id, or 0 when nothing was asked.
    uint32_t request();
    // When received and the user is online: sends the eight values.
    void store();

    bool isReceived();
    int32_t get(Field field) const { return mValues[field]; }
    // Each changes the value only once received; additions saturate.
    void add(Field field, int32_t amount);
    void raiseTo(Field field, int32_t value);
    void set(Field field, int32_t value);

private:
    SteamStats() = default;
    // A new platform session forgets the values of the last and connects to its results.
    void follow();
    void onStatsReceived(const Application::Network::SteamStatsResult* result);

    std::array<int32_t, kFieldCount> mValues{};
    bool mReceived = false;
    uint32_t mPendingRequest = 0;
    PlatformSession mSession;
    Event::ConnectionHandle mConnection;
};

} // namespace Vornak::dov

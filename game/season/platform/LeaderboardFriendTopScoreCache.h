#pragma once
// The friends' scores of each board, as the last friends download of that board left them: the
// local user's own entry and friends without a score left out, each kept with its rank, score and
// display name. A download that completes refreshes its board's entry and then tells the
// listeners which board changed.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "game/season/platform/PlatformNetwork.h"

namespace Vornak::Application::Network {
struct LeaderboardResult;
}

namespace Vornak::dov {

struct FriendTopScore {
    uint64_t mUserId = 0;
    int32_t mRank = 0;
    int64_t mScore = 0;
    std::string mName;
};

class LeaderboardFriendTopScoreCache {
public:
    // At most this many characters of a friend's name are kept.
    static constexpr size_t kNameLength = 128;

    struct Entry {
        std::string mBoard;
        // The platform's handle of the board, 0 while it has not been found.
        uint64_t mHandle = 0;
        std::vector<FriendTopScore> mFriends;
    };

    static LeaderboardFriendTopScoreCache& instance();

    // Null until a friends download of the board has completed in this session.
    const Entry* find(const std::string& board);
    Event::ImmediateSource<std::string>& getUpdateSource() { return mUpdated; }

private:
    LeaderboardFriendTopScoreCache() = default;
    void follow();
    void onLeaderboardResult(const Application::Network::LeaderboardResult* result);

    std::vector<Entry> mEntries;
    PlatformSession mSession;
    Event::ConnectionHandle mConnection;
    Event::ImmediateSource<std::string> mUpdated;
};

} // namespace Vornak::dov

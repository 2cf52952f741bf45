#pragma once
// The star points of the current season for its season-length board, kept in the user's title
// storage variables: the season's identity, its best game, the running total and the logo and
// ego of the best game. A fetch of another season's variables starts the season's aggregate
// afresh; a game better than the best raises the best and the total, stores them and then posts
// the total to the board. The event hears true when the operation ended well.
#include <array>
#include <cstdint>
#include <string>

#include "base/Connection.h"
#include "base/ImmediateSource.h"

namespace Vornak::Application::Network {
struct TUSResult;
}

namespace Vornak::dov {

struct SeasonAggregate {
    uint32_t mSeason = 0;
    uint32_t mBest = 0;
    uint32_t mTotal = 0;
    uint32_t mLogo = 1;
    uint32_t mEgo = 99;
};

class SeasonModeTUSLeaderboardStorage {
public:
    enum Operation : uint32_t { kNone, kFetch, kPublishGame };
    // The variables' slots, in the order they are stored: season, best, total, logo, ego.
    static constexpr std::array<int32_t, 5> kSlots = {1, 2, 3, 4, 5};

    SeasonModeTUSLeaderboardStorage(uint32_t user, std::string board, uint32_t season)
        : mUser(user), mBoard(std::move(board)), mSeason(season)
    {
    }

    // False without a network.
    bool fetch();
    // The game's value against the best, its amount added to the total.
    bool publishGame(uint32_t value, uint32_t amount, uint32_t logo, uint32_t ego);

    Operation getOperation() const { return mOperation; }
    const SeasonAggregate& getAggregate() const { return mAggregate; }
    Event::ImmediateSource<bool>& getEventSource() { return mEvent; }

private:
    struct Game {
        uint32_t mValue;
        uint32_t mAmount;
        uint32_t mLogo;
        uint32_t mEgo;
    };
    bool start(Operation operation);
    void store();
    void onStorageResult(const Application::Network::TUSResult* result);
    void onFetched(const Application::Network::TUSResult& result);
    void onStored(const Application::Network::TUSResult& result);
    void end(bool ok);

    uint32_t mUser;
    std::string mBoard;
    uint32_t mSeason;
    SeasonAggregate mAggregate;
    Game mGame{};
    Operation mOperation = kNone;
    bool mStoring = false;
    uint32_t mPendingRequest = 0;
    Event::ConnectionHandle mConnection;
    Event::ImmediateSource<bool> mEvent;
};

} // namespace Vornak::dov

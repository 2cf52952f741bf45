#pragma once
// Counts, while a game runs, the hits, home runs, strikeouts and diving catches of the one or two
// users of the human side, for the global statistics and the leaderboards. It counts only in a game
// that counts for a human (a season game, or humans on one side only); otherwise it stays
// unconnected and every counter stays 0.
#include <array>
#include <cstdint>

#include "events/GameEvents.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

// The entity and class name by which the match creates the gatherer and others find it.
constexpr const char* kGlobalStatsGatherUtilityName = "GlobalStatsGatherUtility";

class GlobalStatsGatherUtility : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(GlobalStatsGatherUtility);

    // A user's six counters; the first two are reserved and never counted.
    enum Counter : uint32_t { kReserved0, kReserved1, kHits, kHomeRuns, kStrikeouts, kDivingCatches };
    static constexpr uint32_t kCounterCount = 6;
    using Counters = std::array<uint32_t, kCounterCount>;

    // Clears the counters and keys; then, in a game that counts, subscribes and takes the keys of
    // the human side's two user slots.
    void initialise() override;

    const Counters& getUserA() const { return mUserA; }
    const Counters& getUserB() const { return mUserB; }
    uint32_t getUserAKey() const { return mUserAKey; }
    uint32_t getUserBKey() const { return mUserBKey; }

private:
    // A's counter when the controller is A, else B's when it is B; nobody's otherwise.
    void count(uint32_t controller, Counter counter);
    // The plays both gatherers count (CommonStatPlays.h).
    template <typename Play>
    void onCommonPlay(Play play);
    template <typename Gatherer>
    friend void subscribeCommonPlays(Game::SimulationComponent& component, Gatherer* gatherer);

    Counters mUserA{};
    Counters mUserB{};
    uint32_t mUserAKey = 0;
    uint32_t mUserBKey = 0;
};

} // namespace Vornak::dov

#pragma once
// Counts, while a game runs, what each local user does: 17 counters per user, claimed in order of
// first use in four slots, that the account statistics read after the game. A handler counts only
// when the side it is about (batting or fielding) is played by a human, for the user in that role.
#include <array>
#include <cstdint>

#include "events/GameEvents.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

// The entity and class name by which the match creates the gatherer and others find it.
constexpr const char* kPerPlayerStatsGatherUtilityName = "PerPlayerStatsGatherUtility";

// Slots keyed by a controller handle (0 marks a free slot), claimed in order of first use.
template <uint32_t Count, typename Value>
class SmallKeySlots {
public:
    struct Slot {
        uint32_t mKey = 0;
        Value mValue{};
    };

    // The key's slot, else the first free one claimed for it; null when all are taken by others or
    // the key is none.
    Slot* findOrInsert(uint32_t key)
    {
        if (key == 0)
            return nullptr;
        Slot* free = nullptr;
        for (Slot& slot : mSlots) {
            if (slot.mKey == key)
                return &slot;
            if (slot.mKey == 0 && !free)
                free = &slot;
        }
        if (free)
            free->mKey = key;
        return free;
    }
    const std::array<Slot, Count>& getSlots() const { return mSlots; }

private:
    std::array<Slot, Count> mSlots{};
};

class PerPlayerStatsGatherUtility : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(PerPlayerStatsGatherUtility);

    // The counters by the numbers the account statistics use (1 to 17).
    enum Counter : uint32_t {
        kHits = 1,
        kHomeRuns,
        kRunsBattedIn,
        kDivingCatches,
        kStolenBases,
        kCaughtStealing,
        kStrikeoutsPitched,
        kBattersHitByPitch,
        kPitchesThrown,
        kDoublePlays,
        kTriplePlays,
        kSwingsTaken,
        kSwingsAgainst,
        kBallsHitFoul,
        kBallsPitched,
        kStrikesPitched,
        kSwingingStrikes,
    };
    static constexpr uint32_t kCounterCount = 17;
    static constexpr uint32_t kSlotCount = 4;
    using Counters = std::array<uint32_t, kCounterCount>;
    using Slots = SmallKeySlots<kSlotCount, Counters>;

    // Subscribes the handlers at its own component.
    void initialise() override;

    // The user's counter, 0 for a user without a slot.
    uint32_t getCounter(uint32_t user, Counter counter) const;
    // Counter k summed over the users (a user without a slot is given one, and adds 0).
    uint32_t sumOverLocalUsers(Counter counter, const uint32_t* users, uint32_t userCount);
    const Slots& getSlots() const { return mSlots; }

private:
    void count(uint32_t user, Counter counter);
    // The plays both gatherers count (CommonStatPlays.h).
    template <typename Play>
    void onCommonPlay(Play play);
    template <typename Gatherer>
    friend void subscribeCommonPlays(Game::SimulationComponent& component, Gatherer* gatherer);
    void onRunScoredRuled(RunScoredRuled event);
    void onStolenBaseRuled(StolenBaseRuled event);
    void onCaughtStealingRuled(CaughtStealingRuled event);
    void onHitByPitchRuled(HitByPitchRuled event);
    void onBallPitched(BallPitched event);
    void onPlayEnding(PlayEnding event);
    void onBatterSwung(BatterSwung event);
    void onFoulBallRuled(FoulBallRuled event);
    void onBallRuled(BallRuled event);
    void onStrikeRuled(StrikeRuled event);

    Slots mSlots;
};

} // namespace Vornak::dov

#pragma once
// The players' modifier slots of every team: up to seven each, categories 1, 1, 2, 2, 3, 3, 4,
// unlocked over the levels and stored one row per slot. The unlocker reads all players and their
// slots, spreads new slots over them (players with few slots are strongly preferred), collects the
// new ones for display and writes them.
#include <cstdint>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PResult.h"
#include "events/PlayerKey.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

constexpr uint32_t kSlotsPerPlayer = 7;
constexpr uint32_t kRosterPlaces = 18;

struct UnlockedSlot {
    uint32_t mModifiersCategoryID = 0;
    // 0 for a slot read from the save, else the level that unlocked it here.
    uint32_t mTag = 0;
    // A slot unlocked here whose insert has been issued: a later save leaves it out, so that a
    // record kept over several games never inserts it twice.
    bool mWritten = false;
};

struct SlotPlayer {
    PlayerKey mKey;
    std::vector<UnlockedSlot> mSlots;
};

struct CollectedSlot {
    uint32_t mModifiersCategoryID = 0;
    PlayerKey mPlayer;
};

struct WeightedIndex {
    uint32_t mIndex = 0;
    uint32_t mWeight = 0;
};

// A draw over the pairs, heaviest first; the last pair when the draw runs past them all.
WeightedIndex pickWeighted(const std::vector<WeightedIndex>& pairs, RandomState& random);
// A category the player's slots do not use up yet; false, no draw, when none is left.
bool pickSlotCategory(const SlotPlayer& player, RandomState& random, uint32_t& categoryID);

class ModifierPlayerSlotUnlocker {
public:
    struct Team {
        // Players with fewer than seven slots, and those that reached seven here.
        std::vector<SlotPlayer> mOpen;
        std::vector<SlotPlayer> mFull;
    };

    // Asks for every player by team, then every slot by team.
    void load(Game::DbComponent& database, const Game::DbDescriptor& save);
    // The slots unlocked here and not written yet written, then marked written; nothing is issued
    // when there is none.
    void saveNewSlots(Game::DbComponent& database, const Game::DbDescriptor& save);
    // The two selects in issue order.
    static Game::DbQuery playersQuery();
    static Game::DbQuery slotsQuery();
    // Team records by team ID - 1: a row whose team has no record (team IDs that skip a number) is
    // reported and skipped, PE_OUT_OF_RANGE.
    Plinth::PResult onPlayersLoaded(const Game::DbQueryResult& result);
    // Rows of a team or player the players select did not give are reported and skipped,
    // PE_OUT_OF_RANGE; players with all seven slots leave the open lists.
    Plinth::PResult onSlotsLoaded(const Game::DbQueryResult& result);

    // Team filter 0 every team, n the team with ID n; tag 0 every slot unlocked here, else only
    // those of that level.
    std::vector<CollectedSlot> collectSlots(uint32_t teamFilter, uint32_t tag) const;
    // One insert per slot unlocked here and not written yet, no transaction frame; nothing (false)
    // when there is none.
    bool newSlotsScript(Game::DbQuery& script) const;

    // `count` slots for every team at the level, drawn from the shared counter; the slots of that
    // level of the filtered team(s).
    std::vector<CollectedSlot> unlockSlots(uint32_t teamFilter, uint32_t level, uint32_t count, RandomState& random);
    // The first team's unlocked slots, a roster place without a player counting seven; 0 with no team.
    uint32_t countUnlockedSlots() const;

    const std::vector<Team>& teams() const { return mTeams; }

private:
    void onPlayersAnswer(const Game::DbQueryResult* result) { onPlayersLoaded(*result); }
    void onSlotsAnswer(const Game::DbQueryResult* result) { onSlotsLoaded(*result); }
    void onSlotsSaved(const Game::DbQueryResult* result);
    // `visit` (player, slot) for each slot unlocked here and not written yet; const or not with `self`.
    template <class Self, class Visit>
    static void forEachUnwrittenSlot(Self& self, Visit&& visit);

    std::vector<Team> mTeams;
};

} // namespace Vornak::dov

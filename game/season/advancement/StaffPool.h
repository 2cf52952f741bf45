#pragma once
// A team configuration's pool of staff candidates and its attraction rate. Once per experience
// seed the pool is topped up towards a capacity that grows with the unlocked modifier ranks,
// candidates who waited long drift away and are replaced, and the rate recovers. Its changes stay
// in memory until `save` writes them in one transaction.
#include <cstdint>
#include <span>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/season/advancement/StaffMember.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQuery.h"

namespace Vornak::dov {

class StaffPool {
public:
    static constexpr uint32_t kBaseCapacity = 5;
    static constexpr uint32_t kMaxExtraCapacity = 17;
    static constexpr uint32_t kRanksPerExtraCandidate = 5;

    // 0 below level 2; else 5 + min(17, unlocked ranks / 5).
    uint32_t capacity() const;
    // Nothing unless `seed` is past the last replenishment's. Category, rank, contract, departure
    // and attraction draws come from the team's counter, names from the process-wide one.
    void replenish(RandomState& teamCounter, uint32_t seed, const ModifierSystem& system);
    // One candidate of a category drawn from `categories` (not empty), appended to the new ones.
    void generateCandidate(RandomState& teamCounter, std::span<const int32_t> categories, uint32_t seed,
                           const ModifierSystem& system);
    // The categories whose first rank is unlocked at the pool's level: 1, 2 and 3 twice, 4 once.
    std::vector<int32_t> candidateCategories(const ModifierSystem& system) const;

    // The candidate becomes a member hired at `seed` and leaves the pool.
    StaffMemberHiredRef hire(StaffMemberForHireRef candidate, uint32_t seed);
    // Out of the pool (a dismissal's walk-aways go so); the next save deletes a written one's row.
    void leave(const StaffMemberForHireRef& candidate);
    // The first candidate of forHire with that ID, or null.
    StaffMemberForHire* findCandidate(int32_t id) const;

    // The departures, the new candidates with their ranks, then the rate and the last
    // replenishment's seed, in one transaction; names and numbers go in as bound values.
    Game::DbQuery saveScript() const;
    // Issues the script (its answer does nothing) and forgets the changes it writes.
    void save(const Game::DbDescriptor& save, Game::DbComponent& database);
    void forgetSavedChanges();

    // The answers of the staff load: the candidates' rows (three a candidate), the pool state, the
    // unlocked ranks. Each reader's code: PE_CORRUPT_DATA for rows not in threes (the rest read),
    // PE_NOT_FOUND for a state without its row (the values held kept).
    Plinth::PResult readCandidates(const Game::DbQueryResult& result, const ModifierSystem& system);
    Plinth::PResult readState(const Game::DbQueryResult& result);
    Plinth::PResult readUnlockedModifiers(const Game::DbQueryResult& result);

    int32_t mTeamConfigurationID = 0;
    std::vector<StaffMemberForHireRef> mForHire;
    // Candidates read from the save that left the pool since the last save.
    std::vector<int32_t> mDepartedIDs;
    // Candidates generated since the last save, also in forHire once the replenishment ends.
    std::vector<StaffMemberForHireRef> mNewCandidates;
    // Ranks whose levelRequired is at most the level.
    uint32_t mUnlockedModifiers = 0;
    uint32_t mLevel = 0;
    // The team's attraction rate for candidates, 0 to 1.
    float mReplenishmentFactor = 1.0f;
    uint32_t mLastPermuteSeed = 0;

private:
    void onSaved(const Game::DbQueryResult*) {}
};

} // namespace Vornak::dov

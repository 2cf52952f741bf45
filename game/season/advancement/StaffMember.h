#pragma once
// A team configuration's staff: the candidates of its pool and the members it hired. Each brings
// three modifier ranks of one category and a contract counted in experience seeds (games whose
// experience was awarded). Shared by counted references; a member read from the save is replaced,
// not updated, by the next read.
#include <array>
#include <cstdint>
#include <string>

#include <vector>

#include "base/IntrusivePtr.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

struct ModifierRank;
struct ModifierSlot;
class ModifierSystem;

class StaffMemberBase {
public:
    static constexpr uint32_t kRankCount = 3;
    using Ranks = std::array<const ModifierRank*, kRankCount>;

    virtual ~StaffMemberBase() = default;

    // The member's fields from its three consecutive rows, the first at `firstRow`; a rank the
    // system lacks stays null.
    virtual void readRow(const Game::DbQueryResult& result, uint32_t firstRow, const ModifierSystem& system);
    virtual bool isModifierAssigned(uint32_t rank) const;
    virtual uint32_t contractRemaining(uint32_t seed) const;
    virtual uint32_t seedsSince(uint32_t seed) const = 0;

    // The category of the first rank; 0 without one.
    int32_t getCategoryID() const;
    float getEffectSum() const;
    // 100 x the effect sum, truncated: what grids, cards and the ticker show.
    int32_t getQuality() const;

    int32_t mID = 0;
    uint32_t mContractLength = 0;
    std::string mFirstName;
    std::string mLastName;
    Ranks mRanks{};
    int32_t mReferenceCount = 0;
};

class StaffMemberForHire : public StaffMemberBase {
public:
    void readRow(const Game::DbQueryResult& result, uint32_t firstRow, const ModifierSystem& system) override;
    uint32_t seedsSince(uint32_t seed) const override { return seed - mSeed; }

    // The seed at which the candidate entered the pool.
    uint32_t mSeed = 0;
    // Generated since the pool was last written.
    bool mIsNew = false;
};

class StaffMemberHired : public StaffMemberBase {
public:
    // The candidate taken on at `seed`, not yet written: it keeps the candidate's ID until the
    // save and the reload that follows bring its own row.
    static StaffMemberHired* hireFrom(const StaffMemberForHire& candidate, uint32_t seed);

    void readRow(const Game::DbQueryResult& result, uint32_t firstRow, const ModifierSystem& system) override;
    bool isModifierAssigned(uint32_t rank) const override { return mSlotJoinIDs[rank] != 0; }
    // Unsigned: 0 once the contract is up.
    uint32_t contractRemaining(uint32_t seed) const override;
    uint32_t seedsSince(uint32_t seed) const override { return seed - mHiredAtSeed; }

    // Puts the member's modifier `rank` on the slot; its effects wait for the next skill recompute.
    void assignModifier(uint32_t rank, ModifierSlot& slot);
    // Takes the member's modifier off the slot; the index that held it, 0 when none did.
    uint32_t unassignSlot(ModifierSlot& slot);

    // The member's modifiers_staff_modifiers_join rows, 0 before it is written.
    std::array<int32_t, kRankCount> mJoinIDs{};
    // The slot rows its modifiers fill, 0 where unassigned.
    std::array<int32_t, kRankCount> mSlotJoinIDs{};
    bool mIsNew = false;
    uint32_t mHiredAtSeed = 0;
};

using StaffMemberForHireRef = IntrusivePtr<StaffMemberForHire>;
using StaffMemberHiredRef = IntrusivePtr<StaffMemberHired>;

// The members of a staff select, three consecutive rows each, replacing the list. A failed select
// empties it with its code; rows left over past the last three are skipped with PE_CORRUPT_DATA.
template <class Member>
Plinth::PResult readStaffRows(const Game::DbQueryResult& result, const ModifierSystem& system,
                              std::vector<IntrusivePtr<Member>>& members);

// For a sort, largest effect sum first: negative when a's is larger, positive when smaller.
int32_t compareStaffByQuality(const StaffMemberBase& a, const StaffMemberBase& b);

} // namespace Vornak::dov

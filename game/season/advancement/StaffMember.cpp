/*
 * Fills staff members from their saved rows, turns a candidate into a hired member and ties its
 * ranks to modifier slots. readStaffRows cuts a result into groups of three rows and lets each
 * member read its own group, base fields first. An assignment is kept on both sides, as the slot's
 * rank and staff ID and as the member's slot ID, so assignModifier and unassignSlot change the two
 * together. Shown quality and sort order both rest on the effect sum of the three ranks.
 */
#include "game/season/advancement/StaffMember.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/season/advancement/ModifierSystem.h"

namespace Vornak::dov {

namespace {

constexpr float kQualityScale = 100.0f;

} // namespace

void StaffMemberBase::readRow(const Game::DbQueryResult& result, uint32_t firstRow, const ModifierSystem& system)
{
    mID = int32_t(result.getValue(firstRow, "ID").getInt64());
    mContractLength = uint32_t(result.getValue(firstRow, "contractLength").getInt64());
    mFirstName = result.getValue(firstRow, "FirstName").getText();
    mLastName = result.getValue(firstRow, "LastName").getText();
    for (uint32_t k = 0; k < kRankCount; ++k)
        mRanks[k] = system.findRank(int32_t(result.getValue(firstRow + k, "modifierRankID").getInt64()));
}

bool StaffMemberBase::isModifierAssigned(uint32_t) const { return false; }

uint32_t StaffMemberBase::contractRemaining(uint32_t) const { return mContractLength; }

int32_t StaffMemberBase::getCategoryID() const { return mRanks[0] ? mRanks[0]->mCategoryID : 0; }

float StaffMemberBase::getEffectSum() const { return sumModifierEffects(mRanks.data(), kRankCount); }

// The cast truncates towards zero, so a sum of 0.129 gives 12 and -0.129 gives -12.
int32_t StaffMemberBase::getQuality() const { return int32_t(kQualityScale * getEffectSum()); }

void StaffMemberForHire::readRow(const Game::DbQueryResult& result, uint32_t firstRow, const ModifierSystem& system)
{
    StaffMemberBase::readRow(result, firstRow, system);
    mSeed = uint32_t(result.getValue(firstRow, "seed").getInt64());
    mIsNew = false;
}

// Returns a bare pointer with a reference count of 0, which the caller must put in a counted
// reference, as StaffPool::hire does. The join and slot IDs stay 0, so no rank counts as assigned
// yet.
StaffMemberHired* StaffMemberHired::hireFrom(const StaffMemberForHire& candidate, uint32_t seed)
{
    auto* hired = new StaffMemberHired;
    hired->mID = candidate.mID;
    hired->mContractLength = candidate.mContractLength;
    hired->mFirstName = candidate.mFirstName;
    hired->mLastName = candidate.mLastName;
    hired->mRanks = candidate.mRanks;
    hired->mHiredAtSeed = seed;
    hired->mIsNew = true;
    return hired;
}

void StaffMemberHired::readRow(const Game::DbQueryResult& result, uint32_t firstRow, const ModifierSystem& system)
{
    StaffMemberBase::readRow(result, firstRow, system);
    mIsNew = false;
    mHiredAtSeed = uint32_t(result.getValue(firstRow, "hiredAtSeed").getInt64());
    for (uint32_t k = 0; k < kRankCount; ++k) {
        mJoinIDs[k] = int32_t(result.getValue(firstRow + k, "modifiersStaffModifiersJoinID").getInt64());
        // A null slot column reads 0: unassigned.
        mSlotJoinIDs[k] =
            int32_t(result.getValue(firstRow + k, "modifiersUnlockedSlotBaseballPlayerJoinID").getInt64());
    }
}

uint32_t StaffMemberHired::contractRemaining(uint32_t seed) const
{
    // Hired at seed 10 for 5 seeds, a member has 3 left at seed 12 and none from 15 on. Comparing
    // first matters because the unsigned end - seed would wrap once seed is past end.
    const uint32_t end = mHiredAtSeed + mContractLength;
    return seed < end ? end - seed : 0;
}

void StaffMemberHired::assignModifier(uint32_t rank, ModifierSlot& slot)
{
    slot.mEffect.mRank = mRanks[rank];
    slot.mEffect.mStaffID = mID;
    slot.mEffect.mEffects = {};
    slot.mEffect.mInEffect = true;
    // isModifierAssigned tests this ID and unassignSlot searches for it.
    mSlotJoinIDs[rank] = slot.mSlotJoinID;
}

uint32_t StaffMemberHired::unassignSlot(ModifierSlot& slot)
{
    uint32_t held = 0;
    for (uint32_t k = 0; k < kRankCount; ++k) {
        if (mSlotJoinIDs[k] == slot.mSlotJoinID) {
            mSlotJoinIDs[k] = 0;
            held = k;
            break;
        }
    }
    // The slot is cleared even when no rank held it, and a returned 0 can mean the first rank or
    // none.
    slot.mEffect.mRank = nullptr;
    slot.mEffect.mStaffID = 0;
    slot.mEffect.mEffects = {};
    slot.mEffect.mInEffect = false;
    return held;
}

template <class Member>
Plinth::PResult readStaffRows(const Game::DbQueryResult& result, const ModifierSystem& system,
                              std::vector<IntrusivePtr<Member>>& members)
{
    members.clear();
    if (result.mResult != Plinth::PE_OK)
        return result.mResult;
    const uint32_t rows = result.getRowCount();
    // Seven rows give members at 0 and 3; at 6 the bound fails since 6 + 3 > 7, so no read runs
    // past the result.
    for (uint32_t first = 0; first + StaffMemberBase::kRankCount <= rows; first += StaffMemberBase::kRankCount) {
        IntrusivePtr<Member> member(new Member);
        member->readRow(result, first, system);
        members.push_back(member);
    }
    if (rows % StaffMemberBase::kRankCount == 0)
        return Plinth::PE_OK;
    Plinth::PError::report(Plinth::PChannel::Error, "staff rows not in threes\n");
    return Plinth::PE_CORRUPT_DATA;
}

// The template's body is in this source file, so other sources can link only to the member types
// instantiated here.
template Plinth::PResult readStaffRows(const Game::DbQueryResult&, const ModifierSystem&,
                                       std::vector<StaffMemberForHireRef>&);
template Plinth::PResult readStaffRows(const Game::DbQueryResult&, const ModifierSystem&,
                                       std::vector<StaffMemberHiredRef>&);

int32_t compareStaffByQuality(const StaffMemberBase& a, const StaffMemberBase& b)
{
    // Compares the raw sums, not the truncated quality: 0.504 sorts ahead of 0.501 although both
    // show as 50.
    const float sumA = a.getEffectSum();
    const float sumB = b.getEffectSum();
    return sumA > sumB ? -1 : sumA < sumB ? 1 : 0;
}

} // namespace Vornak::dov

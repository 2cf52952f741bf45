/*
 * Keeps a team's candidate pool in memory and turns its changes into one save script. replenish
 * tops the pool up, lets long-waiting candidates go and raises the attraction rate; hire and leave
 * take single candidates out. New candidates and departed IDs gather in two lists that saveScript
 * reads and save then empties. The level, the unlocked rank count and the saved state must be in
 * place before replenish, and a save belongs between two replenishments, because each one appends
 * the whole list of new candidates to the pool.
 */
#include "game/season/advancement/StaffPool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffNames.h"
#include "game/season/advancement/StaffScript.h"

namespace Vornak::dov {

namespace {

// How often categories 1 to 4 come up in the candidate draws.
constexpr uint32_t kCategoryWeights[kModifierCategoryCount] = {2, 2, 2, 1};
// A candidate's ranks aim at these shares of the best unlocked rank.
constexpr float kRankTargets[StaffMemberBase::kRankCount] = {0.8f, 0.6f, 0.4f};
// Raised to -8x², this gives a bell-shaped weight: 1 at x = 0, about 0.61 at 0.25, 0.14 at 0.5 and
// nearly 0 at 1.
constexpr float kEuler = 2.7182817f;
constexpr float kDrawSharpness = -8.0f;
constexpr float kContractPerEffect = 65.0f;
constexpr float kContractSpread = 0.45f;
constexpr int32_t kShortestContract = 3;
// Candidates stay three seeds for sure, then each seed with probability 1 / 1.5 more.
constexpr uint32_t kSafeSeeds = 3;
constexpr float kDepartureBase = 1.5f;
constexpr float kAttractionRecovery = 0.33f;
constexpr float kAttractionNoise = 0.05f;

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// N = 2u - 1 moves a target index towards the top (N > 0) or 0, the further the nearer N is to 0.
uint32_t drawRankIndex(RandomState& teamCounter, int32_t target, int32_t top)
{
    // The weight never exceeds 1, so with 0 <= target <= top the result stays within 0 to top. For
    // target 5 and top 7, a draw of 0.625 gives n = 0.25 and 5 + 0.61 * 2 = 6.2, index 6; a draw
    // of 0.375 gives n = -0.25 and 5 - 0.61 * 5 = 2.0, index 2.
    const float n = 2.0f * randomFloat01(teamCounter) - 1.0f;
    const float weight = std::pow(kEuler, kDrawSharpness * n * n);
    const float index = float(target);
    const float moved = n > 0.0f ? index + weight * float(top - target) : index - weight * index;
    return uint32_t(std::lround(moved));
}

uint32_t drawContractLength(RandomState& teamCounter, float effectSum)
{
    // An effect sum of 0.4 gives a base of 26 seeds and a spread of up to 11.7. With p = 0.25 the
    // weight is 0.61 and the shift 7.1, so the contract is 18 seeds when r is below 0.5 and 33
    // otherwise.
    const float base = kContractPerEffect * effectSum;
    const float p = randomFloat01(teamCounter);
    const float r = randomFloat01(teamCounter);
    const float weight = std::pow(kEuler, kDrawSharpness * p * p);
    const float sign = r < 0.5f ? -1.0f : 1.0f;
    // A negative effect sum would truncate below 3 too: every contract runs at least three seeds.
    return uint32_t(std::max(int32_t(base + sign * weight * (base * kContractSpread)), kShortestContract));
}

constexpr const char* kDeleteCandidate = " DELETE FROM modifiers_staff_pool WHERE ID=:1;";
// The new row's ID is stored at once, because each join insert that follows changes
// last_insert_rowid().
constexpr const char* kInsertCandidate =
    " INSERT INTO modifiers_staff_pool (FirstName, LastName, teamConfigurationID, seed, contractLength)"
    " VALUES (:1, :2, :3, :4, :5);"
    " UPDATE _Variables SET IntegerValue=last_insert_rowid() WHERE Name = 'newStaffID';";
constexpr const char* kInsertCandidateRank =
    " INSERT INTO modifiers_staff_pool_modifiers_join (modifiersStaffPoolID, modifierRankID)"
    " VALUES ((SELECT IntegerValue FROM _Variables WHERE Name = 'newStaffID'), :1);";
// Takes four values in this order: the rate, the configuration, the seed, the configuration again.
constexpr const char* kCloseScript =
    " DROP TABLE _Variables;"
    " UPDATE team_configurations SET staffReplenishmentFactor=:1 WHERE ID = :2;"
    " UPDATE team_configurations SET lastPermuteSeed=:1 WHERE ID = :2;"
    " END TRANSACTION;";

} // namespace

uint32_t StaffPool::capacity() const
{
    if (mLevel < 2)
        return 0;
    // With 23 unlocked ranks this is 5 + 4 = 9; from 85 ranks on it stays at 22.
    return kBaseCapacity + std::min(kMaxExtraCapacity, mUnlockedModifiers / kRanksPerExtraCandidate);
}

std::vector<int32_t> StaffPool::candidateCategories(const ModifierSystem& system) const
{
    std::vector<int32_t> categories;
    for (int32_t category = 1; category <= kModifierCategoryCount; ++category) {
        const std::vector<const ModifierRank*>& ranks = system.ranksOfCategory(category);
        if (ranks.empty() || ranks.front()->mLevelRequired > mLevel)
            continue;
        // Repeating a category is what weights the uniform draw in generateCandidate: with only 1
        // and 4 open the list is {1, 1, 4}, so 1 comes up two times in three.
        categories.insert(categories.end(), kCategoryWeights[category - 1], category);
    }
    return categories;
}

void StaffPool::replenish(RandomState& teamCounter, uint32_t seed, const ModifierSystem& system)
{
    if (mLastPermuteSeed >= seed)
        return;
    mLastPermuteSeed = seed;
    const uint32_t cap = capacity();
    const uint32_t count = uint32_t(mForHire.size());
    const std::vector<int32_t> categories = candidateCategories(system);

    // The fraction is dropped: capacity 9, 5 candidates and a rate of 0.7 give 2.8, so 2 are
    // added. The test on count keeps the unsigned difference from wrapping in an overfull pool.
    const uint32_t topUp = count >= cap ? 0 : uint32_t(float(cap - count) * mReplenishmentFactor);
    for (uint32_t i = 0; i < topUp && !categories.empty(); ++i)
        generateCandidate(teamCounter, categories, seed, system);

    // New candidates go to their own list, so mForHire keeps its size and indices here and nobody
    // generated in this call is tested for leaving.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t waited = seed - mForHire[i]->mSeed;
        if (waited <= kSafeSeeds)
            continue;
        // After 4 seeds a candidate stays with probability 0.67, after 5 with 0.44. The draw is
        // made only for those past the safe seeds, so the pool's ages affect how far the team's
        // counter advances.
        if (randomFloat01(teamCounter) <= 1.0f / std::pow(kDepartureBase, float(waited - kSafeSeeds)))
            continue;
        mDepartedIDs.push_back(mForHire[i]->mID);
        if (!categories.empty())
            generateCandidate(teamCounter, categories, seed, system);
    }

    // Erasing waits until all replacements exist, so their provisional IDs, counted up from the
    // largest held, cannot repeat a departing one.
    for (const int32_t id : mDepartedIDs) {
        const auto leaving = std::find_if(mForHire.begin(), mForHire.end(),
                                          [id](const StaffMemberForHireRef& candidate) { return candidate->mID == id; });
        if (leaving != mForHire.end())
            mForHire.erase(leaving);
    }
    mForHire.insert(mForHire.end(), mNewCandidates.begin(), mNewCandidates.end());

    // Comes last, so the top-up above used the old rate. A rate of 0.4 recovers to 0.4 + 0.6 *
    // 0.33 = 0.598, plus at most 0.05 of noise.
    float factor = clamp01(mReplenishmentFactor);
    factor = factor + (1.0f - factor) * kAttractionRecovery + randomFloat01(teamCounter) * kAttractionNoise;
    mReplenishmentFactor = clamp01(factor);
}

void StaffPool::generateCandidate(RandomState& teamCounter, std::span<const int32_t> categories, uint32_t seed,
                                  const ModifierSystem& system)
{
    // An empty list would make this a modulo by zero, hence the callers' checks.
    const int32_t category = categories[randomUint32(teamCounter) % categories.size()];
    const std::vector<const ModifierRank*>& ranks = system.ranksOfCategory(category);
    // The best unlocked rank but one: the highest rank of a fully unlocked category never comes up.
    int32_t top = int32_t(ranks.size()) - 2;
    // Relies on the ranks being ordered by required level: the first locked one ends the search.
    // With index 5 locked, top is 4.
    for (uint32_t i = 0; i < ranks.size(); ++i) {
        if (ranks[i]->mLevelRequired > mLevel) {
            top = int32_t(i) - 1;
            break;
        }
    }
    top = std::max(top, 0);

    StaffMemberForHireRef candidate(new StaffMemberForHire);
    for (uint32_t k = 0; k < StaffMemberBase::kRankCount; ++k) {
        // For top 7 the targets are 5.6, 4.2 and 2.8 rounded up: 6, 5 and 3.
        const auto target = int32_t(std::ceil(double(float(top) * kRankTargets[k])));
        candidate->mRanks[k] = ranks[drawRankIndex(teamCounter, target, top)];
    }
    candidate->mFirstName = pickGivenName(category != kGearCategory);
    candidate->mLastName = pickSurname();
    candidate->mContractLength = drawContractLength(teamCounter, candidate->getEffectSum());

    // Both lists count, as candidates generated earlier in the same replenishment are not in
    // mForHire yet.
    int32_t largestID = 0;
    for (const auto* list : {&mForHire, &mNewCandidates}) {
        for (const StaffMemberForHireRef& other : *list)
            largestID = std::max(largestID, other->mID);
    }
    // Provisional: the save inserts a row and the reload brings its ID.
    candidate->mID = largestID + 1;
    candidate->mSeed = seed;
    candidate->mIsNew = true;
    mNewCandidates.push_back(candidate);
}

StaffMemberHiredRef StaffPool::hire(StaffMemberForHireRef candidate, uint32_t seed)
{
    StaffMemberHiredRef hired(StaffMemberHired::hireFrom(*candidate, seed));
    // Only memory changes here; the departure is written by the next save.
    leave(candidate);
    return hired;
}

void StaffPool::leave(const StaffMemberForHireRef& candidate)
{
    // Held here: the lists may hold the last references.
    const StaffMemberForHireRef leaving = candidate;
    // An unwritten candidate's ID is provisional and may name another configuration's row.
    if (!leaving->mIsNew)
        mDepartedIDs.push_back(leaving->mID);
    // After a replenishment an unwritten candidate is in both lists, and dropping it from
    // mNewCandidates keeps the save from inserting it.
    for (auto* list : {&mNewCandidates, &mForHire}) {
        const auto found = std::find(list->begin(), list->end(), leaving);
        if (found != list->end())
            list->erase(found);
    }
}

// The pointer carries no reference of its own, so it is good only while the pool or another holder
// keeps the candidate.
StaffMemberForHire* StaffPool::findCandidate(int32_t id) const
{
    for (const StaffMemberForHireRef& candidate : mForHire) {
        if (candidate->mID == id)
            return candidate.get();
    }
    return nullptr;
}

Game::DbQuery StaffPool::saveScript() const
{
    StaffScript script;
    // Values are bound by position, so each statement's values must be added in the order the
    // statements are appended.
    for (const int32_t id : mDepartedIDs) {
        script.append(kDeleteCandidate);
        script.addInteger(id);
    }
    for (const StaffMemberForHireRef& candidate : mNewCandidates) {
        script.append(kInsertCandidate);
        script.addText(candidate->mFirstName);
        script.addText(candidate->mLastName);
        script.addInteger(mTeamConfigurationID);
        script.addInteger(candidate->mSeed);
        script.addInteger(candidate->mContractLength);
        for (const ModifierRank* rank : candidate->mRanks) {
            if (!rank)
                continue;
            script.append(kInsertCandidateRank);
            script.addInteger(rank->mModifierRankID);
        }
    }
    // These belong to the closing statements, so even a pool without changes writes its rate and
    // seed.
    script.addReal(double(mReplenishmentFactor));
    script.addInteger(mTeamConfigurationID);
    script.addInteger(mLastPermuteSeed);
    script.addInteger(mTeamConfigurationID);
    return script.finish(kCloseScript);
}

void StaffPool::save(const Game::DbDescriptor& save, Game::DbComponent& database)
{
    // The script is built from the two lists before they are emptied; the other order would lose
    // the changes. Candidates in mForHire keep their provisional IDs until a reload.
    database.query(save, saveScript(), &StaffPool::onSaved, this);
    forgetSavedChanges();
}

void StaffPool::forgetSavedChanges()
{
    mNewCandidates.clear();
    mDepartedIDs.clear();
}

Plinth::PResult StaffPool::readCandidates(const Game::DbQueryResult& result, const ModifierSystem& system)
{
    return readStaffRows(result, system, mForHire);
}

Plinth::PResult StaffPool::readState(const Game::DbQueryResult& result)
{
    if (result.getRowCount() == 0) {
        Plinth::PError::report(Plinth::PChannel::Error, "no pool state row for configuration %d\n",
                               int(mTeamConfigurationID));
        return Plinth::PE_NOT_FOUND;
    }
    // Clamped because the top-up multiplies by it: a rate above 1 would overshoot the capacity.
    mReplenishmentFactor = clamp01(float(result.getValue(0, "staffReplenishmentFactor").getReal()));
    mLastPermuteSeed = uint32_t(result.getValue(0, "lastPermuteSeed").getInt64());
    return Plinth::PE_OK;
}

Plinth::PResult StaffPool::readUnlockedModifiers(const Game::DbQueryResult& result)
{
    if (result.getRowCount() == 0) {
        Plinth::PError::report(Plinth::PChannel::Error, "no unlocked rank count\n");
        return Plinth::PE_NOT_FOUND;
    }
    mUnlockedModifiers = uint32_t(result.getValue(0, "unlockedModifiers").getInt64());
    return Plinth::PE_OK;
}

} // namespace Vornak::dov

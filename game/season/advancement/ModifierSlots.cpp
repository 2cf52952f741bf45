/*
 * Keeps each team's players with their unlocked slots, hands out new slots by weighted draws and
 * writes them as inserts. Players have to be loaded before slots, because a slot row is attached
 * to a player already in the open list. A slot's tag tells a slot read from the save (0) from one
 * unlocked here (its level), and both collecting and writing depend on it. A player moves from the
 * open to the full list on his seventh slot, and only open players take part in draws.
 */
#include "game/season/advancement/ModifierSlots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::dov {

namespace {

constexpr std::array<uint32_t, kSlotsPerPlayer> kSlotCategories = {1, 1, 2, 2, 3, 3, 4};

constexpr const char* kPlayersSelect =
    "SELECT baseball_players.[ID], baseball_players.[teamID] FROM baseball_players ORDER BY "
    "baseball_players.[teamID]";
constexpr const char* kSlotsSelect =
    " SELECT modifiers_unlocked_slot_baseball_player_join.*, baseball_players.[teamID] FROM "
    "modifiers_unlocked_slot_baseball_player_join, baseball_players  WHERE "
    "modifiers_unlocked_slot_baseball_player_join.[baseballPlayerID] = baseball_players.[ID]  ORDER BY "
    "baseball_players.[teamID] ";
constexpr const char* kSlotInsert =
    "insert into modifiers_unlocked_slot_baseball_player_join (baseballPlayerID, modifiersCategoryID) values (%d, %d);";

int64_t integerAt(const Game::DbQueryResult& result, uint32_t row, int32_t column)
{
    return result.getValueAt(row, column).getInt64();
}

// A player with n slots weighs 2^(7 - n): one without any is 64 times as likely as one with six.
uint32_t playerWeight(const SlotPlayer& player)
{
    // The subtraction is signed, so a player with more than seven slots gets a fraction that is
    // cut to weight 0 instead of a wrapped exponent.
    return uint32_t(std::pow(2.0, double(int32_t(kSlotsPerPlayer) - int32_t(player.mSlots.size()))));
}

} // namespace

// Subtracts weights from the draw until it is used up. With weights 128 and 2 the draw is 0 to
// 130: 0 to 128 pick the first pair, 129 and 130 the second. The stable sort keeps equal weights
// in list order, so the same counter gives the same pick.
WeightedIndex pickWeighted(const std::vector<WeightedIndex>& pairs, RandomState& random)
{
    std::vector<WeightedIndex> sorted = pairs;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WeightedIndex& a, const WeightedIndex& b) { return a.mWeight > b.mWeight; });
    uint64_t total = 0;
    for (const WeightedIndex& pair : sorted)
        total += pair.mWeight;
    // Drawn before the test for an empty list, so even an empty list uses up a draw.
    int64_t remaining = int64_t(uint64_t(randomUint32(random)) % (total + 1));
    if (sorted.empty())
        return {};
    size_t reached = 0;
    remaining -= sorted[0].mWeight;
    while (remaining > 0 && reached + 1 < sorted.size())
        remaining -= sorted[++reached].mWeight;
    return sorted[reached];
}

// Removes one candidate for each slot held, not every candidate of that category. A player with 1,
// 1, 2 leaves 2, 3, 3, 4, where 3 stands twice and so has two chances.
bool pickSlotCategory(const SlotPlayer& player, RandomState& random, uint32_t& categoryID)
{
    std::vector<uint32_t> candidates(kSlotCategories.begin(), kSlotCategories.end());
    for (const UnlockedSlot& slot : player.mSlots) {
        const auto used = std::find(candidates.begin(), candidates.end(), slot.mModifiersCategoryID);
        if (used != candidates.end())
            candidates.erase(used);
    }
    if (candidates.empty())
        return false;
    categoryID = candidates[randomChoice(random, uint32_t(candidates.size()))];
    return true;
}

// The order matters: onSlotsLoaded looks up the players that onPlayersLoaded has stored.
void ModifierPlayerSlotUnlocker::load(Game::DbComponent& database, const Game::DbDescriptor& save)
{
    database.query(save, playersQuery(), &ModifierPlayerSlotUnlocker::onPlayersAnswer, this);
    database.query(save, slotsQuery(), &ModifierPlayerSlotUnlocker::onSlotsAnswer, this);
}

// Visits the full lists too, since a player who got his seventh slot here still has slots to
// write.
template <class Self, class Visit>
void ModifierPlayerSlotUnlocker::forEachUnwrittenSlot(Self& self, Visit&& visit)
{
    for (auto& team : self.mTeams)
        for (auto* list : {&team.mOpen, &team.mFull})
            for (auto& player : *list)
                for (auto& slot : player.mSlots)
                    if (slot.mTag != 0 && !slot.mWritten)
                        visit(player, slot);
}

// The script is built before the slots are marked, because marked slots are left out of it.
void ModifierPlayerSlotUnlocker::saveNewSlots(Game::DbComponent& database, const Game::DbDescriptor& save)
{
    Game::DbQuery script;
    if (!newSlotsScript(script))
        return;
    database.query(save, script, &ModifierPlayerSlotUnlocker::onSlotsSaved, this);
    forEachUnwrittenSlot(*this, [](SlotPlayer&, UnlockedSlot& slot) { slot.mWritten = true; });
}

void ModifierPlayerSlotUnlocker::onSlotsSaved(const Game::DbQueryResult*) {}

Game::DbQuery ModifierPlayerSlotUnlocker::playersQuery() { return Game::DbQuery(kPlayersSelect); }

Game::DbQuery ModifierPlayerSlotUnlocker::slotsQuery() { return Game::DbQuery(kSlotsSelect); }

// Relies on the rows being sorted by team: each change of ID adds a record, so record n - 1
// belongs to team n only while the IDs run 1, 2, 3. With teams 1, 2, 4 the third record is added
// for team 4, but 4 is greater than 3, so its players are skipped and the record stays empty.
// Records are appended, so mTeams should be empty beforehand.
Plinth::PResult ModifierPlayerSlotUnlocker::onPlayersLoaded(const Game::DbQueryResult& result)
{
    const int32_t idColumn = result.getColumnIndex("ID");
    const int32_t teamColumn = result.getColumnIndex("teamID");
    Plinth::PResult first = Plinth::PE_OK;
    int64_t previousTeam = 0;
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const int64_t teamID = integerAt(result, row, teamColumn);
        if (teamID != previousTeam)
            mTeams.emplace_back();
        previousTeam = teamID;
        if (teamID < 1 || uint64_t(teamID) > mTeams.size()) {
            Plinth::PError::report(Plinth::PChannel::Error, "player of team %lld skipped\n", (long long)teamID);
            // Keeps the first error while the remaining rows are still read.
            first = first == Plinth::PE_OK ? Plinth::PE_OUT_OF_RANGE : first;
            continue;
        }
        SlotPlayer player;
        player.mKey = {0, int32_t(integerAt(result, row, idColumn)), true};
        mTeams[size_t(teamID - 1)].mOpen.push_back(std::move(player));
    }
    return first;
}

// Complete players are removed only after the last row, because until then further rows still have
// to find their player in the open list.
Plinth::PResult ModifierPlayerSlotUnlocker::onSlotsLoaded(const Game::DbQueryResult& result)
{
    const int32_t categoryColumn = result.getColumnIndex("modifiersCategoryID");
    const int32_t playerColumn = result.getColumnIndex("baseballPlayerID");
    const int32_t teamColumn = result.getColumnIndex("teamID");
    Plinth::PResult first = Plinth::PE_OK;
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const int64_t teamID = integerAt(result, row, teamColumn);
        const int64_t playerID = integerAt(result, row, playerColumn);
        SlotPlayer* player = nullptr;
        if (teamID >= 1 && uint64_t(teamID) <= mTeams.size()) {
            std::vector<SlotPlayer>& open = mTeams[size_t(teamID - 1)].mOpen;
            const auto found = std::find_if(open.begin(), open.end(),
                                            [&](const SlotPlayer& entry) { return entry.mKey.playerId == playerID; });
            player = found != open.end() ? &*found : nullptr;
        }
        if (!player) {
            Plinth::PError::report(Plinth::PChannel::Error, "slot of team %lld skipped\n", (long long)teamID);
            first = first == Plinth::PE_OK ? Plinth::PE_OUT_OF_RANGE : first;
            continue;
        }
        player->mSlots.push_back({uint32_t(integerAt(result, row, categoryColumn)), 0});
    }
    // Players the save holds complete are in neither list.
    for (Team& team : mTeams)
        std::erase_if(team.mOpen, [](const SlotPlayer& entry) { return entry.mSlots.size() == kSlotsPerPlayer; });
    return first;
}

// Ignores mWritten, so slots already saved are still collected. Tag 0 cannot ask for slots read
// from the save; it stands for every level.
std::vector<CollectedSlot> ModifierPlayerSlotUnlocker::collectSlots(uint32_t teamFilter, uint32_t tag) const
{
    std::vector<CollectedSlot> collected;
    for (uint32_t team = 0; team < mTeams.size(); ++team) {
        if (teamFilter != 0 && teamFilter != team + 1)
            continue;
        for (const std::vector<SlotPlayer>* list : {&mTeams[team].mOpen, &mTeams[team].mFull})
            for (const SlotPlayer& player : *list)
                for (const UnlockedSlot& slot : player.mSlots)
                    if (tag != 0 ? slot.mTag == tag : slot.mTag != 0)
                        collected.push_back({slot.mModifiersCategoryID, player.mKey});
    }
    return collected;
}

bool ModifierPlayerSlotUnlocker::newSlotsScript(Game::DbQuery& script) const
{
    std::string text;
    forEachUnwrittenSlot(*this, [&text](const SlotPlayer& player, const UnlockedSlot& slot) {
        // The fixed text takes 109 characters and two ints at most 22 more, so the longest insert
        // fits.
        char insert[160];
        std::snprintf(insert, sizeof(insert), kSlotInsert, int(player.mKey.playerId), int(slot.mModifiersCategoryID));
        text += insert;
    });
    if (text.empty())
        return false;
    script = Game::DbQuery(text.c_str());
    return true;
}

// Every team gets slots whatever the filter, which only narrows the returned list. The level has
// to be at least 1, since tag 0 marks slots from the save and those are never written. The result
// also holds slots that an earlier call unlocked at the same level.
std::vector<CollectedSlot> ModifierPlayerSlotUnlocker::unlockSlots(uint32_t teamFilter, uint32_t level, uint32_t count,
                                                                   RandomState& random)
{
    for (uint32_t repetition = 0; repetition < count; ++repetition) {
        for (Team& team : mTeams) {
            if (team.mOpen.empty())
                continue;
            // Rebuilt on each repetition, because a slot just given halves that player's weight.
            std::vector<WeightedIndex> pairs;
            for (uint32_t i = 0; i < team.mOpen.size(); ++i)
                pairs.push_back({i, playerWeight(team.mOpen[i])});
            SlotPlayer& player = team.mOpen[pickWeighted(pairs, random).mIndex];
            uint32_t category = 0;
            if (!pickSlotCategory(player, random, category))
                continue;
            player.mSlots.push_back({category, level});
            if (player.mSlots.size() == kSlotsPerPlayer) {
                // Copied before the erase, because player refers to an element of mOpen and is no
                // longer valid afterwards.
                team.mFull.push_back(player);
                team.mOpen.erase(team.mOpen.begin() + (&player - team.mOpen.data()));
            }
        }
    }
    return collectSlots(teamFilter, level);
}

// Players read complete from the save are in neither list, so each place missing from the 18
// counts as seven slots. With 17 players holding 30 slots the result is 7 + 30 = 37.
uint32_t ModifierPlayerSlotUnlocker::countUnlockedSlots() const
{
    if (mTeams.empty())
        return 0;
    const Team& team = mTeams.front();
    const size_t players = team.mOpen.size() + team.mFull.size();
    uint32_t slots = players < kRosterPlaces ? uint32_t(kRosterPlaces - players) * kSlotsPerPlayer : 0;
    for (const std::vector<SlotPlayer>* list : {&team.mOpen, &team.mFull})
        for (const SlotPlayer& player : *list)
            slots += uint32_t(player.mSlots.size());
    return slots;
}

} // namespace Vornak::dov

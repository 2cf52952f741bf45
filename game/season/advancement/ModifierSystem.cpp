/*
 * Turns the save's modifier tables into shared ranks and works out what a player's assigned ranks
 * do to his skills. The ranks answer must be handled first: the modifiers answer groups pointers
 * into mRanks, and loadout rows are resolved to such pointers through findRank. Reading a loadout
 * row stores the rank and staff member but no effects. ModifierEffect::refresh has to run before
 * sumLoadoutEffects finds anything to add for that slot.
 */
#include "game/season/advancement/ModifierSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <iterator>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassMethod.h"
#include "game/season/teams/PlayerRecord.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sModifierActivationsClass,
                        (Plinth::PCompiledClassDescriptor<ModifierActivations, Plinth::PBase,
                                                          Plinth::PClassDescriptorConstructedInPlace>(
                            "ModifierActivations")));

namespace {

// Indexed by category ID minus one, so the entries must stay in the order of the category
// constants: gear, training, coaching, styling.
constexpr ModifierCategoryInfo kCategories[kModifierCategoryCount] = {
    {"Gear", "Gear Broker", "set:ModifiersCommon image:OfficeManagerSmall", "set:Modifiers image:EmptySlotGear",
     "set:Modifiers_Micro_Bronze image:EmptySlotGear"},
    {"Training", "Trainer", "set:ModifiersCommon image:TrainerSmall", "set:Modifiers image:EmptySlotTraining",
     "set:Modifiers_Micro_Bronze image:EmptySlotTraining"},
    {"Coaching", "Coach", "set:ModifiersCommon image:CoachSmall", "set:Modifiers image:EmptySlotCoaching",
     "set:Modifiers_Micro_Bronze image:EmptySlotCoaching"},
    {"Styling", "Stylist", "set:ModifiersCommon image:EstheticianSmall", "set:Modifiers image:EmptySlotVanity",
     "set:Modifiers_Micro_Bronze image:EmptySlotVanity"},
};

// Ties one position of an EffectSet to the column it is read from and to the two names it is shown
// under.
struct EffectNames {
    const char* mColumn;
    const char* mName;
    const char* mShortName;
};

// The order is that of EffectSet. readRow uses the index for the column and the text functions use
// it for the names, so swapping two entries here would move stored values to other skills.
constexpr EffectNames kEffects[kEffectCount] = {
    {"effectPower", "power", "pow"},          {"effectContact", "contact", "con"},
    {"effectSpeed", "speed", "spd"},          {"effectFielding", "fielding", "fld"},
    {"effectArm", "arm", "arm"},              {"effectMojo", "mojo", "moj"},
    {"effectVelocity", "velocity", "vel"},    {"effectJunk", "junk", "jnk"},
    {"effectAccuracy", "accuracy", "acc"},
};

// Effects this small are not worth a word.
constexpr float kNegligibleEffect = 0.0001f;
// The largest uint32_t: it starts the search for a group's lowest level, and left unchanged in a
// group without ranks it sorts that group last.
constexpr uint32_t kEmptyGroupKey = 0xFFFFFFFFu;

// Both tables have an ID column, so the rank's own gets the name modifierRankID to be told apart.
// A modifier without ranks yields no row here. The ordering by levelRequired carries over to the
// category lists and groups, which are filled by appending and not sorted inside.
constexpr const char* kRanksSelect =
    " SELECT *, modifiers_ranks.[ID] as modifierRankID  FROM modifiers, modifiers_ranks  WHERE modifiers.ID = "
    "modifiers_ranks.modifierID  ORDER BY levelRequired ";
// Also returns the modifiers that have no ranks, which is how a group can be empty.
constexpr const char* kModifiersSelect = " SELECT ID FROM modifiers";

// One select for the slots of the players the condition names: each slot with the rank a staff
// member of configuration :2 assigned to it, else as an empty row, so a slot another configuration
// fills reads empty. A slot's group holds its empty row too: the max() makes its other columns
// those of the filled row, which a bare grouping would leave to chance.
constexpr const char* kLoadoutSelect =
    " SELECT *, max(teamConfigurationID) AS filledBy FROM (select modifiers_staff_modifiers_join.[modifiersStaffID] as modifiersStaffID,"
    "        modifiers_ranks.[ID] as modifierRankID,        modifiers_ranks.[modifierID] as modifierID,"
    "        modifiers_staff.[teamConfigurationID] as teamConfigurationID,"
    "        modifiers_unlocked_slot_baseball_player_join.baseballPlayerID as baseballPlayerID,"
    "        modifiers_unlocked_slot_baseball_player_join.[modifiersCategoryID] as modifiersCategoryID,"
    "        modifiers_unlocked_slot_baseball_player_join.[ID] AS modifierBaseballPlayerSlotJoinID"
    " FROM modifiers_unlocked_slot_baseball_player_join"
    " LEFT JOIN modifiers_staff_modifiers_join ON"
    " modifiers_staff_modifiers_join.[modifiersUnlockedSlotBaseballPlayerJoinID] ="
    " modifiers_unlocked_slot_baseball_player_join.[ID]"
    " LEFT JOIN modifiers_ranks ON modifiers_staff_modifiers_join.[modifierRankID] = modifiers_ranks.[ID]"
    " LEFT JOIN modifiers_staff ON modifiers_staff.ID = modifiers_staff_modifiers_join.[modifiersStaffID]"
    " WHERE baseballPlayerID %s AND (teamConfigurationID = :2 or teamConfigurationID is NULL)"
    " UNION select NULL as modifiersStaffID,        NULL as modifierRankID,        NULL as modifierID,"
    "        NULL as teamConfigurationID,"
    "        modifiers_unlocked_slot_baseball_player_join.baseballPlayerID as baseballPlayerID,"
    "        modifiers_unlocked_slot_baseball_player_join.[modifiersCategoryID] as modifiersCategoryID,"
    "        modifiers_unlocked_slot_baseball_player_join.[ID] AS modifierBaseballPlayerSlotJoinID"
    " FROM modifiers_unlocked_slot_baseball_player_join"
    " WHERE baseballPlayerID %s)"
    " GROUP BY modifierBaseballPlayerSlotJoinID"
    " ORDER BY baseballPlayerID, teamConfigurationID desc, modifierBaseballPlayerSlotJoinID";
// Each player condition completes the text after baseballPlayerID in the select, and :1 is the
// number it compares with: here a player, in the next one a configuration.
constexpr const char* kOnePlayer = "= :1";
constexpr const char* kRosterOfConfiguration =
    "IN (SELECT baseballPlayerID FROM team_configuration_character_attribute_joins WHERE teamConfigurationID = :1)";

// The condition goes in twice, once for the filled rows and once for the empty rows of the UNION.
// Both halves must name the same players, or some slots would lack their empty row and vanish when
// another configuration fills them.
Game::DbQuery loadoutQuery(const char* players, int32_t first, int32_t configurationID)
{
    // Holds the select with either condition pasted in twice. snprintf cuts a longer text without
    // an error here, so lengthening the select or a condition means checking this size.
    char sql[2048];
    std::snprintf(sql, sizeof(sql), kLoadoutSelect, players, players);
    return Game::DbQuery(sql, first, configurationID, first);
}

// A value that is not text, or has no text pointer, becomes the empty string, so no std::string is
// built from a null pointer.
std::string textAt(const Game::DbQueryResult& result, uint32_t row, const char* column)
{
    const Game::DbValue& value = result.getValue(row, column);
    const char* text = value.getType() == Game::DbValue::kText ? value.getText() : nullptr;
    return text ? text : "";
}

int64_t integerAt(const Game::DbQueryResult& result, uint32_t row, const char* column)
{
    return result.getValue(row, column).getInt64();
}

bool callWithoutArguments(const Plinth::PCaller& caller, void* object, Plinth::PCallResult<float>& result, ...)
{
    va_list arguments;
    va_start(arguments, result);
    const bool called =
        caller.call(object, Plinth::makeTypeWord(Plinth::getReflectedTypeFor<float>(), false), &result, arguments);
    va_end(arguments);
    return called;
}

// The condition's value on the one activations object; 1 when it cannot be asked.
float conditionValue(const Plinth::PClassMethod& condition)
{
    Plinth::PCallResult<float> result{};
    // The fallback of 1 is neutral in ModifierEffect::refresh: the effects keep their size and an
    // on/off rank stays in effect.
    if (!condition.m_caller ||
        !callWithoutArguments(*condition.m_caller, static_cast<Plinth::PBase*>(&ModifierActivations::instance()),
                              result))
        return 1.0f;
    return result.m_value;
}

} // namespace

const ModifierCategoryInfo* modifierCategory(int32_t categoryID)
{
    if (categoryID < 1 || categoryID > kModifierCategoryCount)
        return nullptr;
    // IDs count from 1 and the table from 0, so training, ID 2, is entry 1.
    return &kCategories[categoryID - 1];
}

const char* staffCategoryTitle(int32_t categoryID)
{
    // Values such as 0 or 9 are moved to styling before the lookup, which keeps the index inside
    // the table.
    if (categoryID < kGearCategory || categoryID > kCoachingCategory)
        categoryID = kStylingCategory;
    return kCategories[categoryID - 1].mStaffTitle;
}

const char* effectName(uint32_t index) { return index < kEffectCount ? kEffects[index].mName : ""; }

const char* effectShortName(uint32_t index) { return index < kEffectCount ? kEffects[index].mShortName : ""; }

ModifierActivations& ModifierActivations::instance()
{
    static ModifierActivations activations;
    return activations;
}

// Writes each field of the rank, so onRanksLoaded can read a row into a rank that already holds
// values without leaving old ones behind.
void ModifierRank::readRow(const Game::DbQueryResult& result, uint32_t row)
{
    mModifierRankID = int32_t(integerAt(result, row, "modifierRankID"));
    mModifierID = int32_t(integerAt(result, row, "modifierID"));
    mRank = int32_t(integerAt(result, row, "rank"));
    mLevelRequired = uint32_t(integerAt(result, row, "levelRequired"));
    mName = textAt(result, row, "name");
    mDescription = textAt(result, row, "description");
    mIconName = textAt(result, row, "iconName");
    // A stored 0.5 becomes 0.17 here, which effectsText shows as +17.
    for (uint32_t i = 0; i < kEffectCount; ++i)
        mEffects[i] = float(result.getValue(row, kEffects[i].mColumn).getReal()) * kStoredEffectScale;
    mIsOnOff = integerAt(result, row, "isOnOff") != 0;
    mCategoryID = int32_t(integerAt(result, row, "categoryID"));
    // Cleared first, so a rank read again from a row without condition text becomes unconditional
    // even if it had a condition before.
    mConditionalFunction = nullptr;
    const Game::DbValue& condition = result.getValue(row, "conditionalFunction");
    if (condition.getType() == Game::DbValue::kText && condition.getText())
        mConditionalFunction = Plinth::getClassDescriptorFor<ModifierActivations>().findMethodInHierarchy(
            condition.getText());
}

std::string ModifierRank::iconImage(bool active, bool small) const
{
    return modifierIconImage(ModifierRecord{mRank, mIconName, mRank}, active, small);
}

std::string ModifierRank::starsImage() const { return modifierStarsImage(mRank); }

std::vector<std::pair<uint32_t, float>> ModifierRank::effectList() const
{
    std::vector<std::pair<uint32_t, float>> list;
    for (uint32_t i = 0; i < kEffectCount; ++i)
        list.emplace_back(i, mEffects[i]);
    // Stable, so equal values stay in the skills' order. Losses come after the zeros: power 0.1,
    // contact -0.2 and speed 0.1 give power, speed, the six zeros, then contact.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return list;
}

// With numbers and short names, power 0.17 and speed -0.068 give " [colour='FF00FF00']
// pow+17[colour='FFFF0000'] spd-7". A negative number brings its own sign, so just the plus is
// added by hand.
std::string ModifierRank::effectsText(bool withNumbers, bool shortNames) const
{
    std::string text = " ";
    for (const auto& [index, value] : effectList()) {
        if (std::fabs(value) <= kNegligibleEffect)
            continue;
        text += value > 0.0f ? "[colour='FF00FF00'] " : "[colour='FFFF0000'] ";
        text += shortNames ? effectShortName(index) : effectName(index);
        if (withNumbers)
            text += (value > 0.0f ? "+" : "") + std::to_string(std::lround(100.0f * value));
    }
    return text;
}

// Adds the ranks' own effects, not those scaled by a condition in ModifierEffect::refresh. Losses
// offset gains: 0.34 and -0.17 sum to 0.17.
float sumModifierEffects(const ModifierRank* const* ranks, uint32_t count)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        if (ranks[i])
            for (const float effect : ranks[i]->mEffects)
                sum += effect;
    return sum;
}

ModifierSystem& ModifierSystem::instance()
{
    static ModifierSystem system;
    return system;
}

// The test is on mRanks, which the ranks answer fills, so a call made before that answer, or after
// one with no rows, asks again.
void ModifierSystem::load(Game::DbComponent& database, const Game::DbDescriptor& save)
{
    if (!mRanks.empty())
        return;
    database.query(save, ranksQuery(), &ModifierSystem::onRanksAnswer, this);
    database.query(save, modifiersQuery(), &ModifierSystem::onModifiersAnswer, this);
}

Game::DbQuery ModifierSystem::ranksQuery() { return Game::DbQuery(kRanksSelect); }

Game::DbQuery ModifierSystem::modifiersQuery() { return Game::DbQuery(kModifiersSelect); }

// Destroys the ranks, so pointers to them held by loadouts or staff must not be used afterwards.
// With mRanks empty, the next load reads the tables again.
void ModifierSystem::clear()
{
    mRanks.clear();
    mGroups.clear();
    mRankMap.clear();
    for (auto& list : mCategoryLists)
        list.clear();
    mReportedMissing.clear();
}

void ModifierSystem::onRanksLoaded(const Game::DbQueryResult& result)
{
    // The same ranks are read again where they are, so that the loadouts and staff read before this
    // load keep valid references; otherwise the ranks are sized once, as the map and lists point
    // into them.
    const int32_t idColumn = result.getColumnIndex("modifierRankID");
    // Same means the same count and the same ID in each row. Ranks 5 and 7 answered as 7 and 5
    // count as different and get a new vector.
    bool sameRanks = mRanks.size() == result.getRowCount();
    for (uint32_t row = 0; sameRanks && row < result.getRowCount(); ++row)
        sameRanks = mRanks[row].mModifierRankID == result.getValueAt(row, idColumn).getInt64();
    // Must come before clear, which would destroy the ranks. Moving the vector out and back hands
    // over its storage, so the ranks keep their addresses.
    std::vector<ModifierRank> kept = sameRanks ? std::move(mRanks) : std::vector<ModifierRank>(result.getRowCount());
    clear();
    mRanks = std::move(kept);
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        ModifierRank& rank = mRanks[row];
        rank.readRow(result, row);
        // emplace does not overwrite, so if an ID came twice the map would keep the first row's
        // rank.
        mRankMap.emplace(uint32_t(rank.mModifierRankID), &rank);
        // A rank of another category gets no list but can still be found by ID and is still
        // grouped by its modifier.
        if (rank.mCategoryID >= 1 && rank.mCategoryID <= kModifierCategoryCount)
            mCategoryLists[rank.mCategoryID - 1].push_back(&rank);
    }
}

// Scans the whole of mRanks for each modifier, so it needs the ranks already loaded. A group holds
// no modifier ID of its own; its ranks carry it.
void ModifierSystem::onModifiersLoaded(const Game::DbQueryResult& result)
{
    mGroups.assign(result.getRowCount(), ModifierGroup());
    const int32_t idColumn = result.getColumnIndex("ID");
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const int64_t modifierID = result.getValueAt(row, idColumn).getInt64();
        for (const ModifierRank& rank : mRanks)
            if (rank.mModifierID == modifierID)
                mGroups[row].push_back(&rank);
    }
    // Groups needing levels {5, 10}, {} and {2} get the keys 5, kEmptyGroupKey and 2, and end up
    // as {2}, {5, 10}, {}.
    const auto key = [](const ModifierGroup& group) {
        uint32_t lowest = kEmptyGroupKey;
        for (const ModifierRank* rank : group)
            lowest = std::min(lowest, rank->mLevelRequired);
        return lowest;
    };
    // Stable, so modifiers with the same lowest level keep the order of the answer's rows.
    std::stable_sort(mGroups.begin(), mGroups.end(),
                     [&](const ModifierGroup& a, const ModifierGroup& b) { return key(a) < key(b); });
}

const ModifierRank* ModifierSystem::findRank(int32_t modifierRankID) const
{
    const auto found = mRankMap.find(uint32_t(modifierRankID));
    if (found != mRankMap.end())
        return found->second;
    // insert tells whether the ID is new to the set, so repeated lookups of one missing rank do
    // not fill the log.
    if (mReportedMissing.insert(modifierRankID).second)
        Plinth::PError::report(Plinth::PChannel::Error, "modifier rank %d not found\n", int(modifierRankID));
    return nullptr;
}

const std::vector<const ModifierRank*>& ModifierSystem::ranksOfCategory(int32_t categoryID) const
{
    // Static because a reference is returned: it has to outlive the call.
    static const std::vector<const ModifierRank*> kNone;
    if (categoryID < 1 || categoryID > kModifierCategoryCount)
        return kNone;
    return mCategoryLists[categoryID - 1];
}

// Expects a newly made effect, as the loadout gives it: an empty row returns early and leaves the
// defaults in place. mEffects is not filled here and stays zero until refresh.
Plinth::PResult ModifierEffect::readRow(const Game::DbQueryResult& result, uint32_t row, const ModifierSystem& system)
{
    const Game::DbValue& rankID = result.getValue(row, "modifierRankID");
    // A null rank is an unlocked slot with nothing assigned, which is a normal answer and not an
    // error.
    if (rankID.isNull())
        return Plinth::PE_OK;
    mRank = system.findRank(int32_t(rankID.getInt64()));
    if (!mRank)
        return Plinth::PE_NOT_FOUND;
    mStaffID = int32_t(integerAt(result, row, "modifiersStaffID"));
    return Plinth::PE_OK;
}

void ModifierEffect::refresh()
{
    if (!mRank)
        return;
    // Starts again from the rank's values, so repeated refreshes do not multiply the condition in
    // twice.
    mEffects = mRank->mEffects;
    if (!mRank->mConditionalFunction)
        return;
    // A condition of 0.5 turns an effect of 0.34 into 0.17, and a condition of 0 turns it to
    // nothing.
    const float value = conditionValue(*mRank->mConditionalFunction);
    for (float& effect : mEffects)
        effect *= value;
    // For other ranks mInEffect is left as it was, however small the condition's value.
    if (mRank->mIsOnOff)
        mInEffect = value > 0.0f;
}

// The slot's category and join ID are set before the rank is looked up, so a slot whose rank is
// missing still knows which slot it is.
Plinth::PResult ModifierSlot::readRow(const Game::DbQueryResult& result, uint32_t row, const ModifierSystem& system)
{
    mModifiersCategoryID = int32_t(integerAt(result, row, "modifiersCategoryID"));
    mSlotJoinID = int32_t(integerAt(result, row, "modifierBaseballPlayerSlotJoinID"));
    return mEffect.readRow(result, row, system);
}

// The answer is delivered to this object, so it must stay alive and in place until then. The ranks
// must have been asked for earlier, because onAnswer resolves rows in the process-wide system.
void PlayerModifierLoadout::load(Game::DbComponent& database, const Game::DbDescriptor& save,
                                 int32_t configurationID, int32_t baseballPlayerID)
{
    database.query(save, query(configurationID, baseballPlayerID), &PlayerModifierLoadout::onAnswer, this);
}

Game::DbQuery PlayerModifierLoadout::query(int32_t configurationID, int32_t baseballPlayerID)
{
    return loadoutQuery(kOnePlayer, baseballPlayerID, configurationID);
}

// The first configuration chooses the players and the second decides whose staff assignments fill
// their slots, so the two may differ.
Game::DbQuery PlayerModifierLoadout::rosterQuery(int32_t rosterConfigurationID, int32_t loadoutConfigurationID)
{
    return loadoutQuery(kRosterOfConfiguration, rosterConfigurationID, loadoutConfigurationID);
}

Plinth::PResult PlayerModifierLoadout::onLoaded(const Game::DbQueryResult& result, const ModifierSystem& system)
{
    // Row n becomes slot n, each starting from defaults, so nothing of an earlier loadout remains.
    mSlots.assign(result.getRowCount(), ModifierSlot());
    Plinth::PResult first = Plinth::PE_OK;
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const Plinth::PResult read = mSlots[row].readRow(result, row, system);
        if (first == Plinth::PE_OK)
            first = read;
    }
    return first;
}

// One roster answer can serve many loadouts, each call picking its player's rows out of the full
// answer. A player without rows ends with no slots and PE_OK.
Plinth::PResult PlayerModifierLoadout::onRosterLoaded(const Game::DbQueryResult& result, int32_t baseballPlayerID,
                                                      const ModifierSystem& system)
{
    mSlots.clear();
    Plinth::PResult first = Plinth::PE_OK;
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        if (integerAt(result, row, "baseballPlayerID") != baseballPlayerID)
            continue;
        const Plinth::PResult read = mSlots.emplace_back().readRow(result, row, system);
        if (first == Plinth::PE_OK)
            first = read;
    }
    return first;
}

// mInEffect is not looked at: an on/off rank whose condition is 0 adds nothing because refresh has
// already multiplied its effects to zero. The sum has no limits.
EffectSet sumLoadoutEffects(const PlayerModifierLoadout& loadout)
{
    EffectSet sum{};
    for (const ModifierSlot& slot : loadout.slots())
        if (slot.mEffect.mRank)
            for (uint32_t i = 0; i < kEffectCount; ++i)
                sum[i] += slot.mEffect.mEffects[i];
    return sum;
}

} // namespace Vornak::dov

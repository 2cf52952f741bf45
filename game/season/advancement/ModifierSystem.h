#pragma once
// Modifiers: the ranks of the save's modifier tables (nine effects each, one per player skill), the
// process-wide system that holds them all, and a player's loadout, his unlocked slots with the
// ranks assigned to them. The system is loaded once per screen or game; ranks are then referenced
// by pointer until its next load or clear.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Plinth {
class PClassMethod;
} // namespace Plinth

namespace Vornak::dov {

constexpr uint32_t kEffectCount = 9;
// In the skills' order: power, contact, speed, fielding, arm, mojo, velocity, junk, accuracy.
using EffectSet = std::array<float, kEffectCount>;
// What a stored effect is worth when read: a stored 1.0 shows as 34.
constexpr float kStoredEffectScale = 0.34f;

constexpr int32_t kGearCategory = 1;
constexpr int32_t kTrainingCategory = 2;
constexpr int32_t kCoachingCategory = 3;
constexpr int32_t kStylingCategory = 4;
constexpr int32_t kModifierCategoryCount = 4;

struct ModifierCategoryInfo {
    const char* mTabName;
    const char* mStaffTitle;
    const char* mStaffIcon;
    const char* mEmptySlotImage;
    const char* mEmptySlotImageSmall;
};

// Null outside 1 to 4.
const ModifierCategoryInfo* modifierCategory(int32_t categoryID);
// "Gear Broker", "Trainer", "Coach"; "Stylist" for any other value.
const char* staffCategoryTitle(int32_t categoryID);
// "power" .. "accuracy"; the empty text outside 0 to 8.
const char* effectName(uint32_t index);
// "pow" .. "acc"; the empty text outside 0 to 8.
const char* effectShortName(uint32_t index);

// The conditions a rank may name; none are defined, so every stored name resolves to no binding.
class ModifierActivations : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(ModifierActivations);

    // The one object the conditions are asked on.
    static ModifierActivations& instance();
};

struct ModifierRank {
    // Fills the rank from one row of the ranks select; effects are scaled as they are read.
    void readRow(const Game::DbQueryResult& result, uint32_t row);

    // The rank's icon: small ones by rank colour (none outside 1 to 3), large ones active or greyed.
    std::string iconImage(bool active, bool small) const;
    // "set:ModifiersCommon image:Star<rank>".
    std::string starsImage() const;
    // The nine (effect index, value) pairs, largest value first.
    std::vector<std::pair<uint32_t, float>> effectList() const;
    // " " then, per effect of note, its colour tag, its name and with numbers its signed percentage.
    std::string effectsText(bool withNumbers, bool shortNames) const;

    int32_t mModifierRankID = 0;
    int32_t mModifierID = 0;
    int32_t mRank = 0;
    uint32_t mLevelRequired = 0;
    std::string mName;
    std::string mDescription;
    std::string mIconName;
    int32_t mCategoryID = 0;
    EffectSet mEffects{};
    bool mIsOnOff = false;
    // A method of ModifierActivations, or null: the rank then applies unconditionally.
    const Plinth::PClassMethod* mConditionalFunction = nullptr;
};

// The sum of all nine effects of every listed rank; null entries add nothing.
float sumModifierEffects(const ModifierRank* const* ranks, uint32_t count);

// The ranks of one modifier, in ascending levelRequired.
using ModifierGroup = std::vector<const ModifierRank*>;

class ModifierSystem {
public:
    // Made empty on first use, destroyed at exit.
    static ModifierSystem& instance();

    // Asks for the ranks, then the modifiers, unless the system holds its ranks already: they are
    // the template's and the same for the whole session, so the screens, the season game's set-up
    // and the match's line-up reads share one load. The reads issued after it through the same
    // database see it filled. A save with the same ranks keeps them in place, so references taken
    // before stay valid.
    void load(Game::DbComponent& database, const Game::DbDescriptor& save);
    // The two selects in issue order, and their answers.
    static Game::DbQuery ranksQuery();
    static Game::DbQuery modifiersQuery();
    void onRanksLoaded(const Game::DbQueryResult& result);
    void onModifiersLoaded(const Game::DbQueryResult& result);
    void clear();

    // Null, reported once per ID, when the save lacks the rank.
    const ModifierRank* findRank(int32_t modifierRankID) const;
    // The ranks of category 1 to 4 in ascending levelRequired; empty for any other.
    const std::vector<const ModifierRank*>& ranksOfCategory(int32_t categoryID) const;
    // One group per modifier, ordered by their lowest levelRequired; modifiers without ranks last.
    const std::vector<ModifierGroup>& groups() const { return mGroups; }
    const std::vector<ModifierRank>& ranks() const { return mRanks; }

private:
    ModifierSystem() = default;
    void onRanksAnswer(const Game::DbQueryResult* result) { onRanksLoaded(*result); }
    void onModifiersAnswer(const Game::DbQueryResult* result) { onModifiersLoaded(*result); }

    std::vector<ModifierRank> mRanks;
    std::vector<ModifierGroup> mGroups;
    std::map<uint32_t, const ModifierRank*> mRankMap;
    // Each missing rank is reported once per load.
    mutable std::set<int32_t> mReportedMissing;
    std::array<std::vector<const ModifierRank*>, kModifierCategoryCount> mCategoryLists;
};

// What a slot's assignment does: the rank (null when empty), the staff member it comes from, and
// the effects in play once refreshed.
struct ModifierEffect {
    // PE_NOT_FOUND, the slot left empty, when the save lacks the row's rank.
    Plinth::PResult readRow(const Game::DbQueryResult& result, uint32_t row, const ModifierSystem& system);
    // The rank's effects, scaled by its condition when it has one; an on/off rank is in effect
    // only while its condition is positive.
    void refresh();

    const ModifierRank* mRank = nullptr;
    int32_t mStaffID = 0;
    EffectSet mEffects{};
    bool mInEffect = true;
};

struct ModifierSlot {
    Plinth::PResult readRow(const Game::DbQueryResult& result, uint32_t row, const ModifierSystem& system);

    int32_t mModifiersCategoryID = 0;
    int32_t mSlotJoinID = 0;
    ModifierEffect mEffect;
};

class PlayerModifierLoadout {
public:
    // Asks for the player's slots as the configuration fills them; the answer replaces the slots,
    // its ranks resolved in the process-wide system.
    void load(Game::DbComponent& database, const Game::DbDescriptor& save, int32_t configurationID,
              int32_t baseballPlayerID);
    // One row per unlocked slot of the player: the rank a staff member of the configuration
    // assigned to it, else an empty row; a slot filled by another configuration's staff reads empty.
    static Game::DbQuery query(int32_t configurationID, int32_t baseballPlayerID);
    // The slots of every player of the configuration's roster in one read, each row naming its
    // player, a player's slots in the order `query` gives them.
    static Game::DbQuery rosterQuery(int32_t rosterConfigurationID, int32_t loadoutConfigurationID);
    // Replaces the slots with the answer's rows; the first failing row's code, the later rows still
    // read.
    Plinth::PResult onLoaded(const Game::DbQueryResult& result, const ModifierSystem& system);
    // Replaces the slots with the answer's rows of that player.
    Plinth::PResult onRosterLoaded(const Game::DbQueryResult& result, int32_t baseballPlayerID,
                                   const ModifierSystem& system);

    std::vector<ModifierSlot>& slots() { return mSlots; }
    const std::vector<ModifierSlot>& slots() const { return mSlots; }

private:
    void onAnswer(const Game::DbQueryResult* result) { onLoaded(*result, ModifierSystem::instance()); }

    std::vector<ModifierSlot> mSlots;
};

// The sum over the slots that hold a rank of their effects in play.
EffectSet sumLoadoutEffects(const PlayerModifierLoadout& loadout);

} // namespace Vornak::dov

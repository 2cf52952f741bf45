/*
 * Keeps each user's level, experience and seed in memory, reads them from the save's xp table and
 * opens the first modifier slots. XPDbInteraction makes one ActorXP per user and starts its load
 * at once if a database and a save are set. The answer fills the record, then any newly opened
 * slots are saved. addExperience changes memory only, so save must be called to write the result.
 */
#include "game/season/advancement/XPDbInteraction.h"

#include <algorithm>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/input/InputOwnerList.h"
#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/platform/SteamStats.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sXPDbInteractionClass, SeasonLogicClassDescriptor<XPDbInteraction>("XPDbInteraction"));

namespace {

constexpr const char* kXpSelect = "select * from xp";
constexpr const char* kXpUpdate = "update xp set level = :1,     xp    = :2,     seed  = :3 where ID = 1;";

} // namespace

void ActorXP::load(Game::DbComponent& database, const Game::DbDescriptor& save)
{
    // Only the addresses are kept, so both objects must still exist when the answer arrives.
    mDatabase = &database;
    mSave = &save;
    // Asked for before the xp row, because onXpLoaded counts the unlocked slots.
    mSlotUnlocker.load(database, save);
    database.query(save, loadQuery(), &ActorXP::onXpAnswer, this);
}

Game::DbQuery ActorXP::loadQuery() { return Game::DbQuery(kXpSelect); }

void ActorXP::onXpAnswer(const Game::DbQueryResult* result)
{
    onXpLoaded(*result, getGlobalRandomState());
    if (mDatabase && mSave)
        mSlotUnlocker.saveNewSlots(*mDatabase, *mSave);
}

Plinth::PResult ActorXP::onXpLoaded(const Game::DbQueryResult& result, RandomState& random)
{
    Plinth::PResult read = Plinth::PE_OK;
    // Without a row the level, experience and seed keep the values they had, and the steps below
    // still run.
    if (result.getRowCount() == 0) {
        Plinth::PError::report(Plinth::PChannel::Error, "no xp row\n");
        read = Plinth::PE_NOT_FOUND;
    } else {
        mLevel = uint32_t(result.getValue(0u, "level").getInt64());
        mXp = uint32_t(result.getValue(0u, "xp").getInt64());
        mSeed = uint32_t(result.getValue(0u, "seed").getInt64());
    }
    // The zero count limits this to a record that has no slots yet, so loading again at level 1
    // opens no second set.
    if (mLevel == 1 && mSlotUnlocker.countUnlockedSlots() == 0)
        mSlotUnlocker.unlockSlots(0, 1, modifierSlotsForLevel(1), random);
    mLevelsGained.clear();
    return read;
}

void ActorXP::addExperience(uint32_t amount)
{
    const uint32_t level = mLevel;
    const uint32_t next = experienceForLevel(level + 1);
    // Taken before the award is added, as the cap below needs the progress reached in the old
    // level.
    const float before = levelProgress(level, mXp);
    mXp += amount;
    // At the highest level experience still adds up, but no level is gained and no cap applies.
    if (mXp < next || level >= kMaxLevel)
        return;
    mLevel = level + 1;
    mLevelsGained.push_back(mLevel);
    // The platform hears the level once it has read its statistics; store sends nothing before.
    SteamStats& stats = SteamStats::instance();
    stats.set(SteamStats::kAccountLevel, int32_t(mLevel));
    stats.store();
    // One level per award at most, carrying over no more of the new level than was reached of the old.
    const uint32_t cap = next + uint32_t(int64_t(float(experienceForLevel(level + 2) - next) * before));
    // With thresholds of 1000 and 3000 and a progress of 0.25, the cap is 1000 + 500 = 1500, so an
    // award reaching 2000 is cut to 1500.
    mXp = std::min(mXp, cap);
}

float ActorXP::getLevelProgress() const { return levelProgress(mLevel, mXp); }

Game::DbQuery ActorXP::saveQuery() const { return Game::DbQuery(kXpUpdate, mLevel, mXp, mSeed); }

XPDbInteraction::~XPDbInteraction() = default;

void XPDbInteraction::loadResources()
{
    ModifierSystem::instance();
}

void XPDbInteraction::watchUsers(Input::InputOwnerList& users)
{
    // Users already present are added by hand, since the connection below reports only those who
    // join later.
    for (uint32_t i = 0; i < users.getUserCount(); ++i)
        onActorAdded(users.getUser(i));
    mActorAdded = users.getJoinedSource(0).connect(&XPDbInteraction::onActorAdded, this);
}

void XPDbInteraction::attach(const Game::DbDescriptor& save, Input::InputOwnerList& users)
{
    // The stored connection marks the logic as attached; a second call changes neither the save
    // nor the records.
    if (mActorAdded)
        return;
    // Must come before watchUsers, or the records made there would find no save and stay unloaded.
    setSave(save);
    watchUsers(users);
}

void XPDbInteraction::onActorAdded(Input::InputOwner* actor)
{
    const bool known = std::any_of(mRecords.begin(), mRecords.end(),
                                   [&](const ActorXPRef& record) { return record->mActor == actor; });
    if (known)
        return;
    // Held by pointer, so the record keeps its address for the pending query when the vector
    // grows.
    ActorXPRef record = std::make_shared<ActorXP>(actor);
    if (getDatabase() && getSave())
        record->load(*getDatabase(), *getSave());
    mRecords.push_back(std::move(record));
}

ActorXP* XPDbInteraction::findActorXP(const Input::InputOwner*) const
{
    // Every local user of this platform has the user index 0, so the first record is everyone's.
    return mRecords.empty() ? nullptr : mRecords.front().get();
}

void XPDbInteraction::save(const ActorXP& record) { query(record.saveQuery(), &XPDbInteraction::onSaved, this); }

void XPDbInteraction::onSaved(const Game::DbQueryResult*) {}

float levelFraction(const XPDbInteraction* logic, const Input::InputOwner* actor)
{
    // A missing logic, actor or record gives 0.
    const ActorXP* record = logic && actor ? logic->findActorXP(actor) : nullptr;
    return record ? std::clamp(float(record->mLevel) / float(kMaxLevel), 0.0f, 1.0f) : 0.0f;
}

} // namespace Vornak::dov

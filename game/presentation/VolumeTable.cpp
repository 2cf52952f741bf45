/*
 * Stores each category's full volume and works out the ducked one only when sending it to the
 * audio layer. Changes run downwards: setOptions goes through the groups, a group through its
 * categories, and each category ends in applyCategory. setOpenLayerCount merely records a count,
 * so applyAll has to follow it before open layers are heard in the mix.
 */
#include "game/presentation/VolumeTable.h"

#include "game/audio/AudioLayer.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

namespace {

// The categories' event-system indices, in table order.
constexpr int32_t kCategoryIds[VolumeTable::kCategoryCount] = {2, 0, 5, 1, 6, 3, 10, 7, 4, 8};

// Per layer kind, per category in table order: 1 pauses, 2 ducks.
constexpr int32_t kRules[VolumeTable::kLayerKindCount][VolumeTable::kCategoryCount] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}, {1, 1, 2, 1, 0, 1, 2, 1, 0, 0},
    {1, 1, 2, 1, 0, 1, 2, 1, 0, 0}, {2, 2, 2, 1, 2, 1, 2, 1, 0, 0}, {2, 2, 2, 1, 0, 1, 0, 1, 0, 0},
};

// The numbers are positions in the table, not event-system indices. Entries past mCount are zero,
// which is itself a valid category, so loops must stop at mCount. Together the four groups name
// each of the ten categories once.
struct GroupCategories {
    uint32_t mCount;
    uint32_t mCategories[6];
};

// Effects, music, umpire and crowd, in the order they are applied.
constexpr GroupCategories kGroups[] = {{6, {0, 4, 5, 8, 7, 9}}, {1, {1}}, {2, {2, 6}}, {1, {3}}};

} // namespace

VolumeTable::VolumeTable()
{
    for (uint32_t i = 0; i < kCategoryCount; ++i)
        mCategories[i] = {kCategoryIds[i], kDefaultVolume01};
    mOptions.mVolumes01.fill(kDefaultVolume01);
}

void VolumeTable::applyAll()
{
    for (uint32_t i = 0; i < kCategoryCount; ++i)
        applyCategory(i);
}

int32_t VolumeTable::getRule(uint32_t kind, uint32_t category)
{
    return kind < kLayerKindCount && category < kCategoryCount ? kRules[kind][category] : 0;
}

void VolumeTable::applyCategory(uint32_t category) const
{
    // Ducking does not add up: the first open layer that ducks settles it. With a kind 2 layer
    // open, category 2 at 0.8 is sent as 0.2, while category 0, whose rule is 1, is still sent as
    // 0.8.
    float duck = 1.0f;
    for (uint32_t kind = 0; kind < kLayerKindCount; ++kind) {
        if (mOpenLayers[kind] != 0 && kRules[kind][category] == kRuleDuck) {
            duck = kDuckFactor;
            break;
        }
    }
    Audio::setCategoryVolume(duck * mCategories[category].mVolume01, mCategories[category].mId);
}

void VolumeTable::setCategoryVolume(float volume01, uint32_t category)
{
    if (category >= kCategoryCount)
        return;
    // The volume is kept without the duck, so the full value is there to apply again once the
    // layer closes.
    mCategories[category].mVolume01 = volume01;
    applyCategory(category);
}

void VolumeTable::setVolumeGroup(uint32_t group, float volume01)
{
    if (group >= std::size(kGroups))
        return;
    for (uint32_t i = 0; i < kGroups[group].mCount; ++i)
        setCategoryVolume(volume01, kGroups[group].mCategories[i]);
    if (group == kMusic)
        mMusicVolume01 = volume01;
}

void VolumeTable::applyUserSettings(const Game::DbQueryResult* result)
{
    // Let go before the checks, so an empty or missing answer ends the query as well.
    mPendingQuery = Event::ConnectionHandle();
    if (!result || result->getRowCount() == 0)
        return;
    // Starts from the options in force, so whatever readOptions leaves alone is carried over.
    db::Options options = mOptions;
    db::readOptions(*result, options);
    setOptions(options);
}

void VolumeTable::setOptions(const db::Options& options)
{
    mOptions = options;
    // The position in mVolumes01 doubles as the Group value, so the two orders must agree.
    for (uint32_t group = 0; group < db::Options::kVolumeCount; ++group)
        setVolumeGroup(group, mOptions.mVolumes01[group]);
}

void VolumeTable::setOpenLayerCount(uint32_t kind, int32_t count)
{
    // applyCategory asks only whether this is non-zero, so two open layers of a kind act like one.
    if (kind < kLayerKindCount)
        mOpenLayers[kind] = count;
}

} // namespace Vornak::dov

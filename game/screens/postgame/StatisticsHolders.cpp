/*
 * Keeps the per-user counters between the end of a game and the moment they are carried on. Adding
 * a user creates a holder and a keyed entry with the same block; the holder's done source leads
 * back to the list, which drops the entry by key.
 */
#include "game/screens/postgame/StatisticsHolders.h"

#include <algorithm>

#include "application/ApplicationAccess.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {

StatisticsHolderList::Holder& StatisticsHolderList::addStatisticsHolder(const Counters& block, Input::InputOwner* user)
{
    // Held by pointer, so the returned reference stays valid when the vector grows.
    Holder& holder = *mHolders.emplace_back(std::make_unique<Holder>());
    holder.mUser = user;
    holder.mDoneConnection = holder.mDone.connect(&StatisticsHolderList::onHolderDone, this);
    holder.mState = kRunning;
    holder.mPrevious = block;
    mEntries.push_back({slotUserWord(user), block});
    mPending = true;
    return holder;
}

size_t StatisticsHolderList::removeByKey(uint32_t key)
{
    const auto found =
        std::find_if(mEntries.begin(), mEntries.end(), [key](const Entry& entry) { return entry.mKey == key; });
    // Taken before the erase, which invalidates the iterator.
    const size_t position = size_t(found - mEntries.begin());
    if (found != mEntries.end())
        mEntries.erase(found);
    return position;
}

void StatisticsHolderList::clearStatisticsHolders()
{
    mPending = false;
    // Connections to the list are released before the holders that own the sources are destroyed.
    for (const std::unique_ptr<Holder>& holder : mHolders)
        holder->mDoneConnection.reset();
    mHolders.clear();
}

StatisticsHolderList::Counters gatheredCounters(uint32_t userWord)
{
    StatisticsHolderList::Counters counters{};
    const auto* gatherer =
        Application::findLogicByEntityName<PerPlayerStatsGatherUtility>(kPerPlayerStatsGatherUtilityName);
    if (!gatherer)
        return counters;
    // Counters are numbered from 1, the array from 0.
    for (uint32_t counter = 1; counter <= PerPlayerStatsGatherUtility::kCounterCount; ++counter)
        counters[counter - 1] = gatherer->getCounter(userWord, PerPlayerStatsGatherUtility::Counter(counter));
    return counters;
}

} // namespace Vornak::dov

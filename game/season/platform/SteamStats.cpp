/*
 * Keeps a local copy of the platform's statistics that is read first, then changed and sent back.
 * Calls made through instance, and those that read, change or send the values, first check for a
 * new platform session, which empties the copy and closes it to changes until a new read has
 * answered. The expected order is request, its answer, changes, then store.
 */
#include "game/season/platform/SteamStats.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "application/network/NetworkInterface.h"
#include "game/season/platform/PlatformNetwork.h"

namespace Vornak::dov {

using Application::Network::SteamStatsResult;
namespace EventCode = Application::Network::EventCode;

SteamStats& SteamStats::instance()
{
    static SteamStats stats;
    // get does not check the session itself, so reaching it through instance is what keeps it from
    // showing the last session's values.
    stats.follow();
    return stats;
}

void SteamStats::follow()
{
    if (mSession == currentPlatformSession())
        return;
    mSession = currentPlatformSession();
    mValues = {};
    mReceived = false;
    mPendingRequest = 0;
    mConnection.reset();
    if (Application::Network::NetworkInterface* network = getPlatformNetwork())
        mConnection = network->getStatsSource().connect(&SteamStats::onStatsReceived, this);
}

uint32_t SteamStats::request()
{
    follow();
    if (mReceived || !isPlatformUserOnline())
        return 0;
    // Asking again before the answer comes replaces the id, and only the newer read's answer is
    // then accepted.
    mPendingRequest = getPlatformNetwork()->queueStatsRead(kPlatformUser, std::vector<std::string>(kNames.begin(), kNames.end()));
    return mPendingRequest;
}

void SteamStats::store()
{
    follow();
    if (!mReceived || !isPlatformUserOnline())
        return;
    mPendingRequest = getPlatformNetwork()->queueStatsWrite(
        kPlatformUser, std::vector<std::string>(kNames.begin(), kNames.end()),
        std::vector<int32_t>(mValues.begin(), mValues.end()));
}

bool SteamStats::isReceived()
{
    follow();
    return mReceived;
}

void SteamStats::add(Field field, int32_t amount)
{
    if (!isReceived())
        return;
    // Summed in 64 bits so that it cannot overflow: 2147483000 plus 1000 is stored as 2147483647.
    const int64_t sum = int64_t(mValues[field]) + amount;
    mValues[field] = int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

void SteamStats::raiseTo(Field field, int32_t value)
{
    if (isReceived())
        mValues[field] = std::max(mValues[field], value);
}

void SteamStats::set(Field field, int32_t value)
{
    if (isReceived())
        mValues[field] = value;
}

void SteamStats::onStatsReceived(const SteamStatsResult* result)
{
    // Only a read's answer: a store's answer carries the values sent, which a count made since
    // would otherwise lose.
    if (result->mHeader.mError != 0 || result->mHeader.mEventCode != EventCode::kStatisticsReceived ||
        result->mCommand.mRequestId != mPendingRequest || result->mCommand.mValues.size() != result->mCommand.mNames.size())
        return;
    for (size_t i = 0; i < result->mCommand.mNames.size(); ++i) {
        // Matched by name, not by position: an unknown name is skipped, and a statistic missing
        // from the answer keeps its value.
        const auto found = std::find(kNames.begin(), kNames.end(), result->mCommand.mNames[i]);
        if (found != kNames.end())
            mValues[size_t(found - kNames.begin())] = result->mCommand.mValues[i];
    }
    // From here on changes and stores take effect, until the session changes.
    mReceived = true;
}

} // namespace Vornak::dov

/*
 * Keeps one entry per board, filled from friends downloads as they complete and dropped when the
 * platform session changes. Both instance() and find() call follow() first, which is what notices
 * a new session, so no lookup answers from an earlier one.
 */
#include "game/season/platform/LeaderboardFriendTopScoreCache.h"

#include <algorithm>

#include "application/network/LeaderboardSteam.h"
#include "application/network/NetworkInterface.h"

namespace Vornak::dov {

using namespace Application::Network;

LeaderboardFriendTopScoreCache& LeaderboardFriendTopScoreCache::instance()
{
    static LeaderboardFriendTopScoreCache cache;
    cache.follow();
    return cache;
}

void LeaderboardFriendTopScoreCache::follow()
{
    if (mSession == currentPlatformSession())
        return;
    mSession = currentPlatformSession();
    mEntries.clear();
    mConnection.reset();
    if (NetworkInterface* network = getPlatformNetwork())
        mConnection = network->getLeaderboardSource().connect(&LeaderboardFriendTopScoreCache::onLeaderboardResult, this);
}

// The pointer leads into mEntries: a download for a new board or a change of session can
// invalidate it, so it should not be kept.
const LeaderboardFriendTopScoreCache::Entry* LeaderboardFriendTopScoreCache::find(const std::string& board)
{
    follow();
    const auto found = std::find_if(mEntries.begin(), mEntries.end(), [&board](const Entry& entry) { return entry.mBoard == board; });
    return found == mEntries.end() ? nullptr : &*found;
}

void LeaderboardFriendTopScoreCache::onLeaderboardResult(const LeaderboardResult* result)
{
    NetworkInterface* network = getPlatformNetwork();
    if (!network || result->mCommand.mKind != LeaderboardCommand::kFriendsDownload ||
        result->mHeader.mEventCode != EventCode::kFriendsBoardDownloaded || result->mCancelled)
        return;
    const std::string& board = result->mCommand.mLeaderboardName;
    auto found = std::find_if(mEntries.begin(), mEntries.end(), [&board](const Entry& entry) { return entry.mBoard == board; });
    Entry& entry = found != mEntries.end() ? *found : mEntries.emplace_back(Entry{board, 0, {}});
    // A board that is not found now keeps the handle it had from an earlier download.
    if (const LeaderboardSteam* object = network->findLeaderboard(board.c_str()); object && object->isFound())
        entry.mHandle = object->getHandle();
    uint64_t self = 0;
    network->getLocalUserId(self);
    // The list is rebuilt from nothing, so friends absent from the new table disappear; an empty
    // table leaves an entry without friends, which find() still returns.
    entry.mFriends.clear();
    for (const LeaderboardEntry& row : result->mTable.mEntries) {
        if (!row.mHasScore || row.mUserId == self)
            continue;
        char name[NetworkInterfaceWin32::kNameRecordSize];
        network->getUserName(row.mUserId, name);
        std::string text(name);
        text.resize(std::min(text.size(), kNameLength));
        entry.mFriends.push_back({row.mUserId, row.mGlobalRank, row.mScore, std::move(text)});
    }
    // Raised last, so a listener that calls find() gets the finished list.
    mUpdated.raise(board);
}

} // namespace Vornak::dov

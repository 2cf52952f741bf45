/*
 * Holds the last season submission and drives one job that writes it through the season's storage.
 * The job's result comes back as an event, and a failure sets the flag that lets
 * resendLeaderboardEntry submit the same entry again.
 */
#include "game/season/platform/StarPointUploader.h"

#include <algorithm>

#include "game/season/platform/PlatformNetwork.h"

namespace Vornak::dov {

void LeaderboardUploadJob::start(const StarPointEntry& entry)
{
    mStorage = std::make_unique<SeasonModeTUSLeaderboardStorage>(mUser, mBoard, uint32_t(entry.mSeasonID));
    mStorageConnection = mStorage->getEventSource().connect(&LeaderboardUploadJob::onStored, this);
    const uint32_t points = uint32_t(std::max(entry.mStarPoints, 0));
    // Either failure is raised from inside start, so a listener must be connected before start is
    // called. Team 0 is sent as logo 1, and an ego of 120 as 99.
    if (!isPlatformUserOnline() ||
        !mStorage->publishGame(points, points, uint32_t(std::max(entry.mTeamID, 1)), uint32_t(std::clamp(entry.mAverageEgo, 0, 99))))
        mCompleted.raise(false);
}

void LeaderboardUploadJob::onStored(bool stored) { mCompleted.raise(stored); }

std::unique_ptr<LeaderboardUploadJob> startLeaderboardUpload(const char* board, uint32_t user)
{
    // Only creates the job; the caller connects to it and then calls its start.
    return std::make_unique<LeaderboardUploadJob>(board, user);
}

StarPointUploader& StarPointUploader::instance()
{
    static StarPointUploader uploader;
    return uploader;
}

void StarPointUploader::submitStarPoints(const StarPointEntry& entry, uint32_t user, const char* board)
{
    mJobConnection.reset();
    mJob.reset();
    mEntry = entry;
    mUser = user;
    mBoard = board;
    // Cleared before the job starts, since a job that fails at once sets it again during start.
    mResend = false;
    mJob = startLeaderboardUpload(board, user);
    mJobConnection = mJob->getCompletedSource().connect(&StarPointUploader::onJobCompleted, this);
    mJob->start(entry);
}

void StarPointUploader::resendLeaderboardEntry()
{
    if (!mResend)
        return;
    // A copy: the submission replaces the strings it is given.
    const std::string board = mBoard;
    submitStarPoints(mEntry, mUser, board.c_str());
}

void StarPointUploader::onJobCompleted(bool stored)
{
    if (!stored)
        mResend = true;
}

} // namespace Vornak::dov

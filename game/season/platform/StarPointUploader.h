#pragma once
// The season game's star points on their season-length board: one process-wide uploader holds
// the last submission (the entry, the user and the board) and its upload job, which hands the
// game to the season's storage variables. A job that fails marks the entry for a resend, which
// the next reconnection of the user runs.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "game/season/platform/SeasonModeTUSLeaderboardStorage.h"

namespace Vornak::dov {

// The human side's team (its logo), average ego and star points, and the season and its length
// code from the game's set-up.
struct StarPointEntry {
    int32_t mTeamID = 0;
    int32_t mAverageEgo = 0;
    int32_t mStarPoints = 0;
    int32_t mSeasonID = 0;
    int32_t mLengthCode = 0;
};

// One upload of an entry to a board for a user; its completion hears whether it was stored.
class LeaderboardUploadJob {
public:
    LeaderboardUploadJob(std::string board, uint32_t user) : mBoard(std::move(board)), mUser(user) {}
    // Fails at once, and is heard failing, while the user is offline.
    void start(const StarPointEntry& entry);
    Event::ImmediateSource<bool>& getCompletedSource() { return mCompleted; }

private:
    void onStored(bool stored);

    std::string mBoard;
    uint32_t mUser;
    std::unique_ptr<SeasonModeTUSLeaderboardStorage> mStorage;
    Event::ConnectionHandle mStorageConnection;
    Event::ImmediateSource<bool> mCompleted;
};

std::unique_ptr<LeaderboardUploadJob> startLeaderboardUpload(const char* board, uint32_t user);

class StarPointUploader {
public:
    static StarPointUploader& instance();

    // Replaces the submission held and starts its job.
    void submitStarPoints(const StarPointEntry& entry, uint32_t user, const char* board);
    // Submits the held entry again when its last job failed.
    void resendLeaderboardEntry();

    bool needsResend() const { return mResend; }
    const StarPointEntry& getEntry() const { return mEntry; }

private:
    StarPointUploader() = default;
    void onJobCompleted(bool stored);

    std::unique_ptr<LeaderboardUploadJob> mJob;
    Event::ConnectionHandle mJobConnection;
    StarPointEntry mEntry;
    uint32_t mUser = 0;
    std::string mBoard;
    bool mResend = false;
};

} // namespace Vornak::dov

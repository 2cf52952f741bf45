/*
 * Turns a game's result into a fixed byte record, the record into the platform's upload, and a
 * downloaded entry's details back into display values. buildScoreRecord and toUpload share one
 * byte layout and readEntryGameData reads the game data part of it, so a change of layout must be
 * made in all three. The poster queues the uploads and keeps their ids, and connects to the result
 * source again whenever the platform session has changed.
 */
#include "game/season/platform/LeaderboardUtils.h"

#include <algorithm>
#include <limits>

#include "application/network/NetworkInterface.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/season/platform/PlatformNetwork.h"

namespace Vornak::dov {

using namespace Application::Network;

namespace {

constexpr uint32_t kGameDataOffset = 12;
constexpr uint32_t kMaxLogo = 12;
constexpr uint32_t kMaxEgo = 99;
constexpr uint32_t kMaxKind = 2;

void putLittle(ScoreRecord& record, uint32_t offset, uint64_t value, uint32_t width)
{
    for (uint32_t i = 0; i < width; ++i)
        record[offset + i] = uint8_t(value >> (8 * i));
}

} // namespace

const char* seasonLengthLeaderboardName(uint32_t lengthCode)
{
    return lengthCode < kSeasonLeaderboards.size() ? kSeasonLeaderboards[lengthCode] : nullptr;
}

uint32_t exhibitionLeaderboardIndex(uint32_t innings)
{
    // 0 innings gives index 0, 9 gives 8, and 14 is first clamped to 10 and gives 9.
    return std::clamp<uint32_t>(innings, 1, kExhibitionLeaderboardCount) - 1;
}

std::string exhibitionLeaderboardName(uint32_t innings)
{
    return "LdbExhibitionInnings" + std::to_string(exhibitionLeaderboardIndex(innings) + 1);
}

ScoreRecord buildScoreRecord(int64_t score, int64_t total, uint8_t logo, uint8_t ego)
{
    ScoreRecord record{};
    putLittle(record, 0, uint64_t(score), 8);
    putLittle(record, 8, kGameDataSize, 4);
    record[kGameDataOffset] = logo;
    record[kGameDataOffset + 1] = ego;
    // Offset 14 is skipped and stays 0 as the kind, so the total takes bytes 15 to 22; a total of
    // 258 ends in the bytes 1 and 2.
    for (uint32_t i = 0; i < 8; ++i)
        record[kGameDataOffset + 3 + i] = uint8_t(uint64_t(total) >> (8 * (7 - i)));
    return record;
}

LeaderboardUpload toUpload(const ScoreRecord& record)
{
    LeaderboardUpload upload;
    int64_t score = 0;
    for (uint32_t i = 0; i < 8; ++i)
        score |= int64_t(uint64_t(record[i]) << (8 * i));
    upload.mScore = int32_t(std::clamp<int64_t>(score, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    uint32_t size = 0;
    for (uint32_t i = 0; i < 4; ++i)
        size |= uint32_t(record[8 + i]) << (8 * i);
    // The size is read from the record's own bytes, so it is capped at the 36 that follow the
    // header; the usual 11 bytes then round up to 3 words.
    size = std::min<uint32_t>(size, kScoreRecordSize - kGameDataOffset);
    upload.mDetailCount = int32_t((size + 3) / 4);
    for (uint32_t i = 0; i < size; ++i)
        upload.mDetails[i / 4] = int32_t(uint32_t(upload.mDetails[i / 4]) | uint32_t(record[kGameDataOffset + i]) << (8 * (i % 4)));
    return upload;
}

EntryGameData readEntryGameData(const LeaderboardEntry& entry)
{
    EntryGameData data;
    if (entry.mDetailsSize < int32_t(kGameDataSize)) {
        Plinth::PError::report(Plinth::PChannel::Error, "A leaderboard entry's game data is too short: %d bytes\n",
                               entry.mDetailsSize);
        return data;
    }
    // Mirrors the packing in toUpload: byte 5 is bits 8 to 15 of word 1.
    const auto byte = [&entry](uint32_t index) { return uint8_t(uint32_t(entry.mDetails[index / 4]) >> (8 * (index % 4))); };
    data.mLogo = byte(0) == 0 ? 1 : std::min<uint32_t>(byte(0), kMaxLogo);
    data.mEgo = std::min<uint32_t>(byte(1), kMaxEgo);
    // buildScoreRecord leaves the kind 0, so a record built here reads back as kind 1.
    data.mKind = byte(2) == 0 ? 1 : std::min<uint32_t>(byte(2), kMaxKind);
    uint64_t total = 0;
    for (uint32_t i = 0; i < 8; ++i)
        total = total << 8 | byte(3 + i);
    data.mTotal = int64_t(total);
    return data;
}

LeaderboardUtils& LeaderboardUtils::instance()
{
    static LeaderboardUtils utils;
    return utils;
}

uint32_t LeaderboardUtils::postScore(int64_t score, int64_t total, uint8_t logo, uint8_t ego, const char* board,
                                     uint32_t user)
{
    return postRecord(buildScoreRecord(score, total, logo, ego), board, user);
}

uint32_t LeaderboardUtils::postRecord(const ScoreRecord& record, const char* board, uint32_t user)
{
    NetworkInterface* network = getPlatformNetwork();
    if (!network)
        return 0;
    // A new session drops the ids kept for the last one and connects to the source of the
    // interface now installed, before the upload is queued.
    if (mSession != currentPlatformSession()) {
        mSession = currentPlatformSession();
        mPendingUploads.clear();
        mConnection = network->getLeaderboardSource().connect(&LeaderboardUtils::onLeaderboardResult, this);
    }
    const uint32_t id = network->queueScoreUpload(user, board, toUpload(record));
    mPendingUploads.push_back(id);
    return id;
}

void LeaderboardUtils::onLeaderboardResult(const LeaderboardResult* result)
{
    if (result->mCommand.mKind != LeaderboardCommand::kScoreUpload)
        return;
    // The answer ends the wait whether the upload succeeded or failed; an id that is not in the
    // list removes nothing.
    std::erase(mPendingUploads, result->mCommand.mRequestId);
}

} // namespace Vornak::dov

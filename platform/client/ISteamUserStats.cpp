#include "platform/client/ISteamUserStats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "platform/client/ClientAnswers_local.h"
#include "platform/client/ClientState_local.h"
#include "platform/client/ClientTesting_local.h"
#include "platform/client/ISteamUser.h"
#include "platform/client/ISteamUtils.h"

namespace {

using ClientTesting::Fault;

uint64_t gameId(std::optional<Fault> fault)
{
    const uint64_t id = SteamUtils()->GetAppID() & 0xFFFFFFu;
    // Another game's answer reaches the same callbacks.
    return fault == Fault::OtherGame ? id + 1 : id;
}

uint64_t signedInAccount() { return SteamUser()->BLoggedOn() ? SteamUser()->GetSteamID().ConvertToUint64() : 0; }

// The account's store, or null while signed out or when the store cannot be opened.
ClientStore* storeFor(uint64_t account) { return account ? ClientState::store() : nullptr; }

EResult resultOf(std::optional<Fault> fault, bool stored)
{
    if (fault == Fault::Failure || !stored)
        return k_EResultFail;
    return fault == Fault::IOFailure ? k_EResultIOFailure : k_EResultOK;
}

template <class Answer>
void answerCall(SteamAPICall_t call, const Answer& answer, std::optional<Fault> fault)
{
    if (fault != Fault::Dropped)
        ClientAnswers::postCallResult(call, Answer::k_iCallback, &answer, sizeof answer, fault == Fault::IOFailure);
}

template <class Answer>
void answerCallback(const Answer& answer, std::optional<Fault> fault)
{
    if (fault != Fault::Dropped)
        ClientAnswers::postCallback(Answer::k_iCallback, &answer, sizeof answer);
}

std::string text(const char* name) { return name ? name : ""; }

} // namespace

bool ISteamUserStats::RequestCurrentStats()
{
    ClientTesting::log("ISteamUserStats::RequestCurrentStats");
    const std::optional<Fault> fault = ClientTesting::takeFault("ISteamUserStats::RequestCurrentStats");
    const uint64_t account = signedInAccount();
    if (!account || fault == Fault::SignedOut)
        return false;
    UserStatsReceived_t answer{gameId(fault), resultOf(fault, storeFor(account) != nullptr), CSteamID(account)};
    answerCallback(answer, fault);
    return true;
}

bool ISteamUserStats::GetStat(const char* name, int32_t* data)
{
    ClientStore* store = storeFor(signedInAccount());
    const std::optional<int32_t> value = store && name && data ? store->getStat(signedInAccount(), name) : std::nullopt;
    if (value)
        *data = *value;
    return value.has_value();
}

bool ISteamUserStats::SetStat(const char* name, int32_t data)
{
    ClientTesting::log("ISteamUserStats::SetStat " + text(name) + " " + std::to_string(data));
    ClientStore* store = storeFor(signedInAccount());
    return store && name && *name && store->setStat(signedInAccount(), name, data);
}

bool ISteamUserStats::StoreStats()
{
    ClientTesting::log("ISteamUserStats::StoreStats");
    const std::optional<Fault> fault = ClientTesting::takeFault("ISteamUserStats::StoreStats");
    const uint64_t account = signedInAccount();
    if (!account || fault == Fault::SignedOut)
        return false;
    UserStatsStored_t answer{gameId(fault), resultOf(fault, storeFor(account) != nullptr)};
    answerCallback(answer, fault);
    return true;
}

bool ISteamUserStats::GetAchievement(const char* name, bool* achieved)
{
    ClientStore* store = storeFor(signedInAccount());
    const std::optional<bool> value = store && name && achieved ? store->getAchievement(signedInAccount(), name) : std::nullopt;
    if (value)
        *achieved = *value;
    return value.has_value();
}

bool ISteamUserStats::SetAchievement(const char* name)
{
    ClientTesting::log("ISteamUserStats::SetAchievement " + text(name));
    const uint64_t account = signedInAccount();
    ClientStore* store = storeFor(account);
    bool first = false;
    if (!store || !name || !*name || !store->setAchievement(account, name, first))
        return false;
    if (first) {
        Plinth::PError::report(Plinth::PChannel::Detail, "Achievement unlocked: %s\n", name);
        UserAchievementStored_t answer{};
        answer.m_nGameID = gameId(std::nullopt);
        std::snprintf(answer.m_rgchAchievementName, sizeof answer.m_rgchAchievementName, "%s", name);
        answerCallback(answer, std::nullopt);
    }
    return true;
}

SteamAPICall_t ISteamUserStats::FindLeaderboard(const char* name)
{
    ClientTesting::log("ISteamUserStats::FindLeaderboard " + text(name));
    const std::optional<Fault> fault = ClientTesting::takeFault("ISteamUserStats::FindLeaderboard");
    const uint64_t account = signedInAccount();
    ClientStore* store = storeFor(account);
    if (!account || fault == Fault::SignedOut || !name)
        return k_uAPICallInvalid;
    const SteamLeaderboard_t board = store && fault != Fault::Failure ? store->findBoard(name) : 0;
    if (board)
        mBoardNames[board] = name;
    const SteamAPICall_t call = ClientAnswers::newCall();
    answerCall(call, LeaderboardFindResult_t{board, uint8_t(board != 0)}, fault);
    return call;
}

const char* ISteamUserStats::GetLeaderboardName(SteamLeaderboard_t board)
{
    const auto found = mBoardNames.find(board);
    return found == mBoardNames.end() ? "" : found->second.c_str();
}

SteamAPICall_t ISteamUserStats::DownloadLeaderboardEntries(SteamLeaderboard_t board, ELeaderboardDataRequest request,
                                                           int start, int end)
{
    ClientTesting::log("ISteamUserStats::DownloadLeaderboardEntries " + std::to_string(board) + " " +
                       std::to_string(int(request)) + " " + std::to_string(start) + " " + std::to_string(end));
    const std::optional<Fault> fault = ClientTesting::takeFault("ISteamUserStats::DownloadLeaderboardEntries");
    const uint64_t account = signedInAccount();
    ClientStore* store = storeFor(account);
    if (!account || fault == Fault::SignedOut || !mBoardNames.count(board))
        return k_uAPICallInvalid;
    Download download{board, {}, {}};
    const std::vector<ClientStore::Entry> ranked = store ? store->entries(board) : std::vector<ClientStore::Entry>();
    int32_t first = start;
    int32_t last = end;
    if (request == k_ELeaderboardDataRequestGlobalAroundUser) {
        const auto own = std::find_if(ranked.begin(), ranked.end(), [&](const auto& e) { return e.account == account; });
        first = own == ranked.end() ? 1 : own->rank + start;
        last = own == ranked.end() ? 0 : own->rank + end;
    }
    const ClientAccount* listed = ClientState::accounts().find(account);
    for (const ClientStore::Entry& entry : ranked) {
        bool wanted = entry.rank >= first && entry.rank <= last;
        if (request == k_ELeaderboardDataRequestFriends) {
            wanted = entry.account == account ||
                     (listed && std::find(listed->friends.begin(), listed->friends.end(), entry.account) != listed->friends.end());
        }
        if (!wanted || fault == Fault::Failure)
            continue;
        download.entries.push_back({CSteamID(entry.account), entry.rank, entry.score, int32_t(entry.details.size()), 0});
        download.details.push_back(entry.details);
    }
    const SteamLeaderboardEntries_t entries = ++mLastDownload;
    const int32_t count = int32_t(download.entries.size());
    mDownloads[entries] = std::move(download);
    const SteamAPICall_t call = ClientAnswers::newCall();
    answerCall(call, LeaderboardScoresDownloaded_t{board, entries, count}, fault);
    return call;
}

bool ISteamUserStats::GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index, LeaderboardEntry_t* entry,
                                                    int32_t* details, int detailsMax)
{
    const auto found = mDownloads.find(entries);
    if (found == mDownloads.end() || index < 0 || size_t(index) >= found->second.entries.size() || !entry)
        return false;
    *entry = found->second.entries[size_t(index)];
    const std::vector<int32_t>& kept = found->second.details[size_t(index)];
    const int copied = details ? std::clamp(detailsMax, 0, int(kept.size())) : 0;
    if (copied)
        std::memcpy(details, kept.data(), size_t(copied) * sizeof(int32_t));
    return true;
}

SteamAPICall_t ISteamUserStats::UploadLeaderboardScore(SteamLeaderboard_t board, ELeaderboardUploadScoreMethod method,
                                                       int32_t score, const int32_t* details, int detailsCount)
{
    ClientTesting::log("ISteamUserStats::UploadLeaderboardScore " + std::to_string(board) + " " +
                       std::to_string(int(method)) + " " + std::to_string(score));
    const std::optional<Fault> fault = ClientTesting::takeFault("ISteamUserStats::UploadLeaderboardScore");
    const uint64_t account = signedInAccount();
    ClientStore* store = storeFor(account);
    if (!account || fault == Fault::SignedOut || !mBoardNames.count(board) ||
        (method != k_ELeaderboardUploadScoreMethodKeepBest && method != k_ELeaderboardUploadScoreMethodForceUpdate))
        return k_uAPICallInvalid;
    const int count = details ? std::clamp(detailsCount, 0, int(k_cLeaderboardDetailsMax)) : 0;
    const std::vector<int32_t> kept(details, details + count);
    ClientStore::Upload upload{false, false, 0, 0};
    if (store && fault != Fault::Failure)
        upload = store->upload(board, account, method == k_ELeaderboardUploadScoreMethodKeepBest, score, kept);
    const SteamAPICall_t call = ClientAnswers::newCall();
    answerCall(call,
               LeaderboardScoreUploaded_t{uint8_t(upload.stored), board, score, uint8_t(upload.changed), upload.newRank,
                                          upload.previousRank},
               fault);
    return call;
}

void ISteamUserStats::forget()
{
    mBoardNames.clear();
    mDownloads.clear();
}

ISteamUserStats* SteamUserStats()
{
    static ISteamUserStats sUserStats;
    return &sUserStats;
}

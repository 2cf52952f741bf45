#include "game/application/tests/SeasonSaves.h"

#include <filesystem>
#include <system_error>

#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/testsupport/SeasonWriting.h"
#include "game/sql/DbConnection.h"

namespace Harvo::Testing {
namespace {

using namespace Vornak::dov;
using namespace Vornak::dov::Testing;

constexpr int32_t kUserTeam = 1;

// Every regular-season game stored 5-2: the home team wins, unless team 1 plays, which wins or
// loses as asked.
constexpr const char* kStoreWonSeason =
    "INSERT INTO season_game_results (ID, homeRunsScored, awayRunsScored) SELECT ID, "
    "CASE WHEN awayTeamID = 1 THEN 2 ELSE 5 END, CASE WHEN awayTeamID = 1 THEN 5 ELSE 2 END "
    "FROM season_scheduled_games WHERE playoffSeriesNumber IS NULL;";
constexpr const char* kStoreLostSeason =
    "INSERT INTO season_game_results (ID, homeRunsScored, awayRunsScored) SELECT ID, "
    "CASE WHEN homeTeamID = 1 THEN 2 ELSE 5 END, CASE WHEN homeTeamID = 1 THEN 5 ELSE 2 END "
    "FROM season_scheduled_games WHERE playoffSeriesNumber IS NULL;";

std::filesystem::path remoteSave() { return std::filesystem::path(HARVO_RUNTIME_FOLDER) / "remotestorage" / "savedata.sav"; }
std::filesystem::path keptRemoteSave() { return remoteSave().string() + ".kept"; }

// A copy of the template at `path` with a new season of team 1 written into it, open on
// `connection`; "" when it is, else what failed.
std::string writeNewSeason(const std::string& path, Vornak::Game::DbConnection& connection)
{
    std::error_code error;
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, path, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        return "the template could not be copied: " + error.message();
    if (connection.open(path.c_str()) != Plinth::PE_OK)
        return "the save could not be opened";
    Vornak::RandomState random{2026};
    int32_t seasonID = 0;
    const char* failure = writeSeason(connection, twelveTeamSeason(kUserTeam), {30, 40, 50, 60}, random, seasonID);
    return failure ? failure : "";
}

} // namespace

std::string writeFinishedRegularSeason(const std::string& path, RegularSeasonEnd end)
{
    Vornak::Game::DbConnection connection;
    if (std::string failure = writeNewSeason(path, connection); !failure.empty())
        return failure;
    const char* results = end == RegularSeasonEnd::UserTeamWonEverything ? kStoreWonSeason : kStoreLostSeason;
    if (connection.exec(results) != Plinth::PE_OK)
        return "the results were not written";
    return connection.close() == Plinth::PE_OK ? "" : "the save was not closed";
}

std::string writeLevelTwoSeason(const std::string& path)
{
    Vornak::Game::DbConnection connection;
    if (std::string failure = writeNewSeason(path, connection); !failure.empty())
        return failure;
    ActorXP account(nullptr);
    account.mLevel = 2;
    account.mXp = experienceForLevel(2);
    // Games were played to reach the level: the staff pool fills on the next seed.
    account.mSeed = 2;
    Vornak::Game::DbQueryResult written;
    if (connection.runQuery(account.saveQuery(), written) != Plinth::PE_OK)
        return "the experience was not written";
    return connection.close() == Plinth::PE_OK ? "" : "the save was not closed";
}

RemoteSaveInPlace::RemoteSaveInPlace(std::optional<RegularSeasonEnd> end)
{
    putEarlierAside();
    if (mFailure.empty() && end)
        mFailure = writeFinishedRegularSeason(remoteSave().string(), *end);
}

RemoteSaveInPlace::RemoteSaveInPlace(const std::function<std::string(const std::string& path)>& writer)
{
    putEarlierAside();
    if (mFailure.empty())
        mFailure = writer(remoteSave().string());
}

void RemoteSaveInPlace::putEarlierAside()
{
    std::error_code error;
    std::filesystem::create_directories(remoteSave().parent_path(), error);
    mKeptEarlier = std::filesystem::exists(remoteSave(), error);
    if (mKeptEarlier)
        std::filesystem::rename(remoteSave(), keptRemoteSave(), error);
    if (error)
        mFailure = "the earlier save could not be put aside: " + error.message();
}

RemoteSaveInPlace::~RemoteSaveInPlace()
{
    std::error_code error;
    std::filesystem::remove(remoteSave(), error);
    if (mKeptEarlier)
        std::filesystem::rename(keptRemoteSave(), remoteSave(), error);
}

} // namespace Harvo::Testing

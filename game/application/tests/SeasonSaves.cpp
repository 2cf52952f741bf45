#include "game/application/tests/SeasonSaves.h"

#include <filesystem>
#include <system_error>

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

} // namespace

std::string writeFinishedRegularSeason(const std::string& path, RegularSeasonEnd end)
{
    std::error_code error;
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, path, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        return "the template could not be copied: " + error.message();
    Vornak::Game::DbConnection connection;
    if (connection.open(path.c_str()) != Plinth::PE_OK)
        return "the save could not be opened";
    Vornak::RandomState random{2026};
    int32_t seasonID = 0;
    if (const char* failure = writeSeason(connection, twelveTeamSeason(kUserTeam), {30, 40, 50, 60}, random, seasonID))
        return failure;
    const char* results = end == RegularSeasonEnd::UserTeamWonEverything ? kStoreWonSeason : kStoreLostSeason;
    if (connection.exec(results) != Plinth::PE_OK)
        return "the results were not written";
    return connection.close() == Plinth::PE_OK ? "" : "the save was not closed";
}

RemoteSaveInPlace::RemoteSaveInPlace(std::optional<RegularSeasonEnd> end)
{
    std::error_code error;
    std::filesystem::create_directories(remoteSave().parent_path(), error);
    mKeptEarlier = std::filesystem::exists(remoteSave(), error);
    if (mKeptEarlier)
        std::filesystem::rename(remoteSave(), keptRemoteSave(), error);
    if (error)
        mFailure = "the earlier save could not be put aside: " + error.message();
    else if (end)
        mFailure = writeFinishedRegularSeason(remoteSave().string(), *end);
}

RemoteSaveInPlace::~RemoteSaveInPlace()
{
    std::error_code error;
    std::filesystem::remove(remoteSave(), error);
    if (mKeptEarlier)
        std::filesystem::rename(keptRemoteSave(), remoteSave(), error);
}

} // namespace Harvo::Testing

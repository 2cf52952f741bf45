/*
 * Prepares season saves from a template database and plays replay scripts against them in the
 * place where the game looks for its save. runSeasonScript holds a RemoteSaveInPlace for the
 * length of a run: it moves an earlier save aside, writes the requested one, lets runReplayScript
 * capture the frames, and puts the earlier save back on destruction. Failures travel as text, with
 * an empty string for success, from the writers through the save object into the caller's report.
 */
#include "game/application/tests/SeasonSaves.h"

#include <filesystem>
#include <system_error>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/RemoteStorageFolder.h"
#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/SeasonSimulationStep.h"
#include "game/season/records/Standings.h"
#include "game/season/testsupport/SeasonWriting.h"
#include "game/sql/DbConnection.h"

namespace Harvo::Testing {
namespace {

using namespace Vornak::dov;
using namespace Vornak::dov::Testing;

// The two result scripts below spell this team as a literal 1 in their SQL, so a change here has
// to be made there as well.
constexpr int32_t kUserTeam = 1;
constexpr const char* kAccount = "HARVO_CLIENT_ACCOUNT=Tester";

// Every regular-season game, simulated and stored with its statistics, then made 5-2: the home
// team wins, unless team 1 plays, which wins or loses as asked.
constexpr const char* kMakeSeasonWon =
    "UPDATE season_game_results SET "
    "homeRunsScored = (SELECT CASE WHEN g.awayTeamID = 1 THEN 2 ELSE 5 END FROM season_scheduled_games g "
    "WHERE g.ID = season_game_results.ID), "
    "awayRunsScored = (SELECT CASE WHEN g.awayTeamID = 1 THEN 5 ELSE 2 END FROM season_scheduled_games g "
    "WHERE g.ID = season_game_results.ID);";
// Mirrors the script above by testing the home side. With team 1 at home the score is 2-5, and
// with team 1 away it falls to the ELSE branches, 5-2 for the home team, so team 1 loses either
// way.
constexpr const char* kMakeSeasonLost =
    "UPDATE season_game_results SET "
    "homeRunsScored = (SELECT CASE WHEN g.homeTeamID = 1 THEN 2 ELSE 5 END FROM season_scheduled_games g "
    "WHERE g.ID = season_game_results.ID), "
    "awayRunsScored = (SELECT CASE WHEN g.homeTeamID = 1 THEN 5 ELSE 2 END FROM season_scheduled_games g "
    "WHERE g.ID = season_game_results.ID);";

// The regular season played by the simulation and stored as the hub stores it.
const char* playRegularSeason(Vornak::Game::DbConnection& connection, int32_t seasonID, uint32_t minEgo,
                              Vornak::RandomState& random)
{
    std::vector<StandingsRecord> standings =
        readStandings(runQuery(connection, Vornak::Game::DbQuery(kSelectSeasonTeams)));
    std::vector<SeasonGameRecord> games;
    if (readScheduleRows(runQuery(connection, scheduleQuery(seasonID, false)), standings, games) != Plinth::PE_OK)
        return "the schedule was not read";
    // These pointers point into games, which must not grow or be reordered until simulateAndStore
    // has returned.
    std::vector<const SeasonGameRecord*> all;
    for (const SeasonGameRecord& game : games)
        all.push_back(&game);
    if (simulateAndStore(connection, seasonID, false, all, minEgo, random).mResult != Plinth::PE_OK)
        return "the simulated games were not stored";
    // Null is success here, unlike the std::string functions, where it is the empty text.
    return nullptr;
}

// The game keeps its remote storage in its application-data folder.
std::filesystem::path remoteSave()
{
    const std::string folder = gameAppDataFolder() + Vornak::Application::kRemoteStorageFolderName + "\\";
    // A path has its host form once the folders above its last part exist.
    createFolders(folder);
    // An empty host form means no conversion was found, and the folder is then used as it stands.
    const std::string host = Plinth::Testing::hostPath(folder);
    return std::filesystem::path(host.empty() ? folder : host) / "savedata.sav";
}
std::filesystem::path keptRemoteSave() { return remoteSave().string() + ".kept"; }

// Shared by the season's writing and its simulation, which takes the smallest of the four, so both
// work from the same values.
const Egos kEgos{30, 40, 50, 60};

// A copy of the template at `path` with a new season of team 1 written into it from `random`, open
// on `connection`; "" when it is, else what failed.
std::string writeNewSeason(const std::string& path, Vornak::Game::DbConnection& connection,
                           Vornak::RandomState& random, int32_t& seasonID)
{
    std::error_code error;
    // A file already at the path is replaced, so the season goes into a fresh copy and the
    // template itself stays unchanged.
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, path, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        return "the template could not be copied: " + error.message();
    if (connection.open(path.c_str()) != Plinth::PE_OK)
        return "the save could not be opened";
    // On success the connection stays open and seasonID names the new season; the caller goes on
    // writing through that connection and closes it.
    const char* failure = writeSeason(connection, twelveTeamSeason(kUserTeam), kEgos, random, seasonID);
    return failure ? failure : "";
}

} // namespace

std::string writeFinishedRegularSeason(const std::string& path, RegularSeasonEnd end)
{
    Vornak::Game::DbConnection connection;
    // The fixed seed gives each call the same starting state. One generator serves the season's
    // writing and then the simulation, so an extra draw in the first shifts the numbers the second
    // gets.
    Vornak::RandomState random{2026};
    int32_t seasonID = 0;
    if (std::string failure = writeNewSeason(path, connection, random, seasonID); !failure.empty())
        return failure;
    if (const char* failure = playRegularSeason(connection, seasonID, smallestEgo(kEgos), random))
        return failure;
    // The update has no WHERE of its own and changes every stored result, so it comes after the
    // simulation has made the rows. Only the runs are replaced; the statistics stored with the
    // games remain as simulated and need not add up to 5-2.
    const char* results = end == RegularSeasonEnd::UserTeamWonEverything ? kMakeSeasonWon : kMakeSeasonLost;
    if (connection.exec(results) != Plinth::PE_OK)
        return "the results were not written";
    return connection.close() == Plinth::PE_OK ? "" : "the save was not closed";
}

std::string writeLevelTwoSeason(const std::string& path)
{
    Vornak::Game::DbConnection connection;
    Vornak::RandomState random{2026};
    int32_t seasonID = 0;
    if (std::string failure = writeNewSeason(path, connection, random, seasonID); !failure.empty())
        return failure;
    ActorXP account(nullptr);
    account.mLevel = 2;
    account.mXp = experienceForLevel(2);
    // Games were played to reach the level: the staff pool fills on the next seed.
    account.mSeed = 2;
    Vornak::Game::DbQueryResult written;
    if (connection.runQuery(account.saveQuery(), written) != Plinth::PE_OK)
        return "the experience was not written";
    // The slots such an account holds: the first load's on every team, then the user's team's of
    // the level reached, as the after-game writer unlocks them.
    ModifierPlayerSlotUnlocker& slots = account.mSlotUnlocker;
    // The || chain fixes the order: players are queried and loaded before the slots, and the first
    // failure stops the rest. Both must be loaded before anything is unlocked below.
    Vornak::Game::DbQueryResult players;
    Vornak::Game::DbQueryResult stored;
    if (connection.runQuery(ModifierPlayerSlotUnlocker::playersQuery(), players) != Plinth::PE_OK ||
        slots.onPlayersLoaded(players) != Plinth::PE_OK ||
        connection.runQuery(ModifierPlayerSlotUnlocker::slotsQuery(), stored) != Plinth::PE_OK ||
        slots.onSlotsLoaded(stored) != Plinth::PE_OK)
        return "the players and their slots were not read";
    slots.unlockSlots(0, 1, modifierSlotsForLevel(1), random);
    // Only the slots that level 2 adds are unlocked here, since the line above has covered level
    // 1. Were the counts 3 and 5, this call would ask for 2.
    slots.unlockSlots(uint32_t(kUserTeam), 2, modifierSlotsForLevel(2) - modifierSlotsForLevel(1), random);
    Vornak::Game::DbQuery script;
    if (!slots.newSlotsScript(script) || connection.exec(script.getSql()) != Plinth::PE_OK)
        return "the slots were not written";
    return connection.close() == Plinth::PE_OK ? "" : "the save was not closed";
}

// Without a value nothing is written after the earlier save is moved, so the game starts as it
// would with no save.
RemoteSaveInPlace::RemoteSaveInPlace(std::optional<RegularSeasonEnd> end)
{
    putEarlierAside();
    if (mFailure.empty() && end)
        mFailure = writeFinishedRegularSeason(remoteSave().string(), *end);
}

// The writer gets the path the save must have and returns "" or what failed, which becomes this
// object's failure.
RemoteSaveInPlace::RemoteSaveInPlace(const std::function<std::string(const std::string& path)>& writer)
{
    putEarlierAside();
    if (mFailure.empty())
        mFailure = writer(remoteSave().string());
}

std::string RemoteSaveInPlace::copyTo(const std::string& path) const
{
    std::error_code error;
    std::filesystem::copy_file(remoteSave(), path, std::filesystem::copy_options::overwrite_existing, error);
    return error ? "the save could not be copied: " + error.message() : "";
}

void RemoteSaveInPlace::putEarlierAside()
{
    std::error_code error;
    std::filesystem::create_directories(remoteSave().parent_path(), error);
    // Having no earlier save is not an error: exists then returns false with the code cleared, and
    // the rename is skipped.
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

std::vector<Frame> runSeasonScript(std::optional<RegularSeasonEnd> save, const char* script, const char* keptAs,
                                   std::string& report, uint32_t patience_ms)
{
    // A named local, so that the prepared save stays in place until the run is over; its
    // destructor runs once the frames are ready to return.
    const RemoteSaveInPlace inPlace(save);
    return runReplayScript(inPlace, script, keptAs, report, patience_ms);
}

std::vector<Frame> runReplayScript(const RemoteSaveInPlace& save, const char* script, const char* keptAs,
                                   std::string& report, uint32_t patience_ms, const std::string& switches)
{
    // Whatever the caller's report held is replaced. A save that was not prepared ends the call
    // here with no frames, before the script is read.
    report = save.failure();
    if (!report.empty())
        return {};
    Plinth::Testing::TemporaryFolder temp;
    // The literals around HARVO_MEDIA_SOURCE are joined at compile time, so the macro has to be a
    // string literal.
    const std::string text =
        Plinth::Testing::readWholeFile(std::string("Z:" HARVO_MEDIA_SOURCE "/harvo/tests/") + script);
    std::vector<Frame> shots = runScriptedCapture(text, {"TEMP=" + temp.path(), kAccount}, report, patience_ms, "720p", switches);
    // Frames are kept even when the run has filled the report. The number is the shot's index from
    // 0, as the tests use it: four shots kept as "SeasonPlayoffs" become SeasonPlayoffs0.bmp to
    // SeasonPlayoffs3.bmp.
    for (size_t shot = 0; shot < shots.size(); ++shot)
        keepFrame(shots[shot], keptAs + std::to_string(shot) + ".bmp");
    return shots;
}

} // namespace Harvo::Testing

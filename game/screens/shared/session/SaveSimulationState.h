#pragma once
// The logic that writes what a match left behind into the save database, on the entity named
// "SaveSimulationState", and tells its listeners when that is done. The writes go through the
// entity's database component in order: a season game's result (at the end its real score and the
// human side's star points, then the modifier slots the levels gained unlocked and the experience
// record; the forfeit when the player quits; either marks the season's statistics changed), the
// line-ups the players changed, the managed team's staff (its pool, its hired members, then a
// reload of both), and the account statistics with any championship awards; then a "SELECT 0"
// barrier, whose answer asks the host for one upload of the save per local user who played. The
// completed source hears true when every write and upload worked, false when any failed (a failed
// write does not stop the rest); an upload that reports nothing within kUploadPatience_s counts as
// failed, and so does one the player gives up at the save overlay. A failure is logged once. A
// match no local user played writes nothing and is answered with true at once. The entity is on
// while it saves and goes off with the answer.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/UISimulationLogic.h"
#include "game/season/platform/StarPointUploader.h"
#include "game/season/records/SeasonResults.h"
#include "game/season/statistics/AccountStatistics.h"

namespace Vornak::Game {
class DbComponent;
class DbDescriptor;
struct DbQueryResult;
} // namespace Vornak::Game

namespace Vornak::dov {

class ActorXP;
class StaffSystem;

// What the save reads of the match: both sides with the score and their season totals (this
// game's lines added), the local users' counters, the star points of the side humans played, the
// account's experience record (null without one), whose new slots and values are stored, and the
// staff of the team the player manages (null unless its record is loaded), whose hires,
// dismissals and assignments are written and read back.
struct FinishedMatch {
    MatchOutcome mOutcome;
    GameCounterSums mCounterSums{};
    uint32_t mHumanSideStarPoints = 0;
    // The innings the game lasted, and the first seated user's hits, home runs, strikeouts and
    // diving catches for the global statistics.
    uint32_t mInningsPlayed = 9;
    std::array<uint32_t, 4> mGlobalCounters{};
    ActorXP* mExperience = nullptr;
    StaffSystem* mStaff = nullptr;
};

// How the match ended.
enum class GameEnd : uint32_t { Finished, Quit };

// The local users seated on the match set-up's sides, home first, one entry per occupied slot: a
// user seated twice is listed, summed and uploaded twice.
std::vector<uint32_t> seatedLocalUsers();
// The running match as the save reads it (the set-up's sides and nothing else without one).
FinishedMatch readFinishedMatch(const std::vector<uint32_t>& users);

class SaveSimulationState : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(SaveSimulationState);

    static constexpr const char* kEntityName = "SaveSimulationState";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mDatabase = true,
    };
    static constexpr float kUploadPatience_s = 60.0f;
    static constexpr const char* kFailureLine = "The game could not be saved: %s\n";

    // The answer source and the entity's database component.
    void initialise() override;
    void release() override;
    // The entity goes off again with the answer.
    void activate() override;

    // Writes the finished match read from the running game, then answers through the completed
    // source.
    void save(GameEnd end = GameEnd::Finished);
    // The same for the match given.
    void saveResults(const FinishedMatch& match, GameEnd end);
    // When a season match starts: the game stands as the player's loss until it ends, the line-ups
    // changed before it are saved, and the season player's save is uploaded. Nothing for another
    // kind of match.
    void recordMatchStart();

    // Null before initialise and after release.
    Event::ImmediateSource<bool>* getCompletedSource() { return mCompleted.get(); }

private:
    // The entity on, the users whose save goes up and the save found; false, answered at once,
    // when no user played or there is no save.
    bool beginStore(std::vector<uint32_t> users);
    // The barrier after every write, answered by the uploads.
    void finishStore();
    void writeSeasonResult(const FinishedMatch& match, GameEnd end);
    void writeChangedLineups();
    void saveStaff(StaffSystem& staff);
    // The finished game to its single-game or innings board and into the global statistics (both
    // wait while the user is offline); after a season game, its star points to the season's board.
    void postGameStatistics(const FinishedMatch& match);
    void onSeasonSeriesLength(const Game::DbQueryResult* answer);
    void onSeasonAverageEgo(const Game::DbQueryResult* answer);
    // The account batch, the championship awards in it.
    void saveAwards(const FinishedMatch& match);
    void issue(const Game::DbQuery& query);
    void onWriteAnswer(const Game::DbQueryResult* answer);
    void onWritesDone(const Game::DbQueryResult* answer);
    void onUploadDone(bool saved);
    void onUploadsOverdue(float);
    // The first failure is the one logged.
    void fail(const char* what);
    void finish();
    void deactivateOwnEntity(bool saved);

    std::unique_ptr<Event::ImmediateSource<bool>> mCompleted;
    Event::ConnectionHandle mSelfConnection;
    Game::DbComponent* mDatabase = nullptr;
    const Game::DbDescriptor* mSave = nullptr;
    // The users whose save is uploaded once the writes are done.
    std::vector<uint32_t> mUsers;
    uint32_t mPendingUploads = 0;
    const char* mFailure = nullptr;
    Event::ConnectionHandle mUploadConnection;
    Event::ConnectionHandle mOverdueConnection;
    // The season game's entry while its season's length and average ego are read.
    StarPointEntry mSeasonEntry;
};

} // namespace Vornak::dov

#pragma once
// The match played at a stadium level, however the level came up: once a level holding a game
// loader is up and the save database has loaded, the match set-up's line-ups that are still unread
// are read, the portraits' studio is set up when no screen has set it up before, and the loader
// builds the match in a cluster of its own. The menus fill the set-up before they change to the
// stadium (and the pause menu's restart keeps it); the next level change releases the match before
// the level goes, so the front end comes up without it.
// "-matchlevel STADIUM" enters that stadium from the command line, and its first match is the
// quick debug game between teams 1 (home) and 2 (away), set up as the developer tools set one up
// from the counter "-seed N" gives when it is given. When the closing cinematic ends the line score
// and the pitching decisions are reported once.
// "-matchusers LIST" seats local players in the sides' user slots as the game is set up (see
// readMatchUsers); the computer plays every role no user holds.
// Two test seams: with "-fixedstep" every frame runs one step, the database answers what was asked
// before each step, and a batted ball's flight prediction is finished within the step that starts
// it, so the game plays as the headless games of the tests do; "-capture FOLDER N,..." saves the
// frames of those steps, counted from the game's start, as "FOLDER/Step_NNNN.bmp" (from the first
// whole frame of play, a captured step ends its frame however many steps a frame runs); the game
// over ends the many steps a frame of Harvo's "-stepsperframe". Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ClusterObjectFactory.h"
#include "base/Connection.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PCluster.h"
#include "events/GameEvents.h"
#include "game/match/setup/DebugMatchSetup.h"
#include "game/portraits/PortraitSetUp.h"
#include "game/world/World.h"

namespace Vornak {
class CommandLine;
}

namespace Vornak::Input {
class InputOwnerList;
} // namespace Vornak::Input

namespace Vornak::dov {
class BaseballGameLoader;
class GameStateRoot;
struct MatchSetup;
} // namespace Vornak::dov

namespace Vornak::Application {

class Harvo;

// One local player of "-matchusers": his side (0 home, 1 away) and his pad, or
// Input::InputOwner::kKeyboardAndMouse.
struct MatchUserEntry {
    uint32_t mSide;
    int32_t mPad;
};

// "home:kbm,away:0": comma-separated entries of a side ("home" or "away") and a device ("kbm", or a
// pad "0" to "3"), at most two a side. Each bad entry is reported on the warning channel as
// `Ignoring the -matchusers entry "E": REASON` and left out, an empty list as one such entry.
std::vector<MatchUserEntry> readMatchUsers(const char* list);
// Each entry's local user, added when there is none, takes the first free user slot of his side
// with the default egos.
void seatMatchUsers(const std::vector<MatchUserEntry>& entries, Input::InputOwnerList& users, dov::MatchSetup& setup);

class MatchLevelGame {
public:
    static constexpr int32_t kHomeTeamID = 1;
    static constexpr int32_t kAwayTeamID = 2;
    static constexpr const char* kCaptureFileFormat = "%s/Step_%04u.bmp";
    // Reported as each match is built: stadium, home and away team, innings.
    static constexpr const char* kStartedLine = "Match started at stadium %u: team %d (home) against team %d (away), %u innings\n";
    // The save database is asked for under this tag.
    static constexpr uint32_t kSaveTag = 0;

    explicit MatchLevelGame(Harvo& harvo) : mHarvo(harvo) {}
    MatchLevelGame(const MatchLevelGame&) = delete;
    MatchLevelGame& operator=(const MatchLevelGame&) = delete;

    // Watches the world's levels from now on; with "matchlevel" also reads the debug game's options
    // and asks for the save database. A keyboard-and-mouse player of "-matchusers" makes them a
    // player of their own. PE_INVALID_ARGUMENT, reported, for a capture list that is not whole numbers.
    Plinth::PResult start(const CommandLine& options);
    // Once per simulation step, after the world's update: the set-up, the match, the captures.
    Plinth::PResult update();
    // The match released and the levels no longer watched; before the world ends.
    void stop();

    bool isPlaying() const { return mPhase == Phase::Playing; }
    bool isFixedStep() const { return mFixedStep; }
    // The steps run since the game started (the next one's number in "-capture"); -1 before.
    int64_t getStepsSinceStart() const { return mStepsSinceStart; }

private:
    // Idle between levels and at levels without a game loader.
    enum class Phase { Idle, WaitingForSave, ReadingLineups, Playing };

    dov::BaseballGameLoader* findLoader() const;
    bool isSaveLoaded() const;
    Plinth::PResult beginSetup(dov::BaseballGameLoader& loader);
    Plinth::PResult startGame();
    // The match's cluster leaves the world and its game's notifications go.
    void releaseMatch();
    void onLevelLoaded(bool loaded);
    void onLoadingScreenLoading(Game::World::LoadingScreenLoadingEventArgs* event);
    // Reported when the keyboard and mouse are no player of their own.
    void finishFlightPrediction(const dov::GameStateRoot& root);
    // At a frame's last step: with many steps a frame, the next frame ends on the next captured
    // step it would otherwise run past, so that the capture shows that step.
    void endFrameOnNextCapture();
    void onGameStarting(dov::GameStarting event);
    void onCinematicEnding(dov::CinematicEnding event);

    Harvo& mHarvo;
    Phase mPhase = Phase::Idle;
    // "-matchlevel" was given and its debug game is still to be set up.
    bool mDebugGamePending = false;
    uint32_t mStadiumNumber = 0;
    int32_t mSeed = 0;
    bool mHasSeed = false;
    bool mFixedStep = false;
    // -1 while nobody is seated; else the side (0 home, 1 away) the keyboard and mouse play.
    Plinth::PString mCaptureFolder;
    std::vector<uint32_t> mCaptureSteps;
    // Counted from the step in which the game started; none before.
    int64_t mStepsSinceStart = -1;
    bool mReported = false;
    std::vector<MatchUserEntry> mUsers;
    dov::DebugGameSetup mSetup;
    dov::PortraitSetUpTrigger mPortraitSetUp;
    dov::BaseballGameLoader* mLoader = nullptr;
    // One of each per match, null between matches.
    std::unique_ptr<Plinth::PCluster> mCluster;
    std::unique_ptr<ClusterObjectFactory> mFactory;
    // Released and out of the world at a level change, its objects kept until the level is torn
    // down.
    bool mClusterReleased = false;
    Event::ConnectionHandle mGameStartingConnection;
    Event::ConnectionHandle mCinematicEndingConnection;
    Event::ConnectionHandle mLevelLoadedConnection;
    Event::ConnectionHandle mLoadingScreenConnection;
};

} // namespace Vornak::Application

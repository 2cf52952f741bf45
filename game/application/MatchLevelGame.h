#pragma once
// The quick debug game played at a stadium entered from the command line ("-matchlevel"): once the
// level is up and the save database has loaded, the game between teams 1 (home) and 2 (away) is set
// up as the developer tools set one up, from the counter "-seed N" gives when it is given, its
// line-ups read, and then the level's game loader builds the match in a cluster of its own. When
// the closing cinematic ends the line score and the pitching decisions are reported once, and the
// game holds its last shot until it is closed.
// "-matchusers LIST" seats local players in the sides' user slots as the game is set up (see
// readMatchUsers); the computer plays every role no user holds.
// Two test seams: with "-fixedstep" every frame runs one step, the database answers what was asked
// before each step, and a batted ball's flight prediction is finished within the step that starts
// it, so the game plays as the headless games of the tests do; "-capture FOLDER N,..." saves the
// frames of those steps, counted from the game's start, as "FOLDER/Step_NNNN.bmp". Main thread only.
#include <cstdint>
#include <vector>

#include "base/ClusterObjectFactory.h"
#include "base/Connection.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PCluster.h"
#include "events/GameEvents.h"
#include "game/match/setup/DebugMatchSetup.h"

namespace Vornak {
class CommandLine;
}

namespace Vornak::Game {
class ActorMapping;
}

namespace Vornak::dov {
class BaseballGameLoader;
class GameStateRoot;
struct MatchSetup;
} // namespace Vornak::dov

namespace Vornak::Application {

class Harvo;

// One local player of "-matchusers": his side (0 home, 1 away) and his pad, or
// Game::Actor::kKeyboardAndMouse.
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
void seatMatchUsers(const std::vector<MatchUserEntry>& entries, Game::ActorMapping& users, dov::MatchSetup& setup);

class MatchLevelGame {
public:
    static constexpr int32_t kHomeTeamID = 1;
    static constexpr int32_t kAwayTeamID = 2;
    static constexpr const char* kCaptureFileFormat = "%s/Step_%04u.bmp";
    // The save database is asked for under this tag.
    static constexpr uint32_t kSaveTag = 0;

    explicit MatchLevelGame(Harvo& harvo) : mHarvo(harvo) {}
    MatchLevelGame(const MatchLevelGame&) = delete;
    MatchLevelGame& operator=(const MatchLevelGame&) = delete;

    // Reads the options and asks for the save database; nothing happens without "matchlevel". A
    // keyboard-and-mouse player of "-matchusers" makes them a player of their own.
    // PE_INVALID_ARGUMENT, reported, for a capture list that is not whole numbers.
    Plinth::PResult start(const CommandLine& options);
    // Once per simulation step, after the world's update: the set-up, the match, the captures.
    Plinth::PResult update();
    // The match's cluster released from the world; before the world ends.
    void stop();

    bool isRunning() const { return mPhase != Phase::Off; }
    bool isFixedStep() const { return mFixedStep; }

private:
    enum class Phase { Off, WaitingForLevel, ReadingLineups, Playing };

    dov::BaseballGameLoader* findLoader() const;
    bool isSaveLoaded() const;
    Plinth::PResult beginSetup(dov::BaseballGameLoader& loader);
    Plinth::PResult startGame();
    // Reported when the keyboard and mouse are no player of their own.
    void finishFlightPrediction(const dov::GameStateRoot& root);
    void onGameStarting(dov::GameStarting event);
    void onCinematicEnding(dov::CinematicEnding event);

    Harvo& mHarvo;
    Phase mPhase = Phase::Off;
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
    dov::BaseballGameLoader* mLoader = nullptr;
    Plinth::PCluster mCluster;
    ClusterObjectFactory mFactory;
    bool mClusterInWorld = false;
    Event::ConnectionHandle mGameStartingConnection;
    Event::ConnectionHandle mCinematicEndingConnection;
};

} // namespace Vornak::Application

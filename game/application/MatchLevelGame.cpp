/*
 * Takes a match from a level coming up to its release, in phases that update() moves through once
 * per simulation step. onLevelLoaded leaves Idle for WaitingForSave; once the save is loaded and
 * the level holds a game loader, beginSetup starts the line-ups, and startGame builds the match
 * and enters Playing. Events from the match's router then start the step count that times the
 * captures, and trigger the final report. releaseMatch goes back to Idle, but the cluster and its
 * factory stay alive until onLevelLoaded(false) frees them. The option readers at the top fill the
 * step and user lists that start() keeps.
 */
#include "game/application/MatchLevelGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "application/ApplicationSystem.h"
#include "base/ClusterLoadingThread.h"
#include "base/CommandLine.h"
#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/application/Harvo.h"
#include "game/hud/HudOverlay.h"
#include "game/hud/jumbotron/Jumbotron.h"
#include "game/hud/overlays/BetweenPlayOverlays.h"
#include "game/input/InputOwner.h"
#include "game/input/InputOwnerList.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flow/BaseballGameLoader.h"
#include "game/match/flow/BaseballGameSim.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/RoleOwners.h"
#include "game/match/stats/GameSummary.h"
#include "game/screens/overlays/OpenMatchOverlays.h"
#include "game/screens/pause/OpenPauseMenu.h"
#include "game/screens/shared/session/RestartRecord.h"

namespace Vornak::Application {

using Plinth::PResult;

namespace {

// "1,30,600": whole step numbers separated by commas; false for anything else.
bool readStepList(const char* text, std::vector<uint32_t>& steps)
{
    if (!text || !*text)
        return false;
    for (const char* at = text;;) {
        char* end = nullptr;
        const unsigned long step = std::strtoul(at, &end, 10);
        // strtoul accepts a sign and would turn a negative number into a huge one, so an entry
        // that begins with a sign is refused. end == at means that no digits were read, as for the
        // middle entry of "1,,600".
        if (end == at || *at == '-' || *at == '+')
            return false;
        steps.push_back(uint32_t(step));
        if (*end == '\0')
            return true;
        if (*end != ',')
            return false;
        // A comma promises another number: after "1,30," the next pass starts at the terminator,
        // reads no digits and refuses the whole list.
        at = end + 1;
    }
}

// A prediction runs a few rounds of the scheduling thread at most.
constexpr uint32_t kMostPredictionRounds = 1000;
constexpr const char* kSeatedUserName = "Player";
constexpr const char* kMatchUserSides[] = {"home", "away"};
constexpr uint32_t kMatchUserPads = 4;

void ignoreMatchUserEntry(std::string_view entry, const char* reason)
{
    // The entry is a view into the option's text with no terminator of its own, so its length goes
    // in as the precision.
    Plinth::PError::report(Plinth::PChannel::Warning, "Ignoring the -matchusers entry \"%.*s\": %s\n",
                           int(entry.size()), entry.data(), reason);
}

// The entry's side and device, or the reason it has none.
const char* readMatchUserEntry(std::string_view entry, MatchUserEntry& user)
{
    // Without a colon the whole entry is the side and the device is empty, so a bare "home" passes
    // the side check and is refused as "no such pad".
    const size_t colon = entry.find(':');
    const std::string_view side = entry.substr(0, colon);
    const std::string_view device = colon == std::string_view::npos ? std::string_view() : entry.substr(colon + 1);
    const auto* found = std::find(std::begin(kMatchUserSides), std::end(kMatchUserSides), side);
    if (found == std::end(kMatchUserSides))
        return "no such side";
    // The position in kMatchUserSides is the side number, 0 for "home" and 1 for "away";
    // seatMatchUsers relies on that order to pick the team.
    user.mSide = uint32_t(found - std::begin(kMatchUserSides));
    if (device == "kbm") {
        user.mPad = Input::InputOwner::kKeyboardAndMouse;
        return nullptr;
    }
    // Exactly one character from '0' to '3' passes: "4" fails the range and "01" the length.
    if (device.size() != 1 || device[0] < '0' || uint32_t(device[0] - '0') >= kMatchUserPads)
        return "no such pad";
    user.mPad = device[0] - '0';
    return nullptr;
}

} // namespace

std::vector<MatchUserEntry> readMatchUsers(const char* list)
{
    std::vector<MatchUserEntry> users;
    const std::string_view text = list ? list : "";
    // Without this an empty list would run the loop once and be reported as "no such side".
    if (text.empty()) {
        ignoreMatchUserEntry(text, "no entries");
        return users;
    }
    uint32_t perSide[std::size(kMatchUserSides)] = {};
    // In "home:kbm,away:0" (15 characters) the comma at 8 ends the first entry and start becomes
    // 9; the second search finds none, so the entry ends at 15 and start = 16 ends the loop. After
    // a trailing comma start equals the size, which gives one more, empty entry to report.
    for (size_t start = 0; start <= text.size();) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view entry = text.substr(start, comma - start);
        start = comma + 1;
        MatchUserEntry user{};
        // The side's count is looked at only once the entry has been read, since a refused entry
        // has no side to count for. Refused entries take up none of a side's slots.
        if (const char* reason = readMatchUserEntry(entry, user))
            ignoreMatchUserEntry(entry, reason);
        else if (perSide[user.mSide] == dov::MatchTeam::kSlotCount)
            ignoreMatchUserEntry(entry, "the side has two players");
        else {
            ++perSide[user.mSide];
            users.push_back(user);
        }
    }
    return users;
}

// The set-up must have its teams by now, as the pointer of the entry's side is followed unchecked.
// Slots are claimed in list order.
void seatMatchUsers(const std::vector<MatchUserEntry>& entries, Input::InputOwnerList& users, dov::MatchSetup& setup)
{
    for (const MatchUserEntry& entry : entries) {
        // A pad that already has a user keeps that one. The lookups below use the user without a
        // check, so an entry whose user cannot be added is skipped here.
        if (!users.findByKey(entry.mPad) && users.addUser(entry.mPad) != Plinth::PE_OK)
            continue;
        // A role is played only by a joined user: one still waiting for the platform's name takes a
        // default one and joins.
        if (!users.findByKey(entry.mPad)->mJoined && users.setDefaultName(kSeatedUserName) != Plinth::PE_OK)
            Plinth::PError::report(Plinth::PChannel::Warning, "-matchusers: a seated player could not be named\n");
        // Reached even when the naming above failed: the warning is then the only consequence, and
        // the slot is claimed all the same.
        dov::MatchTeam& side = entry.mSide == 0 ? *setup.mHomeTeam : *setup.mAwayTeam;
        side.claimUserSlot(dov::userWordOf(users.findByKey(entry.mPad)), dov::UserSlot().mEgos);
    }
}

PResult MatchLevelGame::start(const CommandLine& options)
{
    Game::World& world = mHarvo.getGameWorld();
    // Connected before the options are looked at, so that levels entered from the menus are
    // followed too.
    mLevelLoadedConnection = world.getLevelLoadedSource().connect(&MatchLevelGame::onLevelLoaded, this);
    mLoadingScreenConnection = world.getLoadingScreenLoadingSource().connect(&MatchLevelGame::onLoadingScreenLoading, this);
    mFixedStep = options.hasOption("fixedstep");
    Plinth::PString stadium;
    // Everything below depends on -matchlevel: without it -seed, -matchusers and -capture are not
    // read, and start succeeds.
    if (!options.getStringOption("matchlevel", stadium))
        return Plinth::PE_OK;
    // "Stadium12" gives 12; a name of another form gives 0 and is not an error here.
    if (std::sscanf(stadium.getText(), "Stadium%u", &mStadiumNumber) != 1)
        mStadiumNumber = 0;
    mHasSeed = options.getIntOption("seed", mSeed);
    if (options.hasOption("matchusers")) {
        Plinth::PString list;
        options.getStringOption("matchusers", list);
        mUsers = readMatchUsers(list.getText());
        if (std::any_of(mUsers.begin(), mUsers.end(),
                        [](const MatchUserEntry& user) { return user.mPad == Input::InputOwner::kKeyboardAndMouse; }))
            mHarvo.getLocalUsers().setKeyboardMouseSeparate(true);
    }
    if (options.hasOption("capture")) {
        Plinth::PString steps;
        // Value 0 of -capture is the folder and value 1 the step list. A failure returns before
        // the save database is asked for and before a debug game is pending.
        if (!options.getStringOption("capture", mCaptureFolder) || !options.getOptionValue("capture", 1, steps) ||
            !readStepList(steps.getText(), mCaptureSteps)) {
            Plinth::PError::report(Plinth::PChannel::Error,
                                   "-capture wants a folder and whole step numbers separated by commas\n");
            return Plinth::PE_INVALID_ARGUMENT;
        }
        // As "-videocapture": the folder, not its parents; a failure shows as missing captures.
        System::createFolder(mCaptureFolder.getText());
    }
    mHarvo.requestSaveDataLoad(kSaveTag);
    mDebugGamePending = true;
    return Plinth::PE_OK;
}

PResult MatchLevelGame::update()
{
    // Each call handles the phase it finds on entry, so a phase entered here is first acted on in
    // the next step.
    switch (mPhase) {
    case Phase::Idle: return Plinth::PE_OK;
    case Phase::WaitingForSave:
        if (!isSaveLoaded())
            return Plinth::PE_OK;
        if (dov::BaseballGameLoader* loader = findLoader())
            return beginSetup(*loader);
        // A level without a match: the front end, a loading screen's own.
        mPhase = Phase::Idle;
        return Plinth::PE_OK;
    case Phase::ReadingLineups:
        // The studio stands before the match's cards ask for their mug shots.
        if (mSetup.isReady() && mPortraitSetUp.onFrame(ClusterLoadingThread::instance().hasPendingLoads()))
            return startGame();
        break;
    case Phase::Playing: {
        // mLoader needs no check in this phase: beginSetup sets it before the phase can be
        // reached, and releaseMatch clears it together with the phase.
        const dov::BaseballGameSim* game = mLoader->getGame();
        if (mFixedStep && game && game->getRoot())
            finishFlightPrediction(*game->getRoot());
        // "-stepsperframe" hurries the play along; the pages after the last out come at one step
        // a frame, as a player sees them.
        if (game && game->getRoot() && game->getRoot()->getSituation().isGameOver())
            mHarvo.getFrameDriver().setFixedStepsPerFrame(1);
        // The count still holds the number of the step that has just run, so the first update
        // after onGameStarting captures step 0 if it is listed. Step 30 is saved as
        // "Step_0030.bmp" in the capture folder.
        if (mStepsSinceStart >= 0) {
            for (const uint32_t step : mCaptureSteps) {
                if (int64_t(step) != mStepsSinceStart)
                    continue;
                Plinth::PString name;
                mHarvo.getFrameDriver().requestCapture(
                    Plinth::PString::format(name, kCaptureFileFormat, mCaptureFolder.getText(), step).getText());
            }
            // Raised before endFrameOnNextCapture, which needs the number of the step that runs
            // next.
            ++mStepsSinceStart;
            endFrameOnNextCapture();
        }
        break;
    }
    }
    return Plinth::PE_OK;
}

void MatchLevelGame::endFrameOnNextCapture()
{
    FrameDriver& driver = mHarvo.getFrameDriver();
    // The index counts from 0: in a frame of 8 steps only index 7 gets past this test.
    if (driver.getStepIndex() + 1 != driver.getStepsThisFrame())
        return;
    // The next frame starts with step mStepsSinceStart.
    int64_t nextCapture = -1;
    // The list may be in any order, so all of it is searched for the smallest step that has not
    // run yet.
    for (const uint32_t step : mCaptureSteps) {
        if (int64_t(step) >= mStepsSinceStart && (nextCapture < 0 || int64_t(step) < nextCapture))
            nextCapture = step;
    }
    // The + 1 counts the captured step itself: with step 100 next and a capture at 103, the next
    // frame is limited to 4 steps, 100 to 103. Keeping the difference below UINT32_MAX lets the
    // sum fit in uint32_t.
    if (nextCapture >= 0 && nextCapture - mStepsSinceStart < int64_t(UINT32_MAX))
        driver.limitNextFrameSteps(uint32_t(nextCapture - mStepsSinceStart + 1));
}

void MatchLevelGame::stop()
{
    // The level connections go first, so no level event can move the phase on again after the
    // release. A cluster still held then lives as long as this object.
    mLevelLoadedConnection.reset();
    mLoadingScreenConnection.reset();
    releaseMatch();
}

// Runs at a level change and again from stop, so it has to bear repeating: mClusterReleased lets
// the cluster's part happen once, and the rest only sets idle values.
void MatchLevelGame::releaseMatch()
{
    // The subscriptions end before the game whose router they listen to is released.
    mGameStartingConnection.reset();
    mCinematicEndingConnection.reset();
    if (mCluster && !mClusterReleased) {
        Plinth::PCluster* const clusters[] = {mCluster.get()};
        mHarvo.getGameWorld().releaseClusters(clusters, mCluster.get(), false);
        mFactory->terminate();
        // What the cluster keeps until the level's teardown (the characters' trees, their poses)
        // points into the logics just gone: the world no longer animates, moves or draws it, and
        // the animation lists are gathered again without its machines.
        mHarvo.getWorld().removeCluster(*mCluster);
        mHarvo.markAnimationDirty();
        mClusterReleased = true;
    }
    // The loader belongs to the level that is going, so the pointer must not outlive this call;
    // beginSetup gets a new one from the next level.
    mLoader = nullptr;
    mStepsSinceStart = -1;
    mReported = false;
    mPhase = Phase::Idle;
}

void MatchLevelGame::onLevelLoaded(bool loaded)
{
    if (loaded) {
        // Only an idle game starts to wait, so the event cannot throw a match under way back to
        // its set-up.
        if (mPhase == Phase::Idle)
            mPhase = Phase::WaitingForSave;
        return;
    }
    // The level's teardown has taken every physics model out of the world, the match's too: its
    // cluster can go now; the next match has a new one.
    if (mClusterReleased) {
        // The factory was given the cluster's address in startGame, so it goes before the cluster.
        mFactory.reset();
        mCluster.reset();
        mClusterReleased = false;
    }
}

// The match's logics go while its level is still whole, as they do when the game closes: the
// level itself is torn down only once the loading screen is up.
void MatchLevelGame::onLoadingScreenLoading(Game::World::LoadingScreenLoadingEventArgs*) { releaseMatch(); }

dov::BaseballGameLoader* MatchLevelGame::findLoader() const
{
    Game::WorldObjectIterator<dov::BaseballGameLoader> loader(mHarvo.getWorld());
    return loader.get();
}

bool MatchLevelGame::isSaveLoaded() const
{
    return mHarvo.getSaveDataLoads().isLoaded(kSaveTag);
}

PResult MatchLevelGame::beginSetup(dov::BaseballGameLoader& loader)
{
    mLoader = &loader;
    Game::DatabaseThread& thread = mHarvo.getGameWorld().getDatabaseThread();
    if (mDebugGamePending) {
        // Cleared before the steps that can fail, so the debug game is tried once; later matches
        // take the other branch and use the set-up as the menus left it.
        mDebugGamePending = false;
        // Reset before the set-up begins, so that whatever is drawn from the global random state
        // from here on follows from the seed.
        if (mHasSeed)
            resetGlobalRandomState(uint32_t(mSeed));
        if (const PResult result =
                mSetup.begin(mStadiumNumber, kHomeTeamID, kAwayTeamID, thread, mHarvo.getSaveDatabase());
            result != Plinth::PE_OK)
            return PLINTH_FAILED_STEP(result, "The debug game could not be set up");
        // Comes after begin has succeeded, because seating claims slots in the set-up's own teams.
        seatMatchUsers(mUsers, mHarvo.getLocalUsers(), dov::getMatchSetup());
    } else if (const PResult result = mSetup.beginUnreadLineups(thread, mHarvo.getSaveDatabase());
               result != Plinth::PE_OK)
        return PLINTH_FAILED_STEP(result, "The match set-up's line-ups could not be read");
    mPhase = Phase::ReadingLineups;
    return Plinth::PE_OK;
}

// The order matters: the cluster, the line-ups and the services must be in place before initialise
// builds the game, and there is no router to subscribe to until the game has a root.
PResult MatchLevelGame::startGame()
{
    if (!mCluster) {
        mCluster = std::make_unique<Plinth::PCluster>();
        mFactory = std::make_unique<ClusterObjectFactory>();
        if (const PResult result = mFactory->setCluster(mCluster.get()); result != Plinth::PE_OK)
            return PLINTH_FAILED_STEP(result, "The match has no cluster");
        mHarvo.getWorld().addCluster(*mCluster);
    }
    // A restarted match begins from the line-ups its first game began with.
    dov::getRestartRecord().prepareMatch(dov::getMatchSetup());
    mLoader->setServices({&mHarvo.getGameWorld(), mFactory.get(), &mHarvo.getSaveDatabase(), &mHarvo.getAnimationUpdater()});
    // The level's loader had no services when the level came up: now it builds the game.
    mLoader->initialise();
    // The root tells whether the build worked. Without one the error goes out through update and
    // the phase stays short of Playing.
    const dov::BaseballGameSim* game = mLoader->getGame();
    dov::GameStateRoot* root = game ? game->getRoot() : nullptr;
    if (!root)
        return PLINTH_FAILED_STEP(Plinth::PE_OUT_OF_MEMORY, "The match could not be built");
    Game::EventRouter& router = root->getComponent().getRouter();
    mGameStartingConnection = router.subscribe(&MatchLevelGame::onGameStarting, this);
    mCinematicEndingConnection = router.subscribe(&MatchLevelGame::onCinematicEnding, this);
    // The pause menu, the help, the match's overlays and the HUD over the stadium.
    dov::createMatchMenus();
    dov::createMatchOverlays();
    dov::createHudOverlay();
    dov::createBetweenPlayOverlays();
    dov::makeJumbotron();
    const dov::MatchSetup& setup = dov::getMatchSetup();
    Plinth::PError::report(Plinth::PChannel::Information, kStartedLine, setup.mStadiumNumber,
                           setup.mHomeTeam->getTeamID(), setup.mAwayTeam->getTeamID(), setup.mScheduledInnings);
    // Set last, so isPlaying() turns true only when the game, its menus and its overlays have been
    // created.
    mPhase = Phase::Playing;
    return Plinth::PE_OK;
}

void MatchLevelGame::finishFlightPrediction(const dov::GameStateRoot& root)
{
    const dov::BallFlightPath* path = root.getBall().mFlightPath;
    if (!path || !path->isRunning())
        return;
    Physics::SimulationSchedulingThread& thread = mHarvo.getGameWorld().getSchedulingThread();
    // Ends when the path stops running, when a kick fails or after 1000 rounds, so a prediction
    // that never finishes cannot hang the step. The dispatch below follows in all three cases.
    for (uint32_t round = 0; round < kMostPredictionRounds && path->isRunning(); ++round) {
        if (thread.kick() != Plinth::PE_OK)
            break;
    }
    thread.dispatch();
}

// Any count from 0 up turns on the capturing and counting in update; -1 keeps them off.
void MatchLevelGame::onGameStarting(dov::GameStarting) { mStepsSinceStart = 0; }

void MatchLevelGame::onCinematicEnding(dov::CinematicEnding event)
{
    // mReported limits the report to one per match, and releaseMatch clears it for the next.
    if (mReported || dov::CinematicKind(event.kind) != dov::CinematicKind::GameEnd)
        return;
    const dov::BaseballGameSim* game = mLoader ? mLoader->getGame() : nullptr;
    const dov::GameStateRoot* root = game ? game->getRoot() : nullptr;
    if (!root)
        return;
    // Set only when there is a root to report from, so an ending that comes without one does not
    // use up the report.
    mReported = true;
    const std::string lineScore = dov::describeLineScore(root->getStatistics(), root->getSituation().mInning);
    const std::string decisions = dov::describeDecisions(root->getStatistics());
    Plinth::PError::report(Plinth::PChannel::Information, "Line score: %s\nDecisions: %s\n", lineScore.c_str(),
                           decisions.c_str());
}

} // namespace Vornak::Application

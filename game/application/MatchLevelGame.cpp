#include "game/application/MatchLevelGame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "application/ApplicationSystem.h"
#include "base/CommandLine.h"
#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/application/Harvo.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flow/BaseballGameLoader.h"
#include "game/match/flow/BaseballGameSim.h"
#include "game/input/Actor.h"
#include "game/input/ActorMapping.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/RoleOwners.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/stats/GameSummary.h"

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
        if (end == at || *at == '-' || *at == '+')
            return false;
        steps.push_back(uint32_t(step));
        if (*end == '\0')
            return true;
        if (*end != ',')
            return false;
        at = end + 1;
    }
}

// A prediction runs a few rounds of the scheduling thread at most.
constexpr uint32_t kMostPredictionRounds = 1000;
constexpr const char* kKeyboardUserName = "Player";
// By side: 0 home, 1 away.
constexpr const char* kSideNames[] = {"home", "away"};

} // namespace

PResult MatchLevelGame::start(const CommandLine& options)
{
    mFixedStep = options.hasOption("fixedstep");
    Plinth::PString stadium;
    if (!options.getStringOption("matchlevel", stadium))
        return Plinth::PE_OK;
    if (std::sscanf(stadium.getText(), "Stadium%u", &mStadiumNumber) != 1)
        mStadiumNumber = 0;
    mHasSeed = options.getIntOption("seed", mSeed);
    if (options.hasOption("capture")) {
        Plinth::PString steps;
        if (!options.getStringOption("capture", mCaptureFolder) || !options.getOptionValue("capture", 1, steps) ||
            !readStepList(steps.getText(), mCaptureSteps)) {
            Plinth::PError::report(Plinth::PChannel::Error,
                                   "-capture wants a folder and whole step numbers separated by commas\n");
            return Plinth::PE_INVALID_ARGUMENT;
        }
        // As "-videocapture": the folder, not its parents; a failure shows as missing captures.
        System::createFolder(mCaptureFolder.getText());
    }
    if (Plinth::PString side; options.getStringOption("kbmside", side)) {
        for (int32_t index = 0; index < int32_t(std::size(kSideNames)); ++index) {
            if (std::strcmp(side.getText(), kSideNames[index]) == 0)
                mKeyboardSide = index;
        }
        if (mKeyboardSide < 0) {
            Plinth::PError::report(Plinth::PChannel::Error, "-kbmside wants home or away\n");
            return Plinth::PE_INVALID_ARGUMENT;
        }
    }
    mHarvo.requestSaveDataLoad(kSaveTag);
    mPhase = Phase::WaitingForLevel;
    return Plinth::PE_OK;
}

PResult MatchLevelGame::update()
{
    switch (mPhase) {
    case Phase::Off: return Plinth::PE_OK;
    case Phase::WaitingForLevel:
        if (dov::BaseballGameLoader* loader = findLoader(); loader && isSaveLoaded())
            return beginSetup(*loader);
        return Plinth::PE_OK;
    case Phase::ReadingLineups:
        if (mSetup.isReady())
            return startGame();
        break;
    case Phase::Playing: {
        const dov::BaseballGameSim* game = mLoader->getGame();
        if (mFixedStep && game && game->getRoot())
            finishFlightPrediction(*game->getRoot());
        if (mStepsSinceStart >= 0) {
            for (const uint32_t step : mCaptureSteps) {
                if (int64_t(step) != mStepsSinceStart)
                    continue;
                Plinth::PString name;
                mHarvo.getFrameDriver().requestCapture(
                    Plinth::PString::format(name, kCaptureFileFormat, mCaptureFolder.getText(), step).getText());
            }
            ++mStepsSinceStart;
        }
        break;
    }
    }
    // What was asked of the database is answered before the next step, as the headless games do.
    if (mFixedStep)
        return mHarvo.getGameWorld().getDatabaseThread().waitUntilIdle();
    return Plinth::PE_OK;
}

void MatchLevelGame::stop()
{
    mGameStartingConnection.reset();
    mCinematicEndingConnection.reset();
    if (mClusterInWorld) {
        Plinth::PCluster* const clusters[] = {&mCluster};
        mHarvo.getGameWorld().releaseClusters(clusters, &mCluster, false);
        mFactory.terminate();
        mClusterInWorld = false;
    }
    mLoader = nullptr;
    mPhase = Phase::Off;
}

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
    if (mHasSeed)
        resetGlobalRandomState(uint32_t(mSeed));
    if (const PResult result = mSetup.begin(mStadiumNumber, kHomeTeamID, kAwayTeamID,
                                            mHarvo.getGameWorld().getDatabaseThread(), mHarvo.getSaveDatabase());
        result != Plinth::PE_OK)
        return PLINTH_FAILED_STEP(result, "The debug game could not be set up");
    mPhase = Phase::ReadingLineups;
    return Plinth::PE_OK;
}

PResult MatchLevelGame::startGame()
{
    if (!mClusterInWorld) {
        if (const PResult result = mFactory.setCluster(&mCluster); result != Plinth::PE_OK)
            return PLINTH_FAILED_STEP(result, "The match has no cluster");
        mHarvo.getWorld().addCluster(mCluster);
        mClusterInWorld = true;
    }
    if (mKeyboardSide >= 0)
        seatKeyboardUser();
    mLoader->setServices({&mHarvo.getGameWorld(), &mFactory, &mHarvo.getSaveDatabase(), &mHarvo.getAnimationUpdater()});
    // The level's loader had no services when the level came up: now it builds the game.
    mLoader->initialise();
    const dov::BaseballGameSim* game = mLoader->getGame();
    dov::GameStateRoot* root = game ? game->getRoot() : nullptr;
    if (!root)
        return PLINTH_FAILED_STEP(Plinth::PE_OUT_OF_MEMORY, "The debug game could not be built");
    Game::EventRouter& router = root->getComponent().getRouter();
    mGameStartingConnection = router.subscribe(&MatchLevelGame::onGameStarting, this);
    mCinematicEndingConnection = router.subscribe(&MatchLevelGame::onCinematicEnding, this);
    mPhase = Phase::Playing;
    return Plinth::PE_OK;
}

void MatchLevelGame::seatKeyboardUser() const
{
    Game::ActorMapping& users = mHarvo.getLocalUsers();
    for (uint32_t index = 0; index < users.getUserCount(); ++index) {
        const Game::Actor* user = users.getUser(index);
        if (user->mPadIndex != Game::Actor::kKeyboardAndMouse)
            continue;
        // A role is played only by a joined user: one still waiting for the platform's name takes a
        // default one and joins.
        if (!user->mJoined && users.setDefaultName(kKeyboardUserName) != Plinth::PE_OK)
            Plinth::PError::report(Plinth::PChannel::Warning, "-kbmside: the keyboard's user could not be named\n");
        // The debug set-up made both sides the computer's; the seat is taken before the game reads them.
        dov::MatchSetup& setup = dov::getMatchSetup();
        dov::MatchTeam& side = mKeyboardSide == 0 ? *setup.mHomeTeam : *setup.mAwayTeam;
        side.claimUserSlot(dov::userWordOf(user), dov::UserSlot().mEgos);
        return;
    }
    Plinth::PError::report(Plinth::PChannel::Warning,
                           "-kbmside: the keyboard and mouse are no player of their own (kbmouseseparate 0)\n");
}

void MatchLevelGame::finishFlightPrediction(const dov::GameStateRoot& root)
{
    const dov::BallFlightPath* path = root.getBall().mFlightPath;
    if (!path || !path->isRunning())
        return;
    Physics::SimulationSchedulingThread& thread = mHarvo.getGameWorld().getSchedulingThread();
    for (uint32_t round = 0; round < kMostPredictionRounds && path->isRunning(); ++round) {
        if (thread.kick() != Plinth::PE_OK)
            break;
    }
    thread.dispatch();
}

void MatchLevelGame::onGameStarting(dov::GameStarting) { mStepsSinceStart = 0; }

void MatchLevelGame::onCinematicEnding(dov::CinematicEnding event)
{
    if (mReported || dov::CinematicKind(event.kind) != dov::CinematicKind::GameEnd)
        return;
    const dov::BaseballGameSim* game = mLoader ? mLoader->getGame() : nullptr;
    const dov::GameStateRoot* root = game ? game->getRoot() : nullptr;
    if (!root)
        return;
    mReported = true;
    const std::string lineScore = dov::describeLineScore(root->getStatistics(), root->getSituation().mInning);
    const std::string decisions = dov::describeDecisions(root->getStatistics());
    Plinth::PError::report(Plinth::PChannel::Information, "Line score: %s\nDecisions: %s\n", lineScore.c_str(),
                           decisions.c_str());
}

} // namespace Vornak::Application

/*
 * Holds what the players' controls currently ask for, returning it to neutral at both ends of a
 * play. The same two events switch the cursor, captured during play and free between plays. The
 * buttons for all runners take another path: a change in them is posted as a command straight
 * away.
 */
#include "game/match/state/GameStateControls.h"

#include "game/input/InputService.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateRoot.h"

namespace Vornak::dov {

// Does nothing without a host or an input service, so callers need no check of their own.
void setMatchCursorMode(uint32_t mode)
{
    MatchHost* host = getMatchHost();
    if (Input::InputService* input = host ? host->getInputService() : nullptr)
        input->setCursorMode(0, mode);
}

GameStateControls::GameStateControls(GameStateRoot& root) : mRoot(root)
{
    reset();
    Game::SimulationComponent& component = root.getComponent();
    component.subscribe(&GameStateControls::onPlayStarting, this);
    component.subscribe(&GameStateControls::onPlayEnding, this);
}

// Frees the cursor even if the match is torn down in mid-play, before a `PlayEnding`.
GameStateControls::~GameStateControls() { setMatchCursorMode(Input::InputService::kCursorFree); }

// The two all-runners button flags are not reset, so a button held from one play into the next
// posts no second command.
void GameStateControls::reset()
{
    mStepOut = false;
    mSwingAllowed = true;
    mAimPoint[0] = mAimPoint[1] = 0.0f;
    mSwingTarget[0] = mSwingTarget[1] = 0.0f;
    mBatterPhase = BatterPhase::Ready;
    mSwingQuality = 0.0f;
    mTimingCategory = TimingCategory::OnTime;
    mAnticipation = 0;
    mAimAccuracy = -1.0f;
    mSwingWords[0] = mSwingWords[1] = 0;
    mSwingKind = 0;
    mPitchingInput = PitchingInput();
    mBattingControl = 0;
    mRunnerGo[0] = mRunnerGo[1] = mRunnerGo[2] = false;
    mSelectedFielder[0] = mSelectedFielder[1] = 0;
    mThrowTarget = 0;
    mThrowPower = -1.0f;
    mHumanSteering = false;
    mMoveInput[0] = mMoveInput[1] = 0.0f;
    mSelectionAngle = -1.0f;
}

void GameStateControls::setAllRunnersButtons(bool sendAll, bool holdAll)
{
    // Only a change gets through, releases included: the command is 1 for send, 2 for hold, 3 for
    // both and 0 once both are up.
    if (sendAll == mSendAllRunnersHeld && holdAll == mHoldAllRunnersHeld)
        return;
    mSendAllRunnersHeld = sendAll;
    mHoldAllRunnersHeld = holdAll;
    mRoot.post(CommonRunnerCommand((sendAll ? 1 : 0) + (holdAll ? 2 : 0)));
}

void GameStateControls::onPlayStarting(PlayStarting)
{
    reset();
    setMatchCursorMode(Input::InputService::kCursorCaptured);
}

void GameStateControls::onPlayEnding(PlayEnding)
{
    reset();
    setMatchCursorMode(Input::InputService::kCursorFree);
}

} // namespace Vornak::dov

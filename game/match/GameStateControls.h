#pragma once
// The per-play inputs of batting and pitching, written by the human and computer controllers and
// read by the batting, pitching and presentation code. While a play runs the cursor is captured.
#include <cstdint>

#include "events/GameEvents.h"

namespace Vornak::dov {

class GameStateRoot;

// The pitch result codes the referee tests.
constexpr int32_t kPitchResultBuntContact = 13;

struct PitchingInput {
    // 4 while the pitching minigame runs.
    uint32_t mInputMode = 0;
    uint32_t mPitchChoice[4] = {};
    float mMinigameTarget[2] = {};
    float mMinigameAim[2] = {};
    float mMinigameProgress = 0.0f;
    float mMinigameAccuracy = 0.0f;
};

class GameStateControls {
public:
    explicit GameStateControls(GameStateRoot& root);
    // The cursor free again.
    ~GameStateControls();
    GameStateControls(const GameStateControls&) = delete;
    GameStateControls& operator=(const GameStateControls&) = delete;

    void reset();

    bool mStepOut = false;
    bool mSwingAllowed = true;
    float mAimPoint[2] = {};
    // 4, 9 and 14 are swinging strikes, 13 a bunt that made contact, 14 also a missed bunt.
    int32_t mPitchResultCode = 0;
    uint32_t mSwingWords[2] = {};
    uint32_t mSwingKind = 0;
    PitchingInput mPitchingInput;
    uint32_t mBattingControl = 0;
    // One per base 0 to 2: the runner there is ordered to go.
    bool mRunnerGo[3] = {};
    // The baserunning side's SEND_ALL_RUNNERS and HOLD_ALL_RUNNERS, while held.
    bool mSendAllRunnersHeld = false;
    bool mHoldAllRunnersHeld = false;
    uint32_t mSelectedFielder[2] = {};
    // The base a human asked the ball to be thrown to.
    int32_t mThrowTarget = 0;
    // -1 while unset.
    float mThrowPower = -1.0f;
    // A human steers the selected fielder: his marker is bright.
    bool mHumanSteering = false;

private:
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);

    GameStateRoot& mRoot;
};

// The bottom entry of the input service's cursor stack, when an application runs.
void setMatchCursorMode(uint32_t mode);

} // namespace Vornak::dov

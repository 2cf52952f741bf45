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

// Where the pitcher is in his pre-pitch routine; a pitch may start only in `Idle` or `Set`.
enum class PitchPhase : int32_t { Idle = 0, TakingSign = 1, ComingSet = 2, Set = 3, Delivering = 4, Released = 5 };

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
    uint32_t mSelectedFielder[2] = {};
    // The base a human asked the ball to be thrown to.
    int32_t mThrowTarget = 0;
    // -1 while unset.
    float mThrowPower = -1.0f;
    // A human steers the selected fielder: his marker is bright.
    bool mHumanSteering = false;
    // The pitch a controller asks for: the aim in the strike zone's frame and the pitch-type
    // direction. The pitching state owns the phase and reads the rest at the release; a play's
    // start leaves them alone because the pitcher sets the phase in the same dispatch.
    PitchPhase mPitchPhase = PitchPhase::Idle;
    float mPitchTarget[2] = {};
    float mPitchDirection[2] = {};
    bool mAimMinigameOff = false;

private:
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);

    GameStateRoot& mRoot;
};

// The bottom entry of the input service's cursor stack, when an application runs.
void setMatchCursorMode(uint32_t mode);

} // namespace Vornak::dov

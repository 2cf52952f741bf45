#pragma once
// The per-play inputs of batting and pitching, written by the human and computer controllers and
// read by the batting, pitching and presentation code. While a play runs the cursor is captured.
#include <cstdint>

#include "events/GameEvents.h"
#include "game/match/state/BatterPhase.h"

namespace Vornak::dov {

class GameStateRoot;

// The human pitcher's aim game, in the strike zone's frame: the preview point where the pitch would
// cross (the ring the display closes its arrows on), the cursor the human steers (the reticle),
// how far the game has run (the arrows' focus) and how well the cursor sits now (the glow).
struct PitchingInput {
    // 4 while the pitching minigame runs.
    uint32_t mInputMode = 0;
    uint32_t mPitchChoice[4] = {};
    float mMinigameTarget[2] = {};
    float mMinigameAim[2] = {};
    float mMinigameProgress = 0.0f;
    float mMinigameAccuracy = 0.0f;
    // The finished game's grade, 1 (best) to 5; 0 until one finishes.
    int32_t mMinigameGrade = 0;
};
// The input mode while the aim game's cursor moves.
inline constexpr uint32_t kAimGameInputMode = 4;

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

    // A human held his step-out button as the play started: the batter begins it stepped out.
    bool mStepOut = false;
    bool mSwingAllowed = true;
    float mAimPoint[2] = {};
    // The batter's swing target in the strike zone's frame (across, up), metres.
    float mSwingTarget[2] = {};
    // Also the pitch's result as the referee and the computer pitcher read it: a swing, a swing
    // evaluated and a missed bunt are swinging strikes, a bunt that made contact counts as a strike
    // when fouled with two strikes, and no pitch starts while the batter steps out or in.
    BatterPhase mBatterPhase = BatterPhase::Ready;
    // How well the swing was made, 0..1: the power load's meter or the contact swing's draw.
    float mSwingQuality = 0.0f;
    // The last swing's timing as a human is shown it.
    TimingCategory mTimingCategory = TimingCategory::OnTime;
    // What the computer batter made of the pitch: 0 nothing shown, 1 fooled, 2 read the location,
    // 3 read the pitch type.
    int32_t mAnticipation = 0;
    // The pitch's type as a direction of length 0..1 (the pitching controller's choice), and the
    // accuracy of its aim (negative when no aim was measured): what the computer batter reads a
    // pitch by.
    float mPitchDirection[2] = {};
    float mAimAccuracy = -1.0f;
    uint32_t mSwingWords[2] = {};
    // 0 the computer's swing, 1 a contact swing, 2 a power swing.
    uint32_t mSwingKind = 0;
    PitchingInput mPitchingInput;
    uint32_t mBattingControl = 0;
    // One per base 0 to 2: the runner there is ordered to go.
    bool mRunnerGo[3] = {};
    // The baserunning side's SEND_ALL_RUNNERS and HOLD_ALL_RUNNERS, while held.
    bool mSendAllRunnersHeld = false;
    bool mHoldAllRunnersHeld = false;
    // The first word is the defensive position of the fielder a human steers, 0 for none.
    uint32_t mSelectedFielder[2] = {};
    // The base a human asked the ball to be thrown to.
    int32_t mThrowTarget = 0;
    // -1 while unset.
    float mThrowPower = -1.0f;
    // A human steers the selected fielder: his marker is bright.
    bool mHumanSteering = false;
    // The pitch a controller asks for: the aim in the strike zone's frame with the pitch-type
    // direction above. The pitching state owns the phase and reads the rest at the release; a
    // play's start leaves them alone because the pitcher sets the phase in the same dispatch.
    PitchPhase mPitchPhase = PitchPhase::Idle;
    float mPitchTarget[2] = {};
    bool mAimMinigameOff = false;

    // The human's fielding and baserunning: the selected fielder's run in the field (fractions of
    // his top speed), and the angle the runner selection points at (-1 for none).
    float mMoveInput[2] = {};
    float mSelectionAngle = -1.0f;
    // Stores the two all-runner buttons; a change of either posts CommonRunnerCommand: 0 neither
    // held, 1 only SEND_ALL_RUNNERS, 2 only HOLD_ALL_RUNNERS, 3 both.
    void setAllRunnersButtons(bool sendAll, bool holdAll);

private:
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);

    GameStateRoot& mRoot;
};

// The bottom entry of the input service's cursor stack, when an application runs.
void setMatchCursorMode(uint32_t mode);

} // namespace Vornak::dov

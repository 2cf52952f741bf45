/*
 * Lets a human pitcher choose a pitch type and target, start the pitch and, when no human bats,
 * play a timed aim game for its accuracy. onPlayStarting takes the role, binds the input and
 * starts the preview, which runs until the delivery. requestPitch then starts the aim cursor's
 * tick in slow motion, and completeAimGame, reached by time or by letting go of a power pitch,
 * grades the aim and posts it. The match's controls hold the target, cursor and progress; drift,
 * assist and the power flag stay in the controller, and aimGame and storeAimGame pass between the
 * two.
 */
#include "game/players/human/HumanPitching.h"

#include "base/GlobalRandomState.h"
#include "base/SimulationClock.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/camera/GameCamera.h"
#include "game/match/computer/PitchSelection.h"
#include "game/match/flight/PitchDelivery.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/players/human/HumanInput.h"
#include "game/season/teams/Lineup.h"
#include "game/season/teams/PlayerRatings.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sHumanPitchingClass,
                        Plinth::PCompiledClassDescriptor<HumanPitching, Controller>("HumanPitching"));

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// A basic pitch may be asked for this long into a play.
constexpr float kBasicPitchAfter_s = 0.3f;
// The preview flies every pitch from one release point, wherever the pitcher stands.
const Vector3 kPreviewReleasePoint(12.0f, 12.0f, 2.2f);

// With write below, bridges the controls' plain float pairs and vectors; an array of another
// length does not compile.
Vector2 read(const float (&from)[2]) { return {from[0], from[1]}; }

void write(float (&into)[2], const Vector2& value)
{
    into[0] = value.getX();
    into[1] = value.getY();
}

bool isVersusGame(const GameStateTeams& teams) { return teams.getHome().hasUser() && teams.getAway().hasUser(); }

// Default ratings stand in while there is no fielding team or nobody in its line-up pitches.
PlayerRatings pitcherRatings(const GameStateTeams& teams)
{
    const GameStateTeamRecord& fielding = teams.getFieldingRecord();
    const LineupEntry* pitcher = fielding.mTeam ? fielding.mTeam->mLineup.findAtPosition(kPitcherPosition) : nullptr;
    return pitcher ? currentRatings(*pitcher) : PlayerRatings();
}

float pitchingEgoFactor(const GameStateTeams& teams)
{
    return teams.getEgoWeight(UserRole::Pitching, EgoDiscipline::Pitching);
}

const char* pitchTypeName(bool mirrored, const Vector2& direction)
{
    const PitchTypeCandidates type = pitchTypeCandidates(mirrored, direction.getX(), direction.getY());
    // A negative row means that the direction selects no type, so the table must not be indexed
    // with it.
    return type.mFromRow < 0 ? "plain pitch" : kPitchTypeTable[uint32_t(type.mFromRow)].mName.data();
}

} // namespace

// With humans on both sides there is no aim game, and updatePreview shows no preview either.
bool isAimGamePitch(const GameStateRoot& root)
{
    const GameStateTeams& teams = root.getTeams();
    return teams.isUserPlaying(UserRole::Pitching) && !teams.isUserPlaying(UserRole::Batting);
}

void HumanPitching::initialise()
{
    Controller::initialise();
    Game::SimulationComponent& component = *getOwner();
    mPlayStartingConnection = component.subscribe(&HumanPitching::onPlayStarting, this);
    component.subscribe(&HumanPitching::onBallPitched, this);
}

void HumanPitching::activate() { resetPointerHistory(); }

void HumanPitching::deactivate()
{
    Game::SimulationComponent& component = *getOwner();
    component.disconnectTick(&HumanPitching::updatePreview, this);
    component.disconnectTick(&HumanPitching::updateAimCursor, this);
    // onPlayStarting is what takes the role again, so its connection has to stay live while the
    // rest of the controller is off.
    if (mPlayStartingConnection)
        mPlayStartingConnection->resume();
}

void HumanPitching::release() { mPlayStartingConnection.reset(); }

void HumanPitching::onPlayStarting(PlayStarting)
{
    if (!takeRole(UserRole::Pitching, true))
        return;
    // The owner is dereferenced only after takeRole has succeeded.
    bindActions(*findRoleOwner(UserRole::Pitching));
    mPowerPitch = false;
    Game::SimulationComponent& component = *getOwner();
    // Keeps a single preview tick when a play starts while the last one's is still connected.
    component.disconnectTick(&HumanPitching::updatePreview, this);
    component.connectEveryTick(&HumanPitching::updatePreview, this);
}

void HumanPitching::bindActions(Input::InputOwner& owner)
{
    using Kind = PitchKind;
    // The sectors count anticlockwise from east in steps of 45 degrees: E is 0, N is 2, W is 4 and
    // S is 6. Only the power pitch binds a release, since letting go of it ends the aim game.
    static constexpr OwnerAction<HumanPitching> kActions[] = {
        {"CYCLE_PITCH_TYPE", Input::kInputPressed, &HumanPitching::onCyclePitchType},
        {"SELECT_PITCH_TYPE_NIL", Input::kInputPressed, &HumanPitching::onSelectNoPitchType},
        {"SELECT_PITCH_TYPE_E", Input::kInputPressed, &HumanPitching::onSelectPitchType<0>},
        {"SELECT_PITCH_TYPE_NE", Input::kInputPressed, &HumanPitching::onSelectPitchType<1>},
        {"SELECT_PITCH_TYPE_N", Input::kInputPressed, &HumanPitching::onSelectPitchType<2>},
        {"SELECT_PITCH_TYPE_NW", Input::kInputPressed, &HumanPitching::onSelectPitchType<3>},
        {"SELECT_PITCH_TYPE_W", Input::kInputPressed, &HumanPitching::onSelectPitchType<4>},
        {"SELECT_PITCH_TYPE_SW", Input::kInputPressed, &HumanPitching::onSelectPitchType<5>},
        {"SELECT_PITCH_TYPE_S", Input::kInputPressed, &HumanPitching::onSelectPitchType<6>},
        {"SELECT_PITCH_TYPE_SE", Input::kInputPressed, &HumanPitching::onSelectPitchType<7>},
        {"POWER_PITCH", Input::kInputPressed, &HumanPitching::onRequestPitch<Kind::Power>},
        {"POWER_PITCH", Input::kInputReleased, &HumanPitching::onPowerPitchReleased},
        {"BASIC_PITCH", Input::kInputPressed, &HumanPitching::onRequestPitch<Kind::Basic>},
        {"SUBSTITUTION_PITCHING", Input::kInputPressed, &HumanPitching::onSubstitution},
    };
    // A missing action is reported by the router; the rest are bound all the same.
    bindOwnerActions<HumanPitching>(owner, kActions, *this);
    bindOwnerAxes("UPDATE_PITCH_TARGET_X", "UPDATE_PITCH_TARGET_Y", Input::kInputValue, &HumanPitching::onTargetStick,
                  *this);
    bindOwnerAxes("MOUSE_PITCH_TARGET_X", "MOUSE_PITCH_TARGET_Y", Input::kInputValue, &HumanPitching::onTargetMouse,
                  *this);
    bindOwnerAxes("UPDATE_PITCH_TYPE_X", "UPDATE_PITCH_TYPE_Y", Input::kInputValue, &HumanPitching::onPitchTypeStick,
                  *this);
}

// Once the ball is pitched nothing is left to choose or aim, so the controller goes off until the
// next play starts.
void HumanPitching::onBallPitched(BallPitched) { setEntityActive(false); }

bool HumanPitching::mayChangePitchType() const
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return false;
    const GameStateControls& controls = root->getControls();
    if (controls.mPitchPhase == PitchPhase::Released)
        return false;
    // During the delivery the type is locked only when the aim game is on; without it the type may
    // still change until the release.
    return !(controls.mPitchPhase == PitchPhase::Delivering && !controls.mAimMinigameOff);
}

// The one gate for the stick, cycle and button handlers; a choice made too late is dropped without
// notice.
void HumanPitching::setPitchDirection(const Vector2& direction)
{
    if (GameStateRoot* root = getGameStateRoot(); root && mayChangePitchType())
        write(root->getControls().mPitchDirection, direction);
}

void HumanPitching::onPitchTypeStick(const Input::DeviceEvent2d* event)
{
    // A stick that points at no type leaves the earlier choice in place.
    if (const auto direction = pointedPitchType(Vector2(event->mX, event->mY), GameCamera::isViewFromPitcher()))
        setPitchDirection(*direction);
}

void HumanPitching::onCyclePitchType(const Input::DeviceEvent* event)
{
    if (const GameStateRoot* root = getGameStateRoot())
        setPitchDirection(cycledPitchType(read(root->getControls().mPitchDirection), event->mValue,
                                          GameCamera::isViewFromPitcher()));
}

// A zero direction stands for no type.
void HumanPitching::onSelectNoPitchType(const Input::DeviceEvent*) { setPitchDirection(Vector2(0.0f, 0.0f)); }

template <uint32_t Sector>
void HumanPitching::onSelectPitchType(const Input::DeviceEvent*)
{
    setPitchDirection(fixedPitchType(Sector, GameCamera::isViewFromPitcher()));
}

void HumanPitching::onTargetStick(const Input::DeviceEvent2d* event)
{
    if (const auto deflection = stickDeflection(*event))
        moveTarget(*deflection);
}

void HumanPitching::onTargetMouse(const Input::DeviceEvent2d* event)
{
    if (const auto move = smoothedMouseMove(*this, *event))
        moveTarget(*move);
}

// Moves one of two things: the pitch target, or the aim cursor while the aim game runs. The view
// from the pitcher mirrors the input for both.
void HumanPitching::moveTarget(const Vector2& stick)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    GameStateControls& controls = root->getControls();
    // The scaled step, so that the aim game's slow motion slows the stick's effect along with the
    // rest.
    const float dt = SimulationClock::instance().getScaledTimeStep();
    const bool mirrored = GameCamera::isViewFromPitcher();
    if (controls.mPitchPhase == PitchPhase::Released)
        return;
    if (controls.mPitchPhase == PitchPhase::Delivering && !controls.mAimMinigameOff) {
        // After the aim game has ended, in the rest of the delivery, the stick moves neither
        // cursor nor target.
        if (controls.mPitchingInput.mInputMode != kAimGameInputMode)
            return;
        AimGameState game = aimGame();
        steerAimCursor(game, stick, dt, mirrored);
        storeAimGame(game);
        return;
    }
    const GameStateTeams& teams = root->getTeams();
    // The speed follows the pitcher's accuracy and whether both teams have a user.
    const float speed = pitchTargetSpeed(isVersusGame(teams), pitcherRatings(teams).mAccuracy);
    write(controls.mPitchTarget, steerWithin(read(controls.mPitchTarget), stick, speed, dt, mirrored,
                                             kPitchTargetBounds));
}

template <HumanPitching::PitchKind Kind>
void HumanPitching::onRequestPitch(const Input::DeviceEvent*)
{
    requestPitch(Kind);
}

void HumanPitching::requestPitch(PitchKind kind)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    GameStateControls& controls = root->getControls();
    const bool power = kind == PitchKind::Power;
    // Only the basic pitch has to wait: at 0.2 s into the play a power pitch is accepted and a
    // basic one ignored.
    if (!power && root->getTime().mPlayTime_s < kBasicPitchAfter_s)
        return;
    if (controls.mPitchPhase != PitchPhase::Idle && controls.mPitchPhase != PitchPhase::Set)
        return;
    // No pitch while the batter is out of the box or on his way in.
    if (controls.mBatterPhase == BatterPhase::SteppedOut || controls.mBatterPhase == BatterPhase::SteppingIn)
        return;
    GameStateTeams& teams = root->getTeams();
    PitchStarter* pitcher = teams.mCurrentPitching;
    if (!pitcher)
        return;
    mPowerPitch = power;
    const bool aimGame = isAimGamePitch(*root);
    // In place before the phase can turn to Delivering, where mayChangePitchType and moveTarget
    // read it.
    controls.mAimMinigameOff = !aimGame;
    pitcher->startPitch();
    // startPitch returns nothing here, so the phase tells whether the delivery began; if it did
    // not, no aim game is set up.
    if (controls.mPitchPhase != PitchPhase::Delivering)
        return;
    Plinth::PError::report(Plinth::PChannel::Detail, "The human pitches: %s, %s\n", power ? "power" : "basic",
                           pitchTypeName(teams.mPitchingHandFlag, read(controls.mPitchDirection)));
    if (!aimGame)
        return;
    PitchingInput& aim = controls.mPitchingInput;
    // Built from the chosen target and from the crossing that updatePreview left in
    // mMinigameTarget, which no longer changes once the delivery has started.
    const AimGameStart start = startAimGame(read(controls.mPitchTarget), read(aim.mMinigameTarget),
                                            pitcherRatings(teams).mAccuracy, power, getGlobalRandomState());
    write(aim.mMinigameAim, start.mCursor);
    mCursorDrift = start.mDrift;
    aim.mInputMode = kAimGameInputMode;
    aim.mMinigameProgress = 0.0f;
    const float egoFactor = pitchingEgoFactor(teams);
    // Taken once, so the assist stays the same for the whole aim game.
    mAimAssist = egoAssist(egoFactor);
    getOwner()->connectEveryTick(&HumanPitching::updateAimCursor, this);
    SimulationClock::instance().setTimeScale(GameStateTime::kTimeScaleChannel, aimGameTimeScale(egoFactor, power),
                                             kSlowMotionEaseIn_s);
}

void HumanPitching::onPowerPitchReleased(const Input::DeviceEvent*)
{
    const GameStateRoot* root = getGameStateRoot();
    // A basic pitch plays its full time. A release after the time has run out finds the input mode
    // already 0, so the game is not completed twice.
    if (root && mPowerPitch && root->getControls().mPitchingInput.mInputMode == kAimGameInputMode)
        completeAimGame();
}

// Gathers the aim game's state as a copy: changes to it count only once storeAimGame has been
// called. Needs a live match, as storeAimGame does.
AimGameState HumanPitching::aimGame() const
{
    const PitchingInput& aim = getGameStateRoot()->getControls().mPitchingInput;
    AimGameState game;
    game.mCursor = read(aim.mMinigameAim);
    game.mDrift = mCursorDrift;
    game.mPreview = read(aim.mMinigameTarget);
    game.mProgress = aim.mMinigameProgress;
    game.mAssist = mAimAssist;
    game.mPower = mPowerPitch;
    return game;
}

// Writes back only the cursor and the progress, the two values that change while the game runs.
void HumanPitching::storeAimGame(const AimGameState& game)
{
    PitchingInput& aim = getGameStateRoot()->getControls().mPitchingInput;
    write(aim.mMinigameAim, game.mCursor);
    aim.mMinigameProgress = game.mProgress;
}

void HumanPitching::updateAimCursor(float timeStep_s)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root || root->getControls().mPitchPhase != PitchPhase::Delivering)
        return;
    PitchingInput& aim = root->getControls().mPitchingInput;
    AimGameState game = aimGame();
    // Progress is a fraction of the duration. With steps of 0.3 of it, progress reads 0.3, 0.6,
    // 0.9 and 1.2, and the fourth step ends the game.
    game.mProgress += timeStep_s / kAimGameDuration_s;
    const bool timeUp = game.mProgress > 1.0f;
    storeAimGame(game);
    // The game ends with the accuracy of the step before; the step still moves the cursor.
    if (timeUp)
        completeAimGame();
    // Read again because completeAimGame sets the progress to exactly 1; storing the older copy
    // below would put the overshoot, such as 1.2, back.
    game = aimGame();
    driftAimCursor(game, timeStep_s);
    storeAimGame(game);
    // On the last step this changes only the aim game's own figure; mAimAccuracy and the posted
    // event keep the one from the step before.
    aim.mMinigameAccuracy = aimAccuracy(game.mCursor, game.mPreview, mPowerPitch);
}

void HumanPitching::completeAimGame()
{
    GameStateRoot* root = getGameStateRoot();
    PitchingInput& aim = root->getControls().mPitchingInput;
    aim.mMinigameProgress = 1.0f;
    // Leaving the mode makes later stick input and the release of the power button do nothing.
    aim.mInputMode = 0;
    aim.mMinigameGrade = aimGrade(aim.mMinigameAccuracy);
    // A separate copy, which the cursor's last step does not touch.
    root->getControls().mAimAccuracy = aim.mMinigameAccuracy;
    Plinth::PError::report(Plinth::PChannel::Detail, "The aim game ends: accuracy %.3f, grade %d\n",
                           double(aim.mMinigameAccuracy), int(aim.mMinigameGrade));
    root->post(PitchingMinigameComplete(aim.mMinigameAccuracy, aim.mMinigameGrade,
                                        Point3(fromPlateFrame(aim.mMinigameAim[0], aim.mMinigameAim[1]))));
    // Stops the cursor's tick; the time scale set by requestPitch is then eased back to 1 on the
    // same channel.
    getOwner()->disconnectTick(&HumanPitching::updateAimCursor, this);
    SimulationClock::instance().setTimeScale(GameStateTime::kTimeScaleChannel, 1.0f, kSlowMotionEaseOut_s);
}

// Shows where the pitch now chosen would cross the plate, worked out anew on every tick so that it
// follows the target and the type.
void HumanPitching::updatePreview(float)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root || !isAimGamePitch(*root))
        return;
    GameStateControls& controls = root->getControls();
    BallFlightPath* path = root->getBall().mFlightPath;
    // Target and type are fixed once the delivery starts, and from the release on the path is the
    // pitch's own.
    if (!path || controls.mPitchPhase == PitchPhase::Delivering || controls.mPitchPhase == PitchPhase::Released)
        return;
    const GameStateTeams& teams = root->getTeams();
    const bool mirrored = teams.mPitchingHandFlag;
    const PitchSelection pitch = computePitchParameters(mirrored, controls.mPitchTarget[0], controls.mPitchTarget[1],
                                                        controls.mPitchDirection[0], controls.mPitchDirection[1]);
    const PitchRecord record = PitchDelivery::pitchRecord(pitch, pitcherRatings(teams), kPreviewReleasePoint);
    // The aim that would bring the ball onto the target, its break included; its distance from the
    // target is therefore what the break adds. If it lies 0.4 below the target and the
    // compensation were 0.75, the bend would be 0.4 x 0.25 = 0.1 upwards.
    const Vector3 aim = PitchDelivery::solvePreviewAim(*path, record, mirrored);
    // With the aim moved only part of the way, the break carries the ball this far past the target.
    const Vector3 bend = (record.mTarget - aim) * (1.0f - PitchDelivery::kPartialCompensation);
    const PlateFrame& frame = getPlateFrame();
    PitchingInput& input = controls.mPitchingInput;
    // The target is in the plate's two axes and the bend in the field's three, so the bend is
    // projected on the plate's across and up directions before it is added.
    write(input.mMinigameTarget, read(controls.mPitchTarget) + Vector2(Vectormath::Scalar::Aos::dot(bend, frame.mAcross),
                                                                       Vectormath::Scalar::Aos::dot(bend, frame.mUp)));
    // Before the aim game the cursor rests on the preview.
    write(input.mMinigameAim, read(input.mMinigameTarget));
}

void HumanPitching::onSubstitution(const Input::DeviceEvent*)
{
    if (GameStateRoot* root = getGameStateRoot())
        requestLineupChange(*root, UserRole::Pitching);
}

} // namespace Vornak::dov

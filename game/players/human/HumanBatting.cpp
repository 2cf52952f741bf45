/*
 * Drives the current batter's state from bound input, with the swing target and batter phase kept
 * in the game state's controls rather than here. A starting play takes the batting role and binds
 * the actions; the pitch prediction then connects a tick step that pulls the target towards the
 * crossing, and an outcome event switches the entity off. Stick and mouse both steer through
 * moveSwingTarget, and both they and the assist write through setSwingTarget. The swing and bunt
 * handlers check the phase first, so a press at the wrong moment does nothing.
 */
#include "game/players/human/HumanBatting.h"

#include <algorithm>

#include "base/SimulationClock.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/input/InputActionRouter.h"
#include "game/input/InputComponent.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/camera/GameCamera.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/human/HumanInput.h"
#include "game/players/offense/Batting.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sHumanBattingClass,
                        Plinth::PCompiledClassDescriptor<HumanBatting, Controller>("HumanBatting"));

using Vectormath::Scalar::Aos::Vector2;

namespace {

// Shared by the action table and the direct read in onPlayStarting, so both refer to the same
// action.
constexpr const char* kStepOut = "STEP_OUT";
// The batting state's swing kinds.
constexpr uint32_t kContactSwing = 1;
constexpr uint32_t kPowerSwing = 2;

} // namespace

void HumanBatting::initialise()
{
    Controller::initialise();
    Game::SimulationComponent& component = *getOwner();
    // Only this handle is kept, since PlayStarting has to be resumed after the entity is switched
    // off. The five outcome events below share one template handler.
    mPlayStartingConnection = component.subscribe(&HumanBatting::onPlayStarting, this);
    component.subscribe(&HumanBatting::onPitchPredictionAvailable, this);
    component.subscribe(&HumanBatting::endInputOn<BallHit>, this);
    component.subscribe(&HumanBatting::endInputOn<PlayAfterPitch>, this);
    component.subscribe(&HumanBatting::endInputOn<BaseOnBallsRuled>, this);
    component.subscribe(&HumanBatting::endInputOn<HitByPitchRuled>, this);
    component.subscribe(&HumanBatting::endInputOn<StrikeoutRuled>, this);
}

void HumanBatting::activate()
{
    mAimAssist = 0.0f;
    mArming = AnalogSwingArming();
    resetPointerHistory();
}

void HumanBatting::deactivate()
{
    // Undoes the connection made when the pitch was predicted; without this the assist would go on
    // moving the target after the outcome.
    getOwner()->disconnectTick(&HumanBatting::assistStep, this);
    if (mPlayStartingConnection)
        mPlayStartingConnection->resume();
}

void HumanBatting::release() { mPlayStartingConnection.reset(); }

Batting* HumanBatting::batter() const
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getTeams().mCurrentBatting : nullptr;
}

BatterPhase HumanBatting::phase() const
{
    const GameStateRoot* root = getGameStateRoot();
    // Without a root this reports a phase that none of the swing or bunt handlers acts on, so they
    // need no root check of their own.
    return root ? root->getControls().mBatterPhase : BatterPhase::AtBatOver;
}

void HumanBatting::onPlayStarting(PlayStarting)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root || !takeRole(UserRole::Batting, true))
        return;
    // The owner is dereferenced without a check, which relies on takeRole having succeeded just
    // above; keep this order.
    Input::InputOwner& owner = *findRoleOwner(UserRole::Batting);
    bindActions(owner);
    // The zone's centre, where the batter looks as the play starts.
    setSwingTarget(Vector2(0.0f, 0.0f));
    const Game::InputComponent* input = findInput();
    const Input::InputActionRouter* router = input ? input->getRouter() : nullptr;
    // Reads the action's present value, so a step-out button already held as the play starts is
    // taken into account. Without an input component or router the flag becomes false.
    root->getControls().mStepOut = router && router->getActionValue(owner, kStepOut) != 0.0f;
}

void HumanBatting::bindActions(Input::InputOwner& owner)
{
    static constexpr OwnerAction<HumanBatting> kActions[] = {
        {"ANALOG_SWING", Input::kInputValue, &HumanBatting::onAnalogSwing},
        {"POWER_SING", Input::kInputPressed, &HumanBatting::onPowerSwingPressed},
        {"POWER_SING", Input::kInputReleased, &HumanBatting::onPowerSwingReleased},
        {"CONTACT_SWING", Input::kInputPressed, &HumanBatting::onContactSwing},
        {"CHECK_SWING", Input::kInputReleased, &HumanBatting::onCheckSwing},
        {"BUNT", Input::kInputPressed, &HumanBatting::onBuntPressed},
        {"BUNT", Input::kInputReleased, &HumanBatting::onBuntReleased},
        {"INITIATE_STEAL_1", Input::kInputPressed, &HumanBatting::onInitiateSteal<0>},
        {"INITIATE_STEAL_2", Input::kInputPressed, &HumanBatting::onInitiateSteal<1>},
        {"INITIATE_STEAL_3", Input::kInputPressed, &HumanBatting::onInitiateSteal<2>},
        {"INITIATE_STEAL_ALL", Input::kInputPressed, &HumanBatting::onInitiateSteal<3>},
        {"CANCEL_STEALS", Input::kInputPressed, &HumanBatting::onCancelSteals},
        {kStepOut, Input::kInputPressed, &HumanBatting::onStepOut},
        {kStepOut, Input::kInputReleased, &HumanBatting::onStepIn},
        {"SUBSTITUTION_BATTING", Input::kInputPressed, &HumanBatting::onSubstitution},
    };
    // A missing action is reported by the router; the rest are bound all the same.
    bindOwnerActions<HumanBatting>(owner, kActions, *this);
    bindOwnerAxes("UPDATE_BATTING_TARGET_X", "UPDATE_BATTING_TARGET_Y", Input::kInputValue,
                  &HumanBatting::onTargetStick, *this);
    bindOwnerAxes("MOUSE_BATTING_TARGET_X", "MOUSE_BATTING_TARGET_Y", Input::kInputValue,
                  &HumanBatting::onTargetMouse, *this);
}

template <typename E>
void HumanBatting::endInputOn(E)
{
    setEntityActive(false);
}

void HumanBatting::onPitchPredictionAvailable(PitchPredictionAvailable)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    // The strength is fixed once per pitch, before the step that uses it is connected. Until then
    // it is the 0 set in activate.
    mAimAssist = egoAssist(root->getTeams().getEgoWeight(UserRole::Batting, EgoDiscipline::Batting));
    getOwner()->connectEveryTick(&HumanBatting::assistStep, this);
}

void HumanBatting::assistStep(float timeStep_s)
{
    const GameStateRoot* root = getGameStateRoot();
    // Once contact has been evaluated the target must stay where it was, so the step idles until
    // deactivate disconnects it.
    if (!root || phase() == BatterPhase::ContactEvaluated)
        return;
    const GameStateControls& controls = root->getControls();
    const PitchPrediction& pitch = root->getBall().mPitchPrediction;
    // The target is read back from the controls each tick, so the pull builds on whatever the
    // stick or mouse has done since the last step.
    const Vector2 target(controls.mSwingTarget[0], controls.mSwingTarget[1]);
    setSwingTarget(pullTowardsCrossing(target, Vector2(pitch.plateX, pitch.plateY), mAimAssist, timeStep_s));
}

void HumanBatting::moveSwingTarget(const Vector2& stick)
{
    const GameStateRoot* root = getGameStateRoot();
    const BatterPhase now = phase();
    // The target is frozen while the batter is out of the box or on his way back in, and after
    // contact has been evaluated.
    if (!root || now == BatterPhase::SteppedOut || now == BatterPhase::SteppingIn ||
        now == BatterPhase::ContactEvaluated)
        return;
    const GameStateControls& controls = root->getControls();
    const PitchPrediction& pitch = root->getBall().mPitchPrediction;
    const Vector2 crossing(pitch.plateX, pitch.plateY);
    const Vector2 target(controls.mSwingTarget[0], controls.mSwingTarget[1]);
    // Without a valid prediction the crossing is passed as null and the steering is not damped.
    // The last argument mirrors the steering when the camera looks from the pitcher's side.
    setSwingTarget(steerSwingTarget(target, stick, pitch.valid ? &crossing : nullptr, mAimAssist,
                                    SimulationClock::instance().getScaledTimeStep(), GameCamera::isViewFromPitcher()));
}

void HumanBatting::setSwingTarget(const Vector2& target)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    // The target is stored as given, with no clamping, so callers must pass a point within range.
    // It is kept in the plate frame and converted only for the batter's look; with nobody batting,
    // just the stored value changes.
    GameStateControls& controls = root->getControls();
    controls.mSwingTarget[0] = target.getX();
    controls.mSwingTarget[1] = target.getY();
    if (Batting* state = batter())
        state->lookAt(fromPlateFrame(target.getX(), target.getY()));
}

void HumanBatting::onTargetStick(const Input::DeviceEvent2d* event)
{
    if (const auto deflection = stickDeflection(*event))
        moveSwingTarget(*deflection);
}

void HumanBatting::onTargetMouse(const Input::DeviceEvent2d* event)
{
    if (const auto move = smoothedMouseMove(*this, *event))
        moveSwingTarget(*move);
}

void HumanBatting::onAnalogSwing(const Input::DeviceEvent* event)
{
    Batting* state = batter();
    if (!state)
        return;
    // The arming is updated by each call, even one that yields no action, so axis events must not
    // be filtered out before this point.
    switch (analogSwingAction(phase(), event->mValue, mArming)) {
    case AnalogSwingAction::BeginLoad:
        state->beginLoad();
        break;
    case AnalogSwingAction::ContactSwing:
        swing(*state, kContactSwing);
        break;
    case AnalogSwingAction::PowerSwing:
        swing(*state, kPowerSwing);
        break;
    case AnalogSwingAction::CheckSwing:
        state->checkSwing();
        break;
    case AnalogSwingAction::None:
        break;
    }
}

void HumanBatting::swing(Batting& state, uint32_t kind)
{
    state.swing(kind);
    // The phase is read after the request, so a swing the batter did not take is not logged.
    if (phase() == BatterPhase::Swung)
        Plinth::PError::report(Plinth::PChannel::Detail, "The human swings: %s\n",
                               kind == kPowerSwing ? "power" : "contact");
}

void HumanBatting::onPowerSwingPressed(const Input::DeviceEvent*)
{
    // A power swing takes two steps: the press starts the load from Ready, and the release swings
    // only if the phase has reached Loading. A release in another phase is ignored.
    if (Batting* state = batter(); state && phase() == BatterPhase::Ready)
        state->beginLoad();
}

void HumanBatting::onPowerSwingReleased(const Input::DeviceEvent*)
{
    if (Batting* state = batter(); state && phase() == BatterPhase::Loading)
        swing(*state, kPowerSwing);
}

void HumanBatting::onContactSwing(const Input::DeviceEvent*)
{
    if (Batting* state = batter(); state && phase() == BatterPhase::Ready)
        swing(*state, kContactSwing);
}

void HumanBatting::onCheckSwing(const Input::DeviceEvent*)
{
    // Bound to the button's release, and it acts only while a swing is under way.
    if (Batting* state = batter(); state && phase() == BatterPhase::Swung)
        state->checkSwing();
}

void HumanBatting::onBuntPressed(const Input::DeviceEvent*)
{
    if (Batting* state = batter(); state && phase() == BatterPhase::Ready)
        state->beginBunt();
}

void HumanBatting::onBuntReleased(const Input::DeviceEvent*)
{
    // If the batter is no longer squared when the button comes up, there is no bunt to pull back.
    if (Batting* state = batter(); state && phase() == BatterPhase::BuntSquared)
        state->pullBackBunt();
}

template <uint32_t Base>
void HumanBatting::onInitiateSteal(const Input::DeviceEvent*)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    bool (&go)[3] = root->getControls().mRunnerGo;
    // Decided at compile time, so the version for 3 never contains go[3], which would lie past the
    // end of the three flags.
    if constexpr (Base < 3)
        go[Base] = true;
    else
        std::fill(std::begin(go), std::end(go), true);
}

void HumanBatting::onCancelSteals(const Input::DeviceEvent*)
{
    if (GameStateRoot* root = getGameStateRoot()) {
        // Clears all three flags, whichever steal button set them.
        bool (&go)[3] = root->getControls().mRunnerGo;
        std::fill(std::begin(go), std::end(go), false);
    }
}

void HumanBatting::onStepOut(const Input::DeviceEvent*)
{
    // No phase check here, unlike the swing and bunt handlers: the request goes to the batting
    // state as it is.
    if (Batting* state = batter())
        state->stepOut(false);
}

void HumanBatting::onStepIn(const Input::DeviceEvent*)
{
    if (Batting* state = batter())
        state->stepIn();
}

void HumanBatting::onSubstitution(const Input::DeviceEvent*)
{
    if (GameStateRoot* root = getGameStateRoot())
        requestLineupChange(*root, UserRole::Batting);
}

} // namespace Vornak::dov

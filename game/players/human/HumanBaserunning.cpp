/*
 * Input handlers choose one runner and post commands for him to the game state root, while the
 * pitch and hit events bind those handlers and pick a first runner. The selected runner links the
 * two halves: the paths that command a single runner do nothing while there is none. The command
 * stick also needs mSelectionStickActive, which pointSelection sets, so a runner has to be pointed
 * at before that stick works. The pointer has two uses: it selects while the send button is up and
 * picks a base while it is down.
 */
#include "game/players/human/HumanBaserunning.h"

#include <cmath>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/RunnerTable.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/human/DiamondDirections.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sHumanBaserunningClass,
                        Plinth::PCompiledClassDescriptor<HumanBaserunning, Controller>("HumanBaserunning"));

namespace {

using Vectormath::Scalar::Aos::Vector2;

// The selection and command sticks count beyond this push; the selection stick acts again only
// once it has moved this much.
constexpr float kStickPush = 0.75f;
constexpr float kStickMove = 0.1f;
// A steal of home is refused while the ball is held this near the plate with every runner on his
// base and none this far round.
constexpr float kHomeRefusalDistance_m = 40.0f;
constexpr float kHomeRefusalProgress = 2.5f;
// The options' fielding mouse sensitivity ("MouseSensitivityGesture").
constexpr uint32_t kGestureSensitivity = 1;

// Needs a live game state root, because the pointer is dereferenced without a check; the handlers
// below rely on this.
GameStateRoot& match() { return *getGameStateRoot(); }

// A runner the table does not list counts as progress 0, below kHomeRefusalProgress, so he cannot
// lift the refusal in sendSelectedTo.
float progressOf(const RunnerTable& table, const BaseballPlayerSim* runner)
{
    const RunnerRecord* line = table.find(runner);
    return line ? line->progress : 0.0f;
}

} // namespace

HumanBaserunning::~HumanBaserunning() = default;

void HumanBaserunning::initialise()
{
    Controller::initialise();
    Game::SimulationComponent& component = *getOwner();
    // The handles of these two subscriptions are kept because deactivate resumes them; the
    // runner-removed one needs no such handling and its handle is dropped.
    mPlayAfterPitchConnection = component.subscribe(&HumanBaserunning::onPlayAfterPitch, this);
    mHitPredictionConnection = component.subscribe(&HumanBaserunning::onHitPredictionAvailable, this);
    component.subscribe(&HumanBaserunning::onBaserunnerRemoved, this);
}

void HumanBaserunning::release() {}

void HumanBaserunning::activate()
{
    // Assigned directly rather than through select, so no RunnerSelected event goes out here.
    mSelectedRunner = nullptr;
    mCommandBase = BaseId::None;
    mSelectionStickActive = false;
    mLastSelectionStick = Vector2(0.0f, 0.0f);
    mSendDirection = 0;
    mSelectSendHeld = false;
    resetPointerHistory();
}

void HumanBaserunning::deactivate()
{
    if (mPlayAfterPitchConnection)
        mPlayAfterPitchConnection->resume();
    if (mHitPredictionConnection)
        mHitPredictionConnection->resume();
}

bool HumanBaserunning::bindInputs()
{
    Input::InputOwner* owner = findRoleOwner(UserRole::Baserunning);
    // Both the pitch and the hit event come through here, so the actions are bound only when the
    // role's owner differs from the one already bound; otherwise one press would run its handler
    // twice.
    if (owner && owner != getBoundOwner()) {
        static constexpr OwnerAction<HumanBaserunning> kActions[] = {
            {"CYCLE_RUNNER_SELECTION", Input::kInputPressed, &HumanBaserunning::onCycleSelection},
            {"SEND_RUNNER_TO_BASE_1", Input::kInputPressed, &HumanBaserunning::onSendToBase<BaseId::First>},
            {"SEND_RUNNER_TO_BASE_2", Input::kInputPressed, &HumanBaserunning::onSendToBase<BaseId::Second>},
            {"SEND_RUNNER_TO_BASE_3", Input::kInputPressed, &HumanBaserunning::onSendToBase<BaseId::Third>},
            {"SEND_RUNNER_TO_BASE_4", Input::kInputPressed, &HumanBaserunning::onSendToBase<BaseId::Home>},
            {"SELECT_SEND_RUNNER", Input::kInputPressed, &HumanBaserunning::onSelectSendPressed},
            {"SELECT_SEND_RUNNER", Input::kInputReleased, &HumanBaserunning::onSelectSendReleased},
            {"FREEZE_RUNNER", Input::kInputPressed, &HumanBaserunning::onFreeze},
            {"SEND_ALL_RUNNERS", Input::kInputHeld, &HumanBaserunning::onSendAll},
            {"HOLD_ALL_RUNNERS", Input::kInputHeld, &HumanBaserunning::onHoldAll},
        };
        bindOwnerActions<HumanBaserunning>(*owner, kActions, *this);
        bindOwnerAxes("UPDATE_RUNNER_SELECTION_X", "UPDATE_RUNNER_SELECTION_Y", Input::kInputValue,
                      &HumanBaserunning::onSelectionStick, *this);
        bindOwnerAxes("ANALOG_RUNNER_COMMAND_X", "ANALOG_RUNNER_COMMAND_Y", Input::kInputValue,
                      &HumanBaserunning::onCommandStick, *this);
        bindOwnerAxes("SELECT_SEND_RUNNER_X", "SELECT_SEND_RUNNER_Y", Input::kInputValue,
                      &HumanBaserunning::onSendPointer, *this);
    }
    return takeRole(UserRole::Baserunning, true);
}

void HumanBaserunning::onPlayAfterPitch(PlayAfterPitch)
{
    // bindInputs stands first in the condition so that it runs even when a runner is already
    // selected; an existing selection is then left alone.
    if (!bindInputs() || mSelectedRunner)
        return;
    if (BaseballPlayerSim* runner = match().getRunnerTable().advancingRunner())
        select(runner);
}

void HumanBaserunning::onHitPredictionAvailable(HitPredictionAvailable)
{
    if (bindInputs() && !mSelectedRunner)
        selectLeadRunner();
}

void HumanBaserunning::onBaserunnerRemoved(BaserunnerRemoved event)
{
    if (!mSelectedRunner || !mSelectedRunner->isNamedBy(event.runner))
        return;
    // Clearing first posts the deselection of the removed runner and leaves the selection empty if
    // the table has no lead runner to offer.
    select(nullptr);
    selectLeadRunner();
}

void HumanBaserunning::selectLeadRunner()
{
    if (BaseballPlayerSim* lead = match().getRunnerTable().leadRunner())
        select(lead);
}

void HumanBaserunning::select(BaseballPlayerSim* runner)
{
    if (runner == mSelectedRunner)
        return;
    // The old runner's event is posted before the new one's, so listeners never see two runners
    // selected at once. A null runner only deselects.
    if (mSelectedRunner)
        match().post(RunnerSelected(mSelectedRunner, false));
    if (runner)
        match().post(RunnerSelected(runner, true));
    mSelectedRunner = runner;
}

void HumanBaserunning::onSelectionStick(const Input::DeviceEvent2d* event)
{
    pointSelection(Vector2(event->mX, event->mY));
}

void HumanBaserunning::pointSelection(const Vector2& stick)
{
    const float push = length(stick);
    // A stick falling back to rest returns here, so the runner stays selected and the command
    // stick stays enabled. The last position is stored only when a movement counts, so slow drift
    // adds up: from (0.80, 0) a move to (0.85, 0) is ignored, but going on to (0.95, 0) is 0.15
    // away and acts.
    if (push < kStickPush || length(stick - mLastSelectionStick) <= kStickMove)
        return;
    mLastSelectionStick = stick;
    mSelectionStickActive = push > kStickPush;
    GameStateControls& controls = match().getControls();
    const RunnerTable& table = match().getRunnerTable();
    if (!mSelectionStickActive || table.getCount() == 0) {
        controls.mSelectionAngle = -1.0f;
        select(nullptr);
        return;
    }
    controls.mSelectionAngle = std::atan2(stick.getY(), stick.getX());
    // Positions are gathered in table order, so the index nearestByAngle returns is also the
    // runner's line in the table. The count was checked above, so the list has at least one entry.
    std::vector<Vector2> positions;
    for (uint32_t line = 0; line < table.getCount(); ++line)
        positions.push_back(table[line].position);
    select(table[nearestByAngle(positions, controls.mSelectionAngle)].player);
}

void HumanBaserunning::onCommandStick(const Input::DeviceEvent2d* event)
{
    if (!mSelectionStickActive || !mSelectedRunner) {
        mCommandBase = BaseId::None;
        return;
    }
    const Vector2 stick(event->mX, event->mY);
    const BaseId base = length(stick) <= kStickPush ? BaseId::None : baseFromDirection(event->mX, event->mY);
    // Only a change of base posts a command, so holding the stick towards one base sends the
    // runner once. Letting the stick return to the centre stores None, which allows the same base
    // to be commanded again.
    if (base != mCommandBase && isBase(base))
        match().post(SendRunnerToBase(mSelectedRunner, baseProgress(base)));
    mCommandBase = base;
}

void HumanBaserunning::onSendPointer(const Input::DeviceEvent2d* event)
{
    const Vector2 movement = smoothPointerDelta(event->mX, event->mY, getMatchMouseSensitivity(kGestureSensitivity));
    if (!mSelectSendHeld) {
        // Normalising gives the movement length 1, which clears the kStickPush threshold in
        // pointSelection whatever the pointer's speed was.
        if (length(movement) > 0.9f)
            pointSelection(normalize(movement));
        return;
    }
    const int32_t direction = pointerDirection(movement);
    // A movement without a direction keeps the last one, so the player can stop the pointer and
    // then release the button to send.
    if (direction != 0 && direction != mSendDirection) {
        mSendDirection = direction;
        match().post(OffenseBaseSelected(direction));
    }
}

void HumanBaserunning::onCycleSelection(const Input::DeviceEvent* event)
{
    const RunnerTable& table = match().getRunnerTable();
    if (!mSelectedRunner || table.getCount() <= 1)
        return;
    uint32_t line = table.indexOf(mSelectedRunner);
    // An index at or past the count means the selected runner is not in the table.
    if (line >= table.getCount())
        return;
    if (event->mValue > 0.0f && line + 1 < table.getCount())
        ++line;
    else if (event->mValue <= 0.0f && line > 0)
        --line;
    select(table[line].player);
}

template <BaseId Base>
void HumanBaserunning::onSendToBase(const Input::DeviceEvent*)
{
    sendSelectedTo(Base);
}

void HumanBaserunning::onSelectSendPressed(const Input::DeviceEvent*) { mSelectSendHeld = true; }

void HumanBaserunning::onSelectSendReleased(const Input::DeviceEvent*)
{
    // Directions count from 1, with 0 for none, while the BaseId values start one lower: direction
    // 3 becomes BaseId(2). The send must come before the reset below, which erases the direction.
    if (mSendDirection != 0)
        sendSelectedTo(BaseId(mSendDirection - 1));
    mSendDirection = 0;
    mSelectSendHeld = false;
    match().post(OffenseBaseSelected(0));
}

void HumanBaserunning::onFreeze(const Input::DeviceEvent*)
{
    // Progress 0 is the freeze command. It is held back while the command stick points at a base,
    // so the two do not contradict each other.
    if (mSelectedRunner && mCommandBase == BaseId::None)
        match().post(SendRunnerToBase(mSelectedRunner, 0));
}

void HumanBaserunning::onSendAll(const Input::DeviceEvent* event)
{
    GameStateControls& controls = match().getControls();
    // Both flags are set in one call, so the other button's current state is passed back
    // unchanged.
    controls.setAllRunnersButtons(event->mValue > 0.0f, controls.mHoldAllRunnersHeld);
}

void HumanBaserunning::onHoldAll(const Input::DeviceEvent* event)
{
    GameStateControls& controls = match().getControls();
    controls.setAllRunnersButtons(controls.mSendAllRunnersHeld, event->mValue > 0.0f);
}

void HumanBaserunning::sendSelectedTo(BaseId base)
{
    if (!mSelectedRunner || !isBase(base))
        return;
    GameStateRoot& root = match();
    if (base == BaseId::Home) {
        const GameStateBall& ball = root.getBall();
        const RunnerTable& table = root.getRunnerTable();
        const bool heldNearThePlate = ball.mBall && ball.mBall->getStateNumber() == Ball::kHeld &&
                                      ball.mThrowPlanned == 0 &&
                                      ballDistanceToBase(BaseId::Home) < kHomeRefusalDistance_m;
        // The refusal needs every condition at once. With the lead runner at progress 2.0 and the
        // selected one at 1.0, the command is dropped; with the lead runner at 3.0 it goes
        // through, even for the runner at 1.0.
        if (heldNearThePlate && table.allOnBase() &&
            progressOf(table, table.leadRunner()) < kHomeRefusalProgress &&
            progressOf(table, mSelectedRunner) < kHomeRefusalProgress)
            return;
    }
    root.post(SendRunnerToBase(mSelectedRunner, baseProgress(base)));
}

} // namespace Vornak::dov

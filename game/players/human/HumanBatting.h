#pragma once
// A human's batting: while the human's side bats, his input drives the current batter's batting
// state. A stick or the mouse aims the swing target, which an aim assist (strong at a low ego)
// pulls towards the pitch's crossing once the pitch is predicted; buttons or one analog axis make
// the contact swing, the power swing (load, then release) and the check swing; he bunts, steps out
// and in, sends and calls back the runners, and asks for the batting line-up screen. The input
// ends with the pitch's outcome.
#include <cstdint>

#include "base/Connection.h"
#include "game/input/DeviceEvent.h"
#include "game/match/Controller.h"
#include "game/players/human/HumanBattingRules.h"

namespace Vornak::dov {

class Batting;
class GameStateRoot;

class HumanBatting : public Controller {
public:
    PLINTH_REFLECTED_CLASS(HumanBatting);

    // The Controller's handlers, then its own.
    void initialise() override;
    // A fresh pitch: no assist yet, the swing axis armed both ways, an empty pointer ring.
    void activate() override;
    // The assist's step ends; PlayStarting keeps coming, because it is what switches it on.
    void deactivate() override;
    void release() override;

    // The assist's strength for the current pitch, 0..1.
    float aimAssist() const { return mAimAssist; }

private:
    void onPlayStarting(PlayStarting event);
    void onPitchPredictionAvailable(PitchPredictionAvailable event);
    // The pitch's outcome ends the human's batting input.
    template <typename E>
    void endInputOn(E event);
    void assistStep(float timeStep_s);
    // Binds the actions for the batting owner's local user; the ones the input map lacks are
    // reported and left out.
    void bindActions(Input::InputOwner& owner);

    void onTargetStick(const Input::DeviceEvent2d* event);
    void onTargetMouse(const Input::DeviceEvent2d* event);
    void onAnalogSwing(const Input::DeviceEvent* event);
    void onPowerSwingPressed(const Input::DeviceEvent* event);
    void onPowerSwingReleased(const Input::DeviceEvent* event);
    void onContactSwing(const Input::DeviceEvent* event);
    void onCheckSwing(const Input::DeviceEvent* event);
    void onBuntPressed(const Input::DeviceEvent* event);
    void onBuntReleased(const Input::DeviceEvent* event);
    // Base 0..2 the runner there goes; 3 all of them.
    template <uint32_t Base>
    void onInitiateSteal(const Input::DeviceEvent* event);
    void onCancelSteals(const Input::DeviceEvent* event);
    void onStepOut(const Input::DeviceEvent* event);
    void onStepIn(const Input::DeviceEvent* event);
    void onSubstitution(const Input::DeviceEvent* event);

    // The swing of that kind, named in the log when the batter takes it.
    void swing(Batting& state, uint32_t kind);
    void moveSwingTarget(const Vectormath::Scalar::Aos::Vector2& stick);
    // Writes the target and turns the batter's head to it.
    void setSwingTarget(const Vectormath::Scalar::Aos::Vector2& target);
    // The current batter's state; null when nobody bats.
    Batting* batter() const;
    BatterPhase phase() const;

    Event::ConnectionHandle mPlayStartingConnection;
    float mAimAssist = 0.0f;
    AnalogSwingArming mArming;
};

} // namespace Vornak::dov

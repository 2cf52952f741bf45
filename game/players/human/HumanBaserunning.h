#pragma once
// A human's runners: he selects one runner (the one on the move after the pitch, the lead runner
// after a hit, or with the selection stick, the pointer or the cycle button) and sends him to a
// base with the command stick, a base button or the pointer, or freezes him; two held buttons
// send or hold every runner at once. Each runner's baserunning state turns the events into his
// intentions; the screen shows the selected runner and the base pointed at from the same events.
#include <cstdint>

#include "base/Connection.h"
#include "engine/core/maths/Vectormath.h"
#include "game/input/DeviceEvent.h"
#include "game/match/Controller.h"
#include "game/match/field/BaseId.h"

namespace Vornak::dov {

class BaseballPlayerSim;

class HumanBaserunning : public Controller {
public:
    PLINTH_REFLECTED_CLASS(HumanBaserunning);

    ~HumanBaserunning() override;
    // The base's connections, then the pitch, hit and runner-removed events.
    void initialise() override;
    void release() override;
    void activate() override;
    // The pitch and hit connections stay live to switch the input on again.
    void deactivate() override;

    BaseballPlayerSim* selectedRunner() const { return mSelectedRunner; }

private:
    bool bindInputs();
    void onPlayAfterPitch(PlayAfterPitch event);
    void onHitPredictionAvailable(HitPredictionAvailable event);
    void onBaserunnerRemoved(BaserunnerRemoved event);

    void onSelectionStick(const Input::DeviceEvent2d* event);
    void onCommandStick(const Input::DeviceEvent2d* event);
    void onSendPointer(const Input::DeviceEvent2d* event);
    void onCycleSelection(const Input::DeviceEvent* event);
    template <BaseId Base>
    void onSendToBase(const Input::DeviceEvent* event);
    void onSelectSendPressed(const Input::DeviceEvent* event);
    void onSelectSendReleased(const Input::DeviceEvent* event);
    void onFreeze(const Input::DeviceEvent* event);
    void onSendAll(const Input::DeviceEvent* event);
    void onHoldAll(const Input::DeviceEvent* event);

    // RunnerSelected for the runner leaving the selection and the one taking it.
    void select(BaseballPlayerSim* runner);
    void selectLeadRunner();
    void pointSelection(const Vectormath::Scalar::Aos::Vector2& stick);
    void sendSelectedTo(BaseId base);

    Event::ConnectionHandle mPlayAfterPitchConnection;
    Event::ConnectionHandle mHitPredictionConnection;
    BaseballPlayerSim* mSelectedRunner = nullptr;
    BaseId mCommandBase = BaseId::None;
    bool mSelectionStickActive = false;
    Vectormath::Scalar::Aos::Vector2 mLastSelectionStick{0.0f, 0.0f};
    int32_t mSendDirection = 0;
    bool mSelectSendHeld = false;
};

} // namespace Vornak::dov

#pragma once
// A human's pitching: while the human owns the pitching role, he moves the pitch target over the
// strike zone, chooses the pitch type with a direction (a stick, eight keys, a cycle) and asks for
// a basic or a power pitch, which the pitcher on the mound then delivers. Against the computer's
// batter the delivery carries the aim game: a cursor starts off the target and drifts past it,
// the human steers it (with an assist that fades as his ego grows) while time runs slower for a
// low ego, and where it stops, against the preview point, is how far the pitch misses. The
// preview point is where the pitch would cross with the aim game's partial break compensation;
// before the aim game the cursor rests on it. Between two humans there is no aim game.
#include <cstdint>

#include "base/Connection.h"
#include "engine/core/maths/Vectormath.h"
#include "game/input/DeviceEvent.h"
#include "game/match/Controller.h"
#include "game/players/human/HumanPitchingRules.h"

namespace Vornak::dov {

class GameStateRoot;

class HumanPitching : public Controller {
public:
    PLINTH_REFLECTED_CLASS(HumanPitching);

    // The Controller's handlers, then PlayStarting and BallPitched.
    void initialise() override;
    // An empty pointer ring.
    void activate() override;
    // The per-frame steps end; PlayStarting keeps coming, because it is what switches it on.
    void deactivate() override;
    void release() override;

    enum class PitchKind { Basic, Power };

    bool isPowerPitch() const { return mPowerPitch; }
    float aimAssist() const { return mAimAssist; }
    const Vectormath::Scalar::Aos::Vector2& cursorDrift() const { return mCursorDrift; }

private:
    void onPlayStarting(PlayStarting event);
    // The ball is away: the human's input is off until the next play.
    void onBallPitched(BallPitched event);
    // Binds the actions for the pitching owner's local user; the ones the input map lacks are
    // reported and left out.
    void bindActions(Input::InputOwner& owner);

    void onTargetStick(const Input::DeviceEvent2d* event);
    void onTargetMouse(const Input::DeviceEvent2d* event);
    void onPitchTypeStick(const Input::DeviceEvent2d* event);
    void onCyclePitchType(const Input::DeviceEvent* event);
    void onSelectNoPitchType(const Input::DeviceEvent* event);
    // Sector 0 (east) to 7 (south-east).
    template <uint32_t Sector>
    void onSelectPitchType(const Input::DeviceEvent* event);
    template <PitchKind Kind>
    void onRequestPitch(const Input::DeviceEvent* event);
    void onPowerPitchReleased(const Input::DeviceEvent* event);
    void onSubstitution(const Input::DeviceEvent* event);

    void requestPitch(PitchKind kind);
    void moveTarget(const Vectormath::Scalar::Aos::Vector2& stick);
    // The type may change only before the delivery, or during one without the aim game.
    bool mayChangePitchType() const;
    void setPitchDirection(const Vectormath::Scalar::Aos::Vector2& direction);
    void updatePreview(float timeStep_s);
    void updateAimCursor(float timeStep_s);
    void completeAimGame();
    // The aim game's parts as the controls hold them, and back.
    AimGameState aimGame() const;
    void storeAimGame(const AimGameState& game);

    Event::ConnectionHandle mPlayStartingConnection;
    bool mPowerPitch = false;
    Vectormath::Scalar::Aos::Vector2 mCursorDrift{0.0f, 0.0f};
    float mAimAssist = 1.0f;
};

// A human pitches against the computer's batter: the pitch carries the aim game.
bool isAimGamePitch(const GameStateRoot& root);

} // namespace Vornak::dov

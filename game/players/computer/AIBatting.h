#pragma once
// The computer's batting side: for every pitch it decides to take, swing or bunt, where to aim and
// when to swing, with errors that grow with how hard the pitch is to read; it starts a power load
// as the pitch starts and counts down to the swing; at a play's start it calls the steals and the
// squeeze. It acts only through the current batter's batting state and the match's records.
#include <cstdint>
#include <vector>

#include "base/Connection.h"
#include "engine/core/maths/Vectormath.h"
#include "game/match/Controller.h"
#include "game/players/computer/AIBattingDecisions.h"

namespace Vornak::dov {

class Batting;

class AIBatting : public Controller {
public:
    PLINTH_REFLECTED_CLASS(AIBatting);

    // The Controller's handlers, then its own; the pitch memory is filled from the random state.
    void initialise() override;
    // PlayStarting keeps coming while the controller is switched off.
    void deactivate() override;
    void release() override;

    AIDecision decision() const { return mDecision; }
    const Vectormath::Scalar::Aos::Vector2& aim() const { return mAim; }
    float swingDelay() const { return mSwingDelay_s; }
    float readDifficulty() const { return mReadDifficulty; }
    const PitchMemory& pitchMemory() const { return mPitchMemory; }
    // The per-frame countdown to carrying out the decision is running.
    bool isCountingDown() const { return mCountingDown; }

private:
    void onPlayStarting(PlayStarting event);
    void onPitchStarted(PitchStarted event);
    void onPitchPredictionAvailable(PitchPredictionAvailable event);
    void onOverrideBattingAI(OverrideBattingAI event);
    void onAISubstitution(AISubstitution event);
    void decideOffence(float elapsed_s);
    void startLoad(float elapsed_s);
    void countDown(float timeStep_s);
    // The current batter's state; null when no batter is in the box.
    Batting* batter() const;

    Event::ConnectionHandle mPlayStartingConnection;
    struct ForcedPitch {
        AIDecision mDecision;
        float mSwingDelay_s;
        Vectormath::Scalar::Aos::Vector2 mAimOffset;
    };
    std::vector<ForcedPitch> mForced;
    float mReadDifficulty = 1.0f;
    Vectormath::Scalar::Aos::Vector2 mAim{0.0f, 0.0f};
    AIDecision mDecision = AIDecision::Take;
    float mSwingDelay_s = 0.0f;
    float mCountdown_s = 0.0f;
    bool mCountingDown = false;
    PitchMemory mPitchMemory{};
};

} // namespace Vornak::dov

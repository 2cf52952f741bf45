#pragma once
// A crow of the stadium: it flies one of its five authored paths, coasts to its perch, sits a while
// and flies again, cawing now and then. The entity's "CrowIndex" numbers the crow's paths
// ("Crow<index>_Fly<1..5>"), and its "NodeAnimatable" names the published animatable component that
// moves the crow along them; the entity's own animatable component plays the body's clips. Its
// random numbers come from a counter of its own, so the crows never change the match's draws.
#include <cstdint>

#include "base/GlobalRandomState.h"
#include "engine/audio/PAudioEvent.h"
#include "game/SimulationLogic.h"

namespace Plinth::PAnimation {
class PAnimatableComponent;
}

namespace Vornak::dov {

class StadiumCrow : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(StadiumCrow);

    enum class Phase : int32_t { Coast, Sit, Fly };

    static constexpr int32_t kCawSound = 132;
    static constexpr int32_t kPathCount = 5;
    // A caw comes within this many seconds of the last.
    static constexpr float kLongestCawInterval_s = 16.0f;
    // The path a crow flies: its index and the path's number 1 to 5.
    static constexpr const char* kPathNameFormat = "Crow%02d_Fly%02d";

    // Reads the entity's members and draws the first caw interval; without a path animatable the
    // crow is reported once and stays still and silent, else its update runs every frame.
    void initialise() override;
    // Stops the caw and the update.
    void release() override;

    // The phase's clock and the caw's: a caw when its interval has passed, the next phase when
    // this one's time is up. The first update starts a flight.
    void update(float dt);

    Phase getPhase() const { return mPhase; }
    int32_t getPathVariant() const { return mPathVariant; }
    float getPhaseDuration() const { return mPhaseDuration_s; }
    float getCawInterval() const { return mCawInterval_s; }
    bool isFlying() const { return mPathAnimatable != nullptr; }

private:
    float drawFraction() { return randomFloat01(mRandom); }
    void advancePhase();
    void playBodyClip(const char* clip);
    void caw();

    float mPhaseTime_s = 0.0f;
    float mCawTime_s = 0.0f;
    float mPhaseDuration_s = 0.0f;
    float mCawInterval_s = 0.0f;
    Phase mPhase = Phase::Fly;
    int32_t mPathVariant = 0;
    int32_t mCrowIndex = 0;
    Plinth::PAnimation::PAnimatableComponent* mSkeletalAnimation = nullptr;
    Plinth::PAnimation::PAnimatableComponent* mPathAnimatable = nullptr;
    Plinth::PAudio::PAudioEvent mCaw;
    RandomState mRandom;
};

} // namespace Vornak::dov

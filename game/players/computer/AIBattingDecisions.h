#pragma once
// The computer batter's judgement, apart from the controller that times it: how hard a pitch is to
// read against the pitches he remembers, whether he offers at it, when he starts the swing and
// where he aims, whether he bunts, what the presentation may show of his read, and the steals and
// squeeze he calls at a play's start. Draws come from the state given, in the order stated.
#include <array>
#include <cstdint>

#include "base/GlobalRandomState.h"
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

enum class AIDecision : int32_t { Take = 0, Swing = 1, Bunt = 2 };

// A pitch as the batter remembers it: where it crossed and the direction it was thrown with.
struct RememberedPitch {
    Vectormath::Scalar::Aos::Vector2 mLocation{0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector2 mDirection{0.0f, 0.0f};
};
constexpr uint32_t kPitchMemorySize = 4;
using PitchMemory = std::array<RememberedPitch, kPitchMemorySize>;

// Each entry's location, then its direction, from the unit disc.
void fillPitchMemory(PitchMemory& memory, RandomState& random);

struct PitchNovelty {
    // G: how far from remembered locations; H: how unlike remembered pitch directions.
    float mLocation = 0.0f;
    float mType = 0.0f;
    float unpredictability() const { return 0.6f * mType + 0.4f * mLocation; }
};
// Compared with two different remembered pitches: the first drawn of four, the second one of the
// other three.
PitchNovelty comparePitch(const RememberedPitch& pitch, const PitchMemory& memory, RandomState& random);

struct ReadInputs {
    PitchNovelty mNovelty;
    float mPitcherVelocity = 0.0f;
    float mPitcherJunk = 0.0f;
    float mBatterContact = 0.0f;
    Vectormath::Scalar::Aos::Vector2 mCrossing{0.0f, 0.0f};
    // The pitch's aim accuracy; negative when none was measured.
    float mAimAccuracy = -1.0f;
    // The egoFactor of a human pitcher, negative for the computer.
    float mHumanPitcherEgo = -1.0f;
};
float readDifficulty(const ReadInputs& inputs);

// How far outside the zone a pitch may be and still be offered at, by the count.
float swingReach(uint32_t balls, uint32_t strikes);
// The chance of offering at a pitch crossing at (px, py).
float swingProbability(float px, float py, uint32_t balls, uint32_t strikes);

// One draw: the swing start's error from the moment of a perfect swing `perfectStart_s`; an error
// that takes the start outside the pitcher's plausible window is mirrored. Returns the delay and
// leaves the error in `error_s`.
float swingDelay(float perfectStart_s, float difficulty, float pitcherVelocity, RandomState& random, float& error_s);
// Two draws: the aim at the crossing point with an error of each axis, kept within the reach.
Vectormath::Scalar::Aos::Vector2 swingAim(const Vectormath::Scalar::Aos::Vector2& crossing, float difficulty,
                                          RandomState& random);

struct BuntSituation {
    bool mSqueezeOn = false;
    uint32_t mOuts = 0;
    uint32_t mStrikes = 0;
    int32_t mRunDifference = 0;
    bool mRunnerOnFirst = false;
    float mBatterSpeed = 0.0f;
    float mBatterPower = 0.0f;
};
// A squeeze with fewer than two out bunts without a draw; otherwise six draws weigh it.
bool decideBunt(const BuntSituation& situation, RandomState& random);

struct AnticipationInputs {
    PitchNovelty mNovelty;
    AIDecision mDecision = AIDecision::Take;
    float mTimingError_s = 0.0f;
    // How far the aim lies from the crossing point, and the crossing.
    float mAimMiss = 0.0f;
    Vectormath::Scalar::Aos::Vector2 mCrossing{0.0f, 0.0f};
};
// 1 fooled, 2 read the location, 3 read the type; -1 when nothing is to be written.
int32_t anticipationOf(const AnticipationInputs& inputs);

struct OffenceSituation {
    // Bases first, second, third: a runner there and his speed.
    std::array<bool, 3> mOccupied{};
    std::array<float, 3> mRunnerSpeed{};
    uint32_t mBalls = 0;
    uint32_t mStrikes = 0;
    uint32_t mOuts = 0;
    int32_t mRunDifference = 0;
    uint32_t mInning = 1;
    uint32_t mScheduledInnings = 9;
    float mBatterPower = 0.0f;
    float mBatterContact = 0.0f;
};
// The runners sent on the pitch, by base: a full count with two out sends the forced runners
// without a draw; then the squeeze, the steal of third and the steal of second draw in turn.
std::array<bool, 3> decideOffence(const OffenceSituation& situation, RandomState& random);

} // namespace Vornak::dov

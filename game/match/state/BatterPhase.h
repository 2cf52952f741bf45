#pragma once
// Where the batter at the plate is in his at-bat: written by the batting state, read by the
// controllers that decide what their input may do now and by the presentation.
#include <cstdint>

namespace Vornak::dov {

enum class BatterPhase : int32_t {
    Ready = 0,
    SteppedOut = 1,
    SteppingIn = 2,
    Loading = 3,
    Swung = 4,
    Taking = 5,
    CheckedSwing = 6,
    Dodged = 7,
    HitByPitch = 8,
    ContactEvaluated = 9,
    BuntSquared = 10,
    BuntPulledBack = 11,
    BuntCommitted = 12,
    BuntContact = 13,
    BuntMissed = 14,
    AtBatOver = 15,
};

// What the display shows of a swing's timing; on time is not shown.
enum class TimingCategory : int32_t { OnTime = 0, VeryEarly = 1, Early = 2, Late = 3, VeryLate = 4 };

} // namespace Vornak::dov

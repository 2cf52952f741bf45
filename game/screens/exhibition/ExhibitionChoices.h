#pragma once
// What the players chose for their last exhibition: innings, power-ups level and venue. The choices
// hold for the rest of the run and are never saved; a new run starts from five innings, "medium"
// and no venue, which the set-up screen turns into the first stadium.
#include <cstdint>

namespace Vornak::dov {

struct ExhibitionChoices {
    static constexpr uint32_t kFewestInnings = 1;
    static constexpr uint32_t kMostInnings = 9;
    static constexpr uint32_t kHighestPowerUps = 3;
    static constexpr int32_t kDecreaseSound = 7;
    static constexpr int32_t kIncreaseSound = 8;

    // Names of the power-ups levels 0 to 3.
    static const char* powerUpsName(uint32_t level);
    // Power-ups as the line-ups take them: a quarter a level, 0 to 0.75.
    float powerUpsShare() const { return float(mPowerUps) * 0.25f; }

    uint32_t mInnings = 5;
    uint32_t mPowerUps = 2;
    int32_t mVenueID = 0;
};

ExhibitionChoices& getExhibitionChoices();

// One step of a value within its limits, right (+1) or left (-1): the step's sound when it moved;
// nothing at a limit.
void stepWithinLimits(uint32_t& value, uint32_t lowest, uint32_t highest, int32_t step);

} // namespace Vornak::dov

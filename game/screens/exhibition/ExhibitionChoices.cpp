/*
 * Keeps one set of exhibition choices for the whole program and steps a number within its limits.
 */
#include "game/screens/exhibition/ExhibitionChoices.h"

#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

const char* ExhibitionChoices::powerUpsName(uint32_t level)
{
    static constexpr const char* kNames[kHighestPowerUps + 1] = {"none", "low", "medium", "high"};
    return level <= kHighestPowerUps ? kNames[level] : "";
}

ExhibitionChoices& getExhibitionChoices()
{
    // Made at the first call and shared by reference, so a change by one caller is seen by all.
    static ExhibitionChoices choices;
    return choices;
}

void stepWithinLimits(uint32_t& value, uint32_t lowest, uint32_t highest, int32_t step)
{
    // Only the sign of step counts.
    if (step < 0 && value > lowest) {
        playInterfaceSound(ExhibitionChoices::kDecreaseSound);
        --value;
    } else if (step > 0 && value < highest) {
        playInterfaceSound(ExhibitionChoices::kIncreaseSound);
        ++value;
    }
}

} // namespace Vornak::dov

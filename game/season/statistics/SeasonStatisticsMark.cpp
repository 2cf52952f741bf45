#include "game/season/statistics/SeasonStatisticsMark.h"

namespace Vornak::dov {

namespace {

// Set at start: the screen's first show reads them.
bool sChanged = true;

} // namespace

void markSeasonStatisticsChanged() { sChanged = true; }

bool takeSeasonStatisticsChanged()
{
    const bool changed = sChanged;
    sChanged = false;
    return changed;
}

} // namespace Vornak::dov

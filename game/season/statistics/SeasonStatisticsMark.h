#pragma once
// Whether the season's statistics were written since the statistics screen last read them: every
// store of season games marks them, and the screen reads them again when it is shown after a mark.
namespace Vornak::dov {

void markSeasonStatisticsChanged();
// The mark, cleared: true once after each store.
bool takeSeasonStatisticsChanged();

} // namespace Vornak::dov

#pragma once
// One simulation step of the season hub, from proceed to the save: the progress logic plays the
// games; once its whole step is answered (never on the answer of one game among several) the
// results logic stores them as one batch, and once those writes are answered the menu saves. The
// presentation follows the save. Also the waiting label both simulation pages show meanwhile.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/Connection.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/SimulatedSeasonGame.h"
#include "game/season/statistics/SeasonStatistics.h"

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class SeasonProgressMenu;

class SeasonSimulationRun {
public:
    static constexpr const char* kResultsEntityName = "SeasonResultsLogic";

    // In the playoffs a game of a series the step's own games decide is passed over, and the rest
    // of each decided series is deleted with the store.
    void start(SeasonProgressMenu& menu, std::span<const SeasonGameRecord* const> games, bool playoffs);
    // The games played, in list order; empty until the step is answered.
    std::span<const std::unique_ptr<SimulatedSeasonGame>> getJobs() const;

private:
    void onPlayed(bool);
    void onStored(bool);

    SeasonProgressMenu* mMenu = nullptr;
    bool mPlayoffs = false;
    bool mPlayedAll = false;
    // Loaded at most once per team for the whole step.
    std::optional<TeamStatisticsCache> mTeamData;
    Event::ConnectionHandle mPlayed;
    Event::ConnectionHandle mStored;
};

inline constexpr float kWaitingTick_s = 0.5f;
// One tick of the waiting label given the ticks before it: false, the label hidden, once more than
// three have passed and the step is saved; else the next of its three texts, counted.
bool tickWaitingText(Gui::Window* label, uint32_t& ticks, bool saved);

} // namespace Vornak::dov

#pragma once
// One leader box of the league leaders pages: the landed leader grid's category and rows shown in
// a four-column list (rank, team logo, name, value), the rows of the highlighted team in gold; a
// box without a qualified player shows its "NoQualifiers" window. Also the pages' title rule.
#include <cstdint>
#include <string>

#include "game/season/statistics/LeagueLeaders.h"

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class LeaderBox {
public:
    // The list "<grid>", its "<grid>/Heading" (the category's title) and "<grid>/NoQualifiers".
    void initialise(Gui::Layout& layout, const char* gridWindow);
    // The answer kept by the grid, then the list filled again.
    void onLeadersLoaded(const Game::DbQueryResult& answer, int32_t highlightedTeam);

    LeaderGrid mGrid;
    Gui::Window* mList = nullptr;
    Gui::Window* mHeading = nullptr;
    Gui::Window* mNoQualifiers = nullptr;
};

// The category's value as its box shows it: "%d", the average's text or "%.2f"; empty for null.
std::string leaderValueText(LeaderFormat format, const Game::DbValue& value);

// The title of the leaders pages and the context toggle's label, which names the other context.
struct LeadersTitle {
    const char* mTitle;
    const char* mToggleLabel;
};
LeadersTitle leadersTitle(uint32_t context);

} // namespace Vornak::dov

#pragma once
// The team's staff news for a ticker: rebuilt from the managed team's staff and the experience
// record each time the team's staff is ready, and the hire button made to hop while contracts are
// free. The ticker scrolls one text a source, so the lines go out as one text, spaced apart.
#include <string>
#include <vector>

#include "base/Connection.h"
#include "engine/core/containers/PString.h"
#include "game/menus/widgets/TickerControl.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/shared/ExperienceButtonHop.h"

namespace Vornak::Game {
class DbComponent;
}

namespace Vornak::dov {

class ButtonControl;

class StaffNotifications : public TickerControl::DataSource {
public:
    static constexpr const char* kLineGap = "          ";

    // Reports on the team's staff, replacing the team watched before; the news comes once the
    // team's staff is ready. The button (or none) hops while contracts are free.
    void watch(CustomizeTeamInfoRef team, Game::DbComponent& database, ButtonControl* hopButton);
    void onStaffReady(CustomizeTeamInfo* team);
    // The news from the staff at that level and seed.
    void rebuild(const StaffSystem& staff, uint32_t level, uint32_t seed);

    const Plinth::PString& getTickerText() override { return mTickerText; }
    const std::vector<std::string>& getTexts() const { return mTexts; }
    bool isHopping() const { return mHop.isHopping(); }

private:
    CustomizeTeamInfoRef mTeam;
    std::vector<std::string> mTexts;
    Plinth::PString mTickerText;
    ButtonControl* mHopButton = nullptr;
    ButtonHop mHop;
    Event::ConnectionHandle mReady;
};

} // namespace Vornak::dov

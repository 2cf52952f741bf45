/*
 * Turns a team's staff news into ticker text and a hopping button. watch requests the staff,
 * onStaffReady receives it, and rebuild writes the texts.
 */
#include "game/screens/shared/StaffNotifications.h"

#include "game/menus/widgets/ButtonControl.h"
#include "game/season/advancement/StaffTexts.h"

namespace Vornak::dov {

void StaffNotifications::watch(CustomizeTeamInfoRef team, Game::DbComponent& database, ButtonControl* hopButton)
{
    // The earlier request's handle is dropped before its team is replaced.
    mReady = {};
    mTeam = std::move(team);
    mHopButton = hopButton;
    if (mTeam)
        mReady = mTeam->requestStaff(database, &StaffNotifications::onStaffReady, this);
}

void StaffNotifications::onStaffReady(CustomizeTeamInfo* team)
{
    rebuild(team->mStaff.getStaff(), CustomizeTeamInfo::experienceLevel(), CustomizeTeamInfo::experienceSeed());
}

void StaffNotifications::rebuild(const StaffSystem& staff, uint32_t level, uint32_t seed)
{
    const StaffNews news = staffNews(staff, level, seed);
    mTexts = news.mLines;
    std::string joined;
    // The gap goes between lines, not before the first; no news gives an empty ticker.
    for (const std::string& line : mTexts)
        joined += (joined.empty() ? "" : kLineGap) + line;
    mTickerText.set(joined.c_str());
    // News that doesn't concern the hop leaves its present state alone.
    if (news.mTouchesHop)
        mHop.set(mHopButton ? mHopButton->mWindow : nullptr, news.mContractsAvailable > 0);
}

} // namespace Vornak::dov

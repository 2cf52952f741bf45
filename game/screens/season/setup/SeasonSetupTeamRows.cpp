// The teams pages' rows: their order, their configuration spinners, and the transaction that
// writes the running season's choices.
#include <algorithm>
#include <cstdio>

#include "engine/core/containers/PString.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/screens/season/setup/SeasonSetupMenu.h"
#include "game/screens/shared/SeasonTeamLogo.h"

namespace Vornak::dov {

namespace {

// Works a team's row on the teams pages, with two helpers for moving the cursor and saving. A row
// is bound to its windows by buildTeamRow and filled by setConfigurations; step() and choose()
// then move mChoice.mSelected, and show() redraws the logo, name and count from it. IDs, names and
// owners are parallel lists, so one index serves the three. setSelected() changes only the row's
// look, never its choice.
constexpr int32_t kPreviousSound = 7;
constexpr int32_t kNextSound = 8;
// The self-join lists the configurations of the team that owns the chosen one, so the season's
// present entry for that team is found without knowing its ID. The chosen ID is therefore needed
// twice, first and last, with the season's ID between them.
constexpr const char* kConfigurationUpdate =
    "UPDATE season_team_configuration_joins SET teamConfigurationID = %u WHERE seasonID = %u AND "
    "teamConfigurationID IN (  SELECT c2.[ID]  FROM team_configurations c1  JOIN team_configurations c2 ON "
    "c1.[teamID] = c2.[teamID]  WHERE c1.[ID] = %u);";

} // namespace

uint32_t nextTeamRow(uint32_t row, NavigationDirection direction)
{
    constexpr uint32_t size = SeasonSetupMenu::kDivisionSize;
    // Integer division finds the first row of the division. With divisions of 4, row 5 gives 4;
    // Down then gives 4 + (1 + 1) % 4 = 6, and Up from row 4 gives 4 + (0 + 3) % 4 = 7, so the
    // cursor wraps inside its division.
    const uint32_t first = row / size * size;
    switch (direction) {
    case NavigationDirection::Down:
        return first + (row - first + 1) % size;
    case NavigationDirection::Up:
        return first + (row - first + size - 1) % size;
    case NavigationDirection::Left:
    case NavigationDirection::Right:
        // Moves by a whole division and keeps the place within it. Left and Right take the same
        // step, wrapping at the end of the list.
        return (row + size) % SeasonSetupMenu::kTeamCount;
    default:
        return row;
    }
}

std::string seasonConfigurationsScript(int32_t seasonID, std::span<const int32_t> configurationIDs)
{
    // One transaction holds the updates, so the league's choices are committed together.
    std::string script = " BEGIN TRANSACTION;";
    for (const int32_t configurationID : configurationIDs) {
        char update[400];
        std::snprintf(update, sizeof update, kConfigurationUpdate, unsigned(configurationID), unsigned(seasonID),
                      unsigned(configurationID));
        script += update;
    }
    script += " COMMIT TRANSACTION;";
    return script;
}

void SeasonSetupMenu::TeamSpinner::buildTeamRow(Gui::Layout& layout, uint32_t rowNumber,
                                                Event::ConnectionManager& connections)
{
    // Row numbers count from 1 here, as in the window names, so the last row of the first division
    // equals kDivisionSize and still belongs to group 0.
    const char* group = kDivisionGroups[rowNumber > kDivisionSize ? 1 : 0];
    mRow = layout.getWindowFormatted("SeasonSetupTeamsMenu/%s/Team%u", group, rowNumber);
    if (mRow) {
        CEGUI::URect area;
        mRow->getArea(area);
        // The layout's relative size is kept as the full size. setSelected() scales from it, so
        // repeated selection does not shrink the row further.
        mRowWidth = area.getWidth().d_scale;
        mRowHeight = area.getHeight().d_scale;
    }
    mLogo = layout.getWindowFormatted("SeasonSetupTeamsMenu/%s/Team%u/LogoContainer/Logo", group, rowNumber);
    mCount = layout.getWindowFormatted("SeasonSetupTeamsMenu/%s/Team%u/Spinner/XofY", group, rowNumber);
    char spinner[96];
    std::snprintf(spinner, sizeof spinner, "SeasonSetupTeamsMenu/%s/Team%u/Spinner", group, rowNumber);
    mSpinner.initialise(layout, spinner, connections, &TeamSpinner::onLeftArrow, &TeamSpinner::onRightArrow, this);
}

void SeasonSetupMenu::TeamSpinner::setConfigurations(int32_t teamID,
                                                     const std::vector<TeamConfigurationListing::Configuration>& list)
{
    // Starts again at the first configuration, so an earlier choice is lost when a list is set;
    // choose() can bring it back by its ID.
    mChoice = {teamID, {}, 0};
    mNames.clear();
    mOwners.clear();
    for (const TeamConfigurationListing::Configuration& configuration : list) {
        mChoice.mConfigurationIDs.push_back(configuration.mID);
        mNames.push_back(configuration.mName);
        mOwners.push_back(configuration.mUserIndex);
    }
    show();
}

bool SeasonSetupMenu::TeamSpinner::step(int32_t direction)
{
    const size_t count = configurationCount();
    if (count < 2)
        return false;
    // Going left adds count - 1 instead of subtracting 1, which keeps the unsigned sum from
    // dropping below zero. With 3 configurations, left from 0 gives (0 + 3 + 2) % 3 = 2, and right
    // from 2 gives (2 + 3 + 1) % 3 = 0.
    mChoice.mSelected = (mChoice.mSelected + count + (direction < 0 ? count - 1 : 1)) % count;
    show();
    Gui::Window* pressed = direction < 0 ? mSpinner.mLeftArrowWindow : mSpinner.mRightArrowWindow;
    Gui::Window* other = direction < 0 ? mSpinner.mRightArrowWindow : mSpinner.mLeftArrowWindow;
    if (Gui::Animation* animation = direction < 0 ? mSpinner.mLeftAnimation : mSpinner.mRightAnimation)
        animation->startFromBase(true);
    if (pressed)
        pressed->setProperty("ImageColours", kPressedArrowColour);
    if (other)
        other->setProperty("ImageColours", kArrowColour);
    playInterfaceSound(direction < 0 ? kPreviousSound : kNextSound);
    return true;
}

void SeasonSetupMenu::TeamSpinner::choose(int32_t configurationID)
{
    const std::vector<int32_t>& listed = mChoice.mConfigurationIDs;
    const auto found = std::find(listed.begin(), listed.end(), configurationID);
    if (found == listed.end())
        return;
    mChoice.mSelected = size_t(found - listed.begin());
    show();
}

void SeasonSetupMenu::TeamSpinner::releaseArrows()
{
    for (Gui::Window* arrow : {mSpinner.mLeftArrowWindow, mSpinner.mRightArrowWindow})
        if (arrow)
            arrow->setProperty("ImageColours", kArrowColour);
}

void SeasonSetupMenu::TeamSpinner::setSelected(bool selected, int32_t highlightedTeamID)
{
    for (Gui::Window* arrow : {mSpinner.mLeftArrowWindow, mSpinner.mRightArrowWindow}) {
        if (!arrow)
            continue;
        arrow->setVisibility(selected);
        // A row may lose the selection while an arrow is still in its pressed colour, so the
        // colour is reset here as well.
        if (!selected)
            arrow->setProperty("ImageColours", kArrowColour);
    }
    if (Gui::Window* text = mSpinner.mWindow) {
        text->setProperty("Font", selected ? kSelectedFont : kPlainFont);
        // The user's team keeps its colour whether selected or not; the font and size still show
        // the selection.
        text->setProperty("TextColours", getTeamID() == highlightedTeamID ? kUserTeamColour
                                         : selected                       ? kSelectedColour
                                                                          : kPlainColour);
    }
    if (mRow) {
        const float scale = selected ? 1.0f : kPlainScale;
        mRow->setSize(CEGUI::USize(CEGUI::UDim(mRowWidth * scale, 0.0f), CEGUI::UDim(mRowHeight * scale, 0.0f)));
    }
    if (mCount)
        mCount->setVisibility(selected);
}

void SeasonSetupMenu::TeamSpinner::show()
{
    if (mLogo)
        showTeamLogo(mLogo, getTeamID());
    const size_t count = configurationCount();
    setPlainText(mSpinner.mWindow, count ? mNames[mChoice.mSelected] : std::string());
    if (mCount) {
        char label[32];
        // The index counts from 0 and the label from 1, so index 2 among 5 reads "3 of 5". An
        // empty row reads "0 of 0".
        std::snprintf(label, sizeof label, "%u of %u", unsigned(count ? mChoice.mSelected + 1 : 0), unsigned(count));
        mCount->setText(label);
    }
}

int32_t SeasonSetupMenu::TeamSpinner::chosenID() const
{
    // An empty row gives 0, which callers must take as no choice, since mSelected points at
    // nothing then.
    return configurationCount() ? mChoice.mConfigurationIDs[mChoice.mSelected] : 0;
}

} // namespace Vornak::dov

#pragma once
// The my-team screen as its tests drive it: its two layouts (the cards in the game's own looks, the
// list on the menus' test list) on its entity over a copy of the template, pad 0 pressing its
// buttons, and the team made by the test.
#include <gtest/gtest.h>

#include <CEGUI/ImageManager.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/advancement/TeamAdvancementMyTeamMenu.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/testsupport/ScreenOnTemplateSave.h"

namespace Vornak::dov::Testing {

// The cards layout holds eighteen cards, the first twelve shown.
inline constexpr uint32_t kMyTeamLayoutCards = 18;

inline std::string myTeamPanel(const char* name)
{
    return std::string("<Window type=\"MenuTests/Panel\" name=\"") + name + "\"/>";
}

// The player bar in the game's own look, which the screen blanks.
inline std::string myTeamTopBar()
{
    loadGameLooks({"Harvo/PlayerBar"});
    return window("TOP_BAR", window("PlayerXPControl") + "<Window type=\"Harvo/PlayerBar\" name=\"PlayerBar\"/>" +
                                 myTeamPanel("TeamLogo") + window("TeamConfigurationName"));
}

inline std::string myTeamLowerBox(std::initializer_list<const char*> buttons)
{
    std::string inside;
    for (const char* button : buttons)
        inside += std::string("<Window type=\"MenuTests/Button\" name=\"") + button + "\"/>";
    return window("LowerBox_Container", inside);
}

// The cards in the game's own looks, which hold every property the screen writes.
inline std::string myTeamCardsLayout()
{
    loadMenuTestsScheme();
    loadGameLooks({"Harvo/PlayerCardFront", "Harvo/PlayerCardBack"});
    std::vector<std::string> images = {"TeamLogosMicro/1"};
    for (int background = 1; background <= 8; ++background)
        images.push_back("TradingCardBackgrounds/BG_0" + std::to_string(background));
    for (const std::string& image : images)
        if (!CEGUI::ImageManager::getSingleton().isDefined(image.c_str()))
            CEGUI::ImageManager::getSingleton().create("BasicImage", image.c_str());
    std::string cards;
    for (uint32_t card = 1; card <= kMyTeamLayoutCards; ++card)
        cards += window("PlayerCard" + std::to_string(card),
                        "<Window type=\"Harvo/PlayerCardFront\" name=\"Front\"/>"
                        "<Window type=\"Harvo/PlayerCardBack\" name=\"Back\"><Property name=\"Visible\" "
                        "value=\"false\"/></Window>",
                        card <= TeamAdvancementMyTeamMenu::BrowseTeamStateCards::kLayoutCards);
    const std::string clipper =
        window("GridClipper", window("Grid", cards) + window("SelectionBox") + window("ArrowUp") + window("ArrowDown"));
    return layoutFile(window(
        "TeamAdvancementMyTeam",
        window("Background", myTeamTopBar() + clipper +
                                 myTeamLowerBox({"ButtonStats", "ButtonBack", "ButtonAppearance", "ButtonStaff",
                                           "ButtonGrid", "ButtonFlip"}))));
}

inline std::string myTeamGridLayout()
{
    loadMenuTestsScheme();
    const std::string list = "<Window type=\"MenuTests/List\" name=\"PlayerGrid\">" + window("ArrowUp") +
                             window("ArrowDown") + "</Window>";
    return layoutFile(window(
        "TeamAdvancementMyTeam",
        window("Background", myTeamTopBar() + list +
                                 myTeamLowerBox({"ButtonStats", "ButtonBack", "ButtonAppearance", "ButtonStaff",
                                           "ButtonGrid"}))));
}

// The screen on its entity, querying a copy of the template; the team is configuration 1 of team 1,
// whose roster holds 18 players, at level 1: no staff and no candidates.
class MyTeamRig : public ScreenOnTemplateSave<TeamAdvancementMyTeamMenu> {
protected:
    MyTeamRig()
        : ScreenOnTemplateSave("SeasonProgressMenu", {{"TeamAdvancementMyTeam.layout", myTeamCardsLayout()},
                                                      {"TeamAdvancementMyTeamGrid.layout", myTeamGridLayout()}})
    {
    }

    CustomizeTeamInfoRef makeTeam(uint32_t mode = CustomizeTeamInfo::kModeConfiguration)
    {
        CustomizeTeamInfoRef team(new CustomizeTeamInfo(MatchTeamRef(new MatchTeam()), 0, 1, 1));
        team->mMode = mode;
        return team;
    }

    // Set up on the team, every read answered, activated and entered.
    void open(const CustomizeTeamInfoRef& team)
    {
        ActivationCondition* condition = nullptr;
        ASSERT_EQ(screen.setUp(team, condition), Plinth::PE_OK);
        save.answerQueries();
        ASSERT_TRUE(condition && condition->isMet());
        ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        playFrames(30, {&entity});
    }

    Gui::Layout& cards() { return *entity.layout(TeamAdvancementMyTeamMenu::kCardsLayout); }
    // A button of pad 0 down and up, and the frames of the screen's answer.
    void press(const char* button)
    {
        world.mDevices.pressPadButton(0, button);
        world.frame();
        world.mDevices.pressPadButton(0, button, 0.0f);
        world.frame();
        playFrames(2, {&entity});
    }
    // The sounds the screen plays for a pressed button, after the button's own click.
    std::vector<int32_t> soundsAfterPress(const char* button)
    {
        press(button);
        std::vector<int32_t> sounds = host.takeSounds();
        EXPECT_FALSE(sounds.empty()) << button;
        if (!sounds.empty())
            sounds.erase(sounds.begin());
        return sounds;
    }
    std::string view() const { return screen.getCurrentState()->getName(); }
    Gui::Window* lowerButton(const char* name)
    {
        return cards().getWindow((std::string("TeamAdvancementMyTeam/Background/LowerBox_Container/") + name).c_str());
    }
    std::vector<bool> frontsShown() const
    {
        std::vector<bool> fronts;
        for (const SelectablePlayerCard& card : screen.getCards())
            fronts.push_back(card.mFrontShown);
        return fronts;
    }
};

} // namespace Vornak::dov::Testing

#pragma once
// The match overlays' test rigs: the pre-game overlay and the substitution notice each on an
// entity of a small layout with the windows it looks for, in a dialog world whose pads' users a
// test may seat; the cards' and stats panels' properties read back as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/SchemeManager.h>

#include "game/gui/CeguiGuard.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/overlays/PreGameOverlay.h"
#include "game/screens/overlays/SubstitutionOverlay.h"
#include "game/screens/shared/LineupPanels.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov::Testing {

// A team panel: its logo, its controller glyphs and labels, and its team's name.
inline std::string teamPanel(const char* name)
{
    std::string inside =
        win("MenuTests/Panel", "Logo", kWhole.c_str()) + win("DefaultWindow", "SideLabel", kWhole.c_str());
    for (const char* part : {"ControllerIcon1", "ControllerIcon2", "ControllerLabel1", "ControllerLabel2"})
        inside += win("DefaultWindow", part, kWhole.c_str());
    return win("DefaultWindow", name, kWhole.c_str(), inside);
}

inline const std::string kPreGameLayout = layoutFile(win(
    "DefaultWindow", "PreGameOverlay", kWhole.c_str(),
    teamPanel("HomeTeam") + teamPanel("AwayTeam") +
        win("DefaultWindow", "BottomBar", kWhole.c_str(),
            win("MenuTests/Button", "ButtonNext", "{{0,100},{0,600},{0,300},{0,650}}",
                win("DefaultWindow", "__auto_buttonimage", "{{0,0},{0,0},{0,40},{0,40}}")))));

// "OverlayTests/Panel": a window with every property the overlay writes on a card, a stats panel
// and its bars.
inline void loadOverlayTestsScheme()
{
    std::vector<const char*> properties = {"PlayerName", "PlayerNameFirst", "PlayerNameFontColor", "PlayerImage",
                                           "PlayerNumber", "PlayerPositions", "BackgroundImage", "TeamLogo",
                                           "SecondaryTeamColor", "StressVisible", "StressDescription",
                                           "SkillBarColors", "MojoBallColor", "Level"};
    for (const AttributeBar& bar : kAttributeBars)
        for (const char* name : {bar.mVisible, bar.mLevel, bar.mBaseline, bar.mBaselineVisible, bar.mPreview,
                                 bar.mPreviewColours})
            properties.push_back(name);
    std::string definitions;
    for (const char* property : properties)
        definitions += std::string("<PropertyDefinition name=\"") + property + "\" initialValue=\"\" type=\"String\"/>";
    const std::string look = widgetLook("OverlayTests/Panel", {}, definitions);
    Gui::Testing::GuiFiles files;
    files.publish("OverlayTests.looknfeel", "<?xml version=\"1.0\" ?><Falagard version=\"7\">" + look + "</Falagard>");
    files.publish("OverlayTests.scheme",
                  "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"OverlayTests\">"
                  "<LookNFeel filename=\"OverlayTests.looknfeel\"/>" +
                      falagardMapping("OverlayTests/Panel", "DefaultWindow", "Core/Default") + "</GUIScheme>");
    EXPECT_EQ(Gui::guardCegui([] {
                  CEGUI::SchemeManager::getSingleton().createFromFile("OverlayTests.scheme", "", CEGUI::XREA_RETURN);
              }),
              Plinth::PE_OK);
}

// A player's block: his card and his stats panel with its nine bars.
inline std::string playerBlock(const char* name)
{
    std::string bars;
    for (const AttributeBar& bar : kAttributeBars)
        bars += win("OverlayTests/Panel", (std::string("__auto_") + bar.mName).c_str(), kWhole.c_str());
    return win("DefaultWindow", name, kWhole.c_str(),
               win("OverlayTests/Panel", "Card", kWhole.c_str()) +
                   win("OverlayTests/Panel", "Stats", kWhole.c_str(),
                       win("DefaultWindow", "__auto_FenceBox", kWhole.c_str(), bars)));
}

inline std::string substitutionLayout()
{
    loadOverlayTestsScheme();
    return layoutFile(win(
        "DefaultWindow", "InGameHelp", kWhole.c_str(),
        win("DefaultWindow", "HelpOverlay", kWhole.c_str(),
            win("DefaultWindow", "SubstitutionLabel", kWhole.c_str()) + playerBlock("OutgoingPlayer") +
                playerBlock("IncomingPlayer")) +
            win("DefaultWindow", "BottomBar", kWhole.c_str(),
                win("MenuTests/Button", "ButtonNext", "{{0,100},{0,600},{0,300},{0,650}}",
                    win("DefaultWindow", "__auto_buttonimage", "{{0,0},{0,0},{0,40},{0,40}}")))));
}

// Both sides are the computer's unless a test seats a pad's user.
struct OverlayWorld {
    OverlayWorld() { resetMatchSetup(); }
    ~OverlayWorld() { resetMatchSetup(); }
    void seat(MatchTeam& side, int32_t pad) { side.claimUserSlot(slotUserWord(world.user(pad)), UserSlot().mEgos); }
    template <class Overlay>
    Overlay& start(MenuEntity& entity, Overlay& overlay)
    {
        entity.input().setRouter(&world.input.router());
        return entity.start(overlay);
    }

    DialogWorld world;
};

// The pre-game overlay on its entity over its small layout, not yet started.
struct PreGame : OverlayWorld {
    bool shown() { return entity.isShown(PreGameOverlay::kLayoutName); }

    MenuEntity entity{PreGameOverlay::kEntityName, {{"PreGameOverlay.layout", kPreGameLayout}}};
    PreGameOverlay overlay;
};

// The substitution notice on its entity over its small layout, started.
struct Notice : OverlayWorld {
    Notice() { start(entity, overlay); }
    std::string title()
    {
        return entity.layout(SubstitutionOverlay::kLayoutName)->getWindow(SubstitutionOverlay::kTitleWindow)->getText();
    }
    std::string property(const char* block, const char* part, const char* name)
    {
        Gui::Window* window =
            entity.layout(SubstitutionOverlay::kLayoutName)->getWindowFormatted("%s/%s", block, part);
        CEGUI::String value;
        return window ? window->getProperty(value, name).c_str() : "(no window)";
    }
    static SubstitutionMade pinchHitter(int32_t team) { return SubstitutionMade(team, 2, SubstitutionChange{}, false); }

    MenuEntity entity{SubstitutionOverlay::kEntityName,
                               {{"SubstitutionOverlay.layout", substitutionLayout()}}};
    SubstitutionOverlay overlay;
};

} // namespace Vornak::dov::Testing

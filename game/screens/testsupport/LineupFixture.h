#pragma once
// The line-up tests' side: nine starters (the pitcher bats third) and the bench the test asks for,
// with the position abbreviations read as the save answers them; and the screen's widgets as a
// test look whose string properties are those the screen writes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <CEGUI/SchemeManager.h>

#include "game/gui/CeguiGuard.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/shared/LineupPanels.h"
#include "game/season/teams/Lineup.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov::Testing {

struct RosterRow {
    int32_t mPrimary;
    int32_t mSecondary;
    int32_t mPosition;
    int32_t mOrder;
    GameState mState;
    const char* mLastName;
};

// Slot: position. 1 CF, 2 SS, 3 P (a starter), 4 1B, 5 C, 6 2B, 7 3B, 8 LF, 9 RF.
inline const RosterRow kStarters[] = {
    {8, 7, 8, 1, GameState::Starting, "Ames"},  {6, 4, 6, 2, GameState::Starting, "Bell"},
    {1, 1, 1, 3, GameState::Starting, "Cole"},  {3, 2, 3, 4, GameState::Starting, "Dunn"},
    {2, 3, 2, 5, GameState::Starting, "Egan"},  {4, 6, 4, 6, GameState::Starting, "Fisk"},
    {5, 3, 5, 7, GameState::Starting, "Gray"},  {7, 9, 7, 8, GameState::Starting, "Hale"},
    {9, 7, 9, 9, GameState::Starting, "Irby"},
};

inline RosterRow benchPlayer(int32_t primary, int32_t secondary, const char* name)
{
    return {primary, secondary, 0, 0, GameState::Bench, name};
}

// The abbreviations through the line-up's own reader, from the save's table shape.
inline void readPositionNames(Lineup& lineup)
{
    Game::DbConnection connection;
    ASSERT_EQ(connection.open(":memory:"), Plinth::PE_OK);
    Game::DbQueryResult names;
    ASSERT_EQ(connection.runQuery(Game::DbQuery("select 1 as ID, 'P' as abbreviatedName union all select 2, 'C' "
                                                "union all select 3, '1B' union all select 4, '2B' union all "
                                                "select 5, '3B' union all select 6, 'SS' union all select 7, 'LF' "
                                                "union all select 8, 'CF' union all select 9, 'RF'"),
                                  names),
              Plinth::PE_OK);
    lineup.onPositionsLoaded(names);
}

// The starters, then the bench; first names "A" + last name, skills 0.5 at their place.
inline void fillLineup(Lineup& lineup, std::initializer_list<RosterRow> bench = {})
{
    readPositionNames(lineup);
    std::vector<LineupEntry>& entries = lineup.getEntries();
    entries.resize(std::size(kStarters) + bench.size());
    uint32_t index = 0;
    const auto fill = [&](const RosterRow& row) {
        LineupEntry& entry = entries[index];
        entry = LineupEntry();
        entry.mRosterIndex = index;
        entry.mPlayerID = int32_t(++index);
        entry.mPrimaryPositionID = row.mPrimary;
        entry.mSecondaryPositionID = row.mSecondary;
        entry.mPosition = row.mPosition;
        entry.mBattingOrder = row.mOrder;
        entry.mGameState = row.mState;
        entry.mFirstName = std::string("A") + row.mLastName;
        entry.mLastName = row.mLastName;
        entry.mSkills.mBaseSkills.fill(0.5f);
        entry.mSkills.mCurrentSkills.fill(0.5f);
        entry.mSkills.mGameSkills.fill(0.5f);
    };
    for (const RosterRow& row : kStarters)
        fill(row);
    for (const RosterRow& row : bench)
        fill(row);
    lineup.rebuildBattingTable();
}

// The batting order's last names and the fielding positions by slot.
inline std::string orderOf(Lineup& lineup)
{
    std::string order;
    for (int32_t slot = 1; slot <= 9; ++slot)
        for (const LineupEntry& entry : lineup.getEntries())
            if (entry.mBattingOrder == slot)
                order += entry.mLastName + ":" + std::to_string(entry.mPosition) + " ";
    return order;
}

// "LineupTests/Panel": a plain window with every string property the screen writes.
inline void loadLineupTestsScheme()
{
    loadMenuTestsScheme();
    std::string properties;
    std::vector<std::string> names = {"StressVisible", "StressDescription", "MojoBallColor", "SkillBarColors",
                                      "Label", "Skill", "TextColours", "BackgroundColours", "Image",
                                      // A skill bar's own length.
                                      "Level",
                                      // The top bar's ego controls.
                                      "PlayerLabel", "PlayerLabelFont", "EgoValue", "CentreText",
                                      "DifficultyDescription", "DifficultyDescriptionColor", "DifficultyOffset",
                                      "DifficultyTopEdge", "EgoArrowsHorizontalAlignment",
                                      // The player cards.
                                      "PlayerName", "PlayerNameFirst", "PlayerNameFontColor", "PlayerImage",
                                      "PlayerPositions", "PlayerNumber", "BackgroundImage", "TeamLogo",
                                      "SecondaryTeamColor"};
    for (const AttributeBar& bar : kAttributeBars)
        for (const char* name : {bar.mVisible, bar.mLevel, bar.mBaseline, bar.mBaselineVisible, bar.mPreview,
                                 bar.mPreviewColours})
            names.push_back(name);
    std::string look = "<WidgetLook name=\"LineupTests/Panel\">";
    for (const std::string& name : names)
        look += "<PropertyDefinition name=\"" + name + "\" initialValue=\"\" type=\"String\"/>";
    look += "<StateImagery name=\"Enabled\"/><StateImagery name=\"Disabled\"/></WidgetLook>";
    Gui::Testing::GuiFiles files;
    files.publish("LineupTests.looknfeel", "<?xml version=\"1.0\" ?><Falagard version=\"7\">" + look + "</Falagard>");
    files.publish("LineupTests.scheme", "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"LineupTests\">"
                                        "<LookNFeel filename=\"LineupTests.looknfeel\"/>" +
                                            falagardMapping("LineupTests/Panel", "DefaultWindow", "Core/Default") +
                                            "</GUIScheme>");
    EXPECT_EQ(Gui::guardCegui([] {
                  CEGUI::SchemeManager::getSingleton().createFromFile("LineupTests.scheme", "", CEGUI::XREA_RETURN);
              }),
              Plinth::PE_OK);
}

inline std::string panel(const std::string& name, const std::string& area, const std::string& inside = "")
{
    return window(std::string("LineupTests/Panel"), name, area, inside);
}

inline std::string plain(const std::string& name, const std::string& area, const std::string& inside = "")
{
    return window(std::string("DefaultWindow"), name, area, inside);
}

// A stats panel with its nine bars (200 pixels wide, of the bar type given) and its position
// warning.
inline std::string statsPanel(const std::string& name, const std::string& barType = "LineupTests/Panel")
{
    std::string bars;
    for (const AttributeBar& bar : kAttributeBars) {
        bars += window(barType, std::string("__auto_") + bar.mName, std::string("{{0,0},{0,0},{0,200},{0,10}}"));
        bars += panel(std::string(bar.mName) + "Label", "{{0,0},{0,0},{0,80},{0,10}}");
    }
    return panel(name, "{{0,0},{0,0},{0,200},{0,200}}",
                 plain("__auto_FenceBox", "{{0,0},{0,0},{1,0},{1,0}}", bars) +
                     panel("PositionWarning", "{{0,0},{0,0},{0,100},{0,20}}"));
}

// The property of the window as text.
inline std::string propertyOf(Gui::Window* window, const char* name)
{
    CEGUI::String value;
    return window ? window->getProperty(value, name).c_str() : "(no window)";
}

} // namespace Vornak::dov::Testing

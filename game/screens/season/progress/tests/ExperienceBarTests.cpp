// The season screens' experience bar: a level widget filled from the record of the "XPDb" entity's
// logic, read through the entity's database component from a copy of the built template.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "game/gui/Window.h"
#include "game/gui/CeguiGuard.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/input/InputOwner.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

// "XpTests/Level": a window with the bar's and the level's properties.
void loadLevelLook()
{
    Gui::Testing::GuiFiles files;
    files.publish("XpTests.looknfeel", "<?xml version=\"1.0\" ?><Falagard version=\"7\">" +
                                           Testing::widgetLook("XpTests/Level", {"XP", "LevelName"}) + "</Falagard>");
    files.publish("XpTests.scheme", "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"XpTests\">"
                                    "<LookNFeel filename=\"XpTests.looknfeel\"/>"
                                    "<WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
                                        Testing::falagardMapping("XpTests/Level", "DefaultWindow", "Core/Default") +
                                        "</GUIScheme>");
    EXPECT_EQ(Gui::guardCegui([] {
                  CEGUI::SchemeManager::getSingleton().createFromFile("XpTests.scheme", "", CEGUI::XREA_RETURN);
              }),
              Plinth::PE_OK);
}

// A bar of the level look and one of a plain window, and the "XPDb" entity with its logic.
class ExperienceRig {
public:
    ExperienceRig()
    {
        loadLevelLook();
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        mLevelWindow = windows.createWindow("XpTests/Level", "Level");
        mPlainWindow = windows.createWindow("DefaultWindow", "Plain");
        save.copyFrom(HARVO_TEMPLATE_DATABASE);
    }
    ~ExperienceRig()
    {
        CEGUI::WindowManager::getSingleton().destroyWindow(mLevelWindow);
        CEGUI::WindowManager::getSingleton().destroyWindow(mPlainWindow);
    }
    ExperienceRig(const ExperienceRig&) = delete;
    ExperienceRig& operator=(const ExperienceRig&) = delete;

    // The entity named "XPDb" with a record of the user read from the save.
    void startExperience()
    {
        entity.start(logic);
        logic.setSave(save);
        logic.onActorAdded(&user);
        save.answerQueries();
    }
    std::string property(const char* name) const { return mLevelWindow->getProperty(name).c_str(); }

    Testing::MenuTestHost host;
    Testing::MenuEntity entity{PlayerXPControl::kExperienceEntity};
    Testing::QueriedSave save{entity, host};
    XPDbInteraction logic;
    Input::InputOwner user;
    CEGUI::Window* mLevelWindow = nullptr;
    CEGUI::Window* mPlainWindow = nullptr;
};

} // namespace

TEST(ExperienceBar, ALevelWidgetShowsTheLevelAndItsProgressAndAtTheTopMax)
{
    ExperienceRig rig;
    Gui::Window level(rig.mLevelWindow, "Level");
    const PlayerXPControl control(&level);
    control.showLevel(0.25f, 10);
    EXPECT_FLOAT_EQ(std::stof(rig.property("XP")), 0.25f);
    EXPECT_EQ(rig.property("LevelName"), "Level 10");
    control.showLevel(0.6f, kMaxLevel);
    EXPECT_FLOAT_EQ(std::stof(rig.property("XP")), 0.0f);
    EXPECT_EQ(rig.property("LevelName"), "max");
    // A window without the properties is no level widget.
    Gui::Window plain(rig.mPlainWindow, "Plain");
    EXPECT_FALSE(PlayerXPControl(&plain).isLevelWidget());
}

TEST(ExperienceBar, TheBarShowsTheRecordOfTheXPDbLogicAndHidesWithoutIt)
{
    ExperienceRig rig;
    Gui::Window level(rig.mLevelWindow, "Level");
    Gui::Window plain(rig.mPlainWindow, "Plain");
    // No experience yet: both bars hide.
    showExperienceBar(&level, &rig.user);
    EXPECT_FALSE(rig.mLevelWindow->isVisible());

    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(rig.save.path().c_str()), Plinth::PE_OK);
        const std::string update = "update xp set level = 3, xp = " +
                                   std::to_string(experienceForLevel(3) + (experienceForLevel(4) - experienceForLevel(3)) / 2) +
                                   ", seed = 4;";
        ASSERT_EQ(connection.exec(update.c_str()), Plinth::PE_OK);
    }
    rig.startExperience();
    showExperienceBar(&level, &rig.user);
    EXPECT_TRUE(rig.mLevelWindow->isVisible());
    EXPECT_EQ(rig.property("LevelName"), "Level 3");
    EXPECT_NEAR(std::stof(rig.property("XP")), 0.5f, 1e-3f);
    rig.mPlainWindow->setVisible(true);
    showExperienceBar(&plain, &rig.user);
    EXPECT_FALSE(rig.mPlainWindow->isVisible());
}

} // namespace Vornak::dov

// The season screens' experience bar: a level widget filled from the record of the "XPDb" entity's
// logic, read through the entity's database component from a copy of the built template.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <filesystem>
#include <string>

#include "game/gui/Window.h"
#include "game/gui/CeguiGuard.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/input/Actor.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/advancement/PlayerXPControl.h"
#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/sql/DatabaseThread.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/DbTestSupport.h"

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

struct SaveCopy : Game::DbDescriptor {
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

// A bar of the level look and one of a plain window, and the "XPDb" entity with its logic.
class ExperienceRig {
public:
    ExperienceRig()
    {
        loadLevelLook();
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        mLevelWindow = windows.createWindow("XpTests/Level", "Level");
        mPlainWindow = windows.createWindow("DefaultWindow", "Plain");
        save.mPath = folder.path() + "/save.sqlite";
        std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, save.mPath);
        host.mSaveDatabase = &save;
        EXPECT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
        database.setDatabaseThread(&thread);
    }
    ~ExperienceRig()
    {
        EXPECT_EQ(thread.stop(), Plinth::PE_OK);
        CEGUI::WindowManager::getSingleton().destroyWindow(mLevelWindow);
        CEGUI::WindowManager::getSingleton().destroyWindow(mPlainWindow);
    }
    ExperienceRig(const ExperienceRig&) = delete;
    ExperienceRig& operator=(const ExperienceRig&) = delete;

    // The entity named "XPDb" with a record of the user read from the save.
    void startExperience()
    {
        EXPECT_EQ(entity.entity().addComponent(database), Plinth::PE_OK);
        entity.start(logic);
        logic.setSave(save);
        logic.onActorAdded(&user);
        for (int round = 0; round < 100 && entity.simulation().getPendingWork() > 0; ++round) {
            EXPECT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
            EXPECT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
        }
        EXPECT_EQ(entity.simulation().getPendingWork(), 0);
    }
    std::string property(const char* name) const { return mLevelWindow->getProperty(name).c_str(); }

    Testing::MenuTestHost host;
    Game::Testing::DatabaseFolder folder;
    SaveCopy save;
    Game::DatabaseThread thread;
    Game::DbComponent database;
    Testing::MenuEntity entity{PlayerXPControl::kExperienceEntity};
    XPDbInteraction logic;
    Game::Actor user;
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
        ASSERT_EQ(connection.open(rig.save.mPath.c_str()), Plinth::PE_OK);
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

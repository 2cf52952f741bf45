// Saves of the database through the save-data service over a test folder, with and without a
// "SaveOverlay" entity in the world, and the overlay's save and load modes over a test layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/ApplicationAccess.h"
#include "application/savedata/SaveData.h"
#include "base/CommandLine.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "game/application/DatabaseSaves.h"
#include "game/application/SaveOverlay.h"
#include "game/application/tests/InputLayerRecorder.h"
#include "game/application/tests/ScreenActor.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/sql/DbQueryResult.h"
#include "application/testsupport/SaveDataTestSupport.h"

namespace Harvo::Testing {
namespace {

using Vornak::Application::DatabaseSaves;
using Vornak::dov::SaveOverlay;

const std::string kOverlayLayout =
    "<?xml version=\"1.0\" ?><GUILayout version=\"4\"><Window type=\"DefaultWindow\" name=\"Overlay\">"
    "<Window type=\"DefaultWindow\" name=\"Text\"/><Window type=\"DefaultWindow\" name=\"Busy\">"
    "<Property name=\"Visible\" value=\"false\"/></Window><Window type=\"DefaultWindow\" name=\"Idle\"/>"
    "</Window></GUILayout>";

// Levels name the overlay's class; registered once per program.
void registerOverlayClass()
{
    static constexpr Plinth::PClassRegistration kClasses[] = {Plinth::registration<SaveOverlay>};
    [[maybe_unused]] static const bool registered = (Plinth::registerClasses(kClasses), true);
}

struct WorkingCopy : Vornak::Game::DbDescriptor {
    const char* getDatabasePath() const override { return path.c_str(); }
    std::string path;
};

// Counts the uploads: each writes a new file in remote storage.
struct CountingFiles : RemoteStorageFiles {
    int create(const std::string& path) override
    {
        ++uploads;
        return RemoteStorageFiles::create(path);
    }
    int uploads = 0;
};

// The overlay on its entity, showing the windows of a test layout.
struct OverlayActor {
    OverlayActor()
    {
        files.publish("Overlay.layout", kOverlayLayout);
        layout.mLayoutName.set("Overlay.layout");
        EXPECT_EQ(layout.load(), Plinth::PE_OK);
        overlay.mTextWindow = layout.findWindow("Overlay/Text");
        overlay.mBusyWindow = layout.findWindow("Overlay/Busy");
        overlay.mIdleWindow = layout.findWindow("Overlay/Idle");
        overlay.mInputLayers = &layers;
    }
    bool visible(const char* name) { return layout.findWindow(name)->getWindow()->isVisible(); }
    std::string text() { return layout.findWindow("Overlay/Text")->getText(); }

    Vornak::Gui::Testing::GuiFiles files;
    Vornak::Gui::Layout layout;
    ScreenActor actor{SaveOverlay::kEntityName, "SaveOverlay"};
    SaveOverlay& overlay = actor.start<SaveOverlay>();
    InputLayerRecorder layers;
};

class DatabaseSaveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerOverlayClass(); }

    DatabaseSaveTest()
    {
        Vornak::Game::Testing::writeFileBytes(mFolder.hostLocalPath,
                                              Vornak::Game::Testing::fileBytes(HARVO_TEMPLATE_DATABASE));
        mDatabase.path = mFolder.localPath;
        sCurrent = &mSaves;
        sForcedStatus = 0;
        SteamRemoteStorage()->setFiles(&mFiles);
        EXPECT_EQ(mService.startThread(), Plinth::PE_OK);
    }
    ~DatabaseSaveTest() override
    {
        mService.stopThread(nullptr);
        SteamRemoteStorage()->setFiles(nullptr);
    }

    // Lets the service run what is queued and hands the results back, then starts it again.
    void finishSaves()
    {
        ASSERT_EQ(mService.stopThread(nullptr), Plinth::PE_OK);
        ASSERT_EQ(mService.update(), Plinth::PE_OK);
        ASSERT_EQ(mService.startThread(), Plinth::PE_OK);
    }
    void onFinished(bool saved) { mFinished.push_back(saved); }

    // The status the service reports, or 0 for the job's own.
    static bool onSaved(const Vornak::Game::SaveDataResult* result, uint32_t)
    {
        Vornak::Game::SaveDataResult reported = *result;
        if (sForcedStatus != 0)
            reported.mStatus = sForcedStatus;
        sCurrent->onDatabaseSaved(reported);
        return true;
    }

    static inline DatabaseSaves* sCurrent = nullptr;
    static inline uint32_t sForcedStatus = 0;

    Vornak::Game::Testing::SaveDataFolder mFolder;
    CountingFiles mFiles;
    WorkingCopy mDatabase;
    Vornak::Game::SaveData mService{Vornak::CommandLine(), nullptr};
    DatabaseSaves mSaves{mService, &DatabaseSaveTest::onSaved, 0, mFolder.templatePath.c_str()};
    std::vector<bool> mFinished;
    Vornak::Event::ConnectionHandle mFinishedConnection =
        mSaves.getSaveFinishedSource().connect(&DatabaseSaveTest::onFinished, this);
};

TEST_F(DatabaseSaveTest, WithoutAnOverlayEachSaveStillUploadsAndIsAnnounced)
{
    ASSERT_EQ(Vornak::Application::findLogicByEntityName<SaveOverlay>(SaveOverlay::kEntityName), nullptr);
    ASSERT_EQ(mSaves.requestDatabaseSave(mDatabase), Plinth::PE_OK);
    ASSERT_EQ(mSaves.requestDatabaseSave(mDatabase), Plinth::PE_OK);
    finishSaves();
    EXPECT_EQ(mFiles.uploads, 2);
    EXPECT_EQ(mFinished, (std::vector<bool>{true, true}));
    EXPECT_EQ(Vornak::Game::Testing::fileBytes(mFolder.remoteFile),
              Vornak::Game::Testing::fileBytes(mFolder.hostLocalPath));
}

TEST_F(DatabaseSaveTest, TheOverlayShowsTheSaveTextUntilTheSaveIsDone)
{
    OverlayActor overlay;
    ASSERT_EQ(mSaves.requestDatabaseSave(mDatabase), Plinth::PE_OK);
    EXPECT_EQ(overlay.text(), "Save in progress.\nPlease do not turn off your computer.");
    EXPECT_TRUE(overlay.actor.activateable().isActive());
    EXPECT_TRUE(overlay.visible("Overlay/Busy"));
    EXPECT_FALSE(overlay.visible("Overlay/Idle"));
    // A save keeps the player's input.
    EXPECT_TRUE(overlay.layers.calls.empty());

    finishSaves();
    EXPECT_EQ(mFinished, std::vector<bool>{true});
    EXPECT_FALSE(overlay.visible("Overlay/Text"));
    EXPECT_FALSE(overlay.actor.activateable().isActive());
}

TEST_F(DatabaseSaveTest, AFailedSaveShowsItsErrorAndTheRetrySavesAgain)
{
    const struct {
        uint32_t status;
        bool logOut;
    } cases[] = {{1, true}, {2, false}, {7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        OverlayActor overlay;
        mFinished.clear();
        sForcedStatus = c.status;
        ASSERT_EQ(mSaves.requestDatabaseSave(mDatabase), Plinth::PE_OK);
        finishSaves();
        EXPECT_TRUE(mFinished.empty());
        EXPECT_TRUE(overlay.actor.activateable().isActive());
        const SaveOverlay::SaveError* error = overlay.overlay.getError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(dynamic_cast<const SaveOverlay::LogOutUpdateError*>(error) != nullptr, c.logOut);
        if (!c.logOut) {
            const auto* update = dynamic_cast<const SaveOverlay::UpdateError*>(error);
            ASSERT_NE(update, nullptr);
            EXPECT_EQ(update->getStatus(), c.status);
        }

        sForcedStatus = 0;
        const int uploads = mFiles.uploads;
        ASSERT_EQ(const_cast<SaveOverlay::SaveError*>(error)->retry(), Plinth::PE_OK);
        finishSaves();
        EXPECT_EQ(mFiles.uploads, uploads + 1);
        EXPECT_EQ(mFinished, std::vector<bool>{true});
        EXPECT_FALSE(overlay.actor.activateable().isActive());
    }
}

TEST(SaveOverlay, EachModeShowsItsTextAndALoadHoldsOneInputLayerOfTheEntity)
{
    registerOverlayClass();
    const struct {
        int32_t mode;
        const char* text;
        std::vector<std::string> layers;
    } cases[] = {
        {0, "Save in progress.\nPlease do not turn off your computer.", {}},
        {1, "Load in progress.\nPlease do not turn off your computer.", {"open 0"}},
        {5, "Load in progress.\nPlease do not turn off your computer.", {"open 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        OverlayActor overlay;
        Vornak::Event::ImmediateSource<bool> source;
        bool heard = false;
        struct Listener {
            void hear(bool) { *heard = true; }
            bool* heard;
        } listener{&heard};
        overlay.overlay.mConnections[1] = source.connect(&Listener::hear, &listener);

        Vornak::dov::showSaveOverlay(overlay.overlay, c.mode);
        Vornak::dov::showSaveOverlay(overlay.overlay, c.mode);
        EXPECT_EQ(overlay.text(), c.text);
        EXPECT_EQ(overlay.layers.calls, c.layers);
        for (const Plinth::PEntity* owner : overlay.layers.owners)
            EXPECT_EQ(owner, &overlay.actor.entity());
        EXPECT_TRUE(overlay.actor.activateable().isActive());
        source.raise(true);
        EXPECT_FALSE(heard);

        overlay.overlay.close();
        EXPECT_FALSE(overlay.actor.activateable().isActive());
        std::vector<std::string> closed = c.layers;
        if (!closed.empty())
            closed.push_back("close 41");
        EXPECT_EQ(overlay.layers.calls, closed);
    }
}

} // namespace
} // namespace Harvo::Testing

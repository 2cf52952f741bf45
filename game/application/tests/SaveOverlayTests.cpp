// The save overlay over a test layout with its prompts read from the input test world's pads: saves
// of the database through the save-data service over a test folder, with and without the overlay,
// their errors and answers, the finished loads and their errors, the options screen reading its
// options again after the first load, and the controllers it stops watching while it works.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/ApplicationAccess.h"
#include "application/savedata/SaveData.h"
#include "application/testsupport/SaveDataTestSupport.h"
#include "base/CommandLine.h"
#include "game/application/DatabaseSaves.h"
#include "game/application/SaveDataLoads.h"
#include "game/application/SaveOverlay.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/screens/options/OptionsHost.h"
#include "game/screens/options/OptionsMenu.h"
#include "game/screens/shared/session/ControllerDisconnectedOverlay.h"
#include "game/sql/DbQueryResult.h"

namespace Harvo::Testing {
namespace {

using Vornak::Application::DatabaseSaves;
using Vornak::Application::SaveDataLoads;
using Vornak::dov::SaveOverlay;
using Vornak::dov::Testing::kWhole;
using Vornak::dov::Testing::MenuEntity;
using Vornak::dov::Testing::win;

// Each path follows the nesting of the windows in kOverlayLayout below, joined by slashes. A
// window renamed or moved there has to change here too, or the lookups of the rig miss it.
constexpr const char* kProgress = "SaveInProgress/ProgressContent";
constexpr const char* kProgressMessage = "SaveInProgress/ProgressContent/ProgressMessage";
constexpr const char* kErrorContent = "SaveInProgress/ErrorContent";
constexpr const char* kErrorMessage = "SaveInProgress/ErrorContent/FencedBox/ErrorMessage";
constexpr const char* kUserName = "SaveInProgress/ErrorContent/FencedBox/Username";
constexpr const char* kRetry = "SaveInProgress/ErrorContent/LowerBox_Container/ButtonRetry";
constexpr const char* kPlayWithoutMe = "SaveInProgress/ErrorContent/LowerBox_Container/ButtonPlayWithoutMe";
constexpr const char* kContinue = "SaveInProgress/ErrorContent/LowerBox_Container/ButtonContinueWithoutSaving";
constexpr const char* kRecreate = "SaveInProgress/ErrorContent/LowerBox_Container/ButtonRecreate";

// The four prompts share one area and so lie on top of each other. That does no harm here, as the
// tests ask whether a prompt is visible and answer with pad buttons, never by position.
std::string prompt(const char* name)
{
    return win("MenuTests/Button", name, "{{0,0},{0,0},{0.2,0},{1,0}}");
}

// ErrorContent holds both the message box and the row of prompts, so hiding that one window hides
// them all, and ProgressContent is its sibling, so that one can show without the other.
const std::string kOverlayLayout = Vornak::dov::Testing::layoutFile(win(
    "DefaultWindow", "SaveInProgress", kWhole.c_str(),
    win("DefaultWindow", "ProgressContent", kWhole.c_str(),
        win("DefaultWindow", "ChasingArrows", kWhole.c_str()) +
            win("DefaultWindow", "ProgressMessage", kWhole.c_str())) +
        win("DefaultWindow", "ErrorContent", kWhole.c_str(),
            win("DefaultWindow", "FencedBox", kWhole.c_str(),
                win("DefaultWindow", "Username", kWhole.c_str()) +
                    win("DefaultWindow", "ErrorMessage", kWhole.c_str())) +
                win("DefaultWindow", "LowerBox_Container", kWhole.c_str(),
                    prompt("ButtonRetry") + prompt("ButtonPlayWithoutMe") + prompt("ButtonContinueWithoutSaving") +
                        prompt("ButtonRecreate")))));

// Hands out a pointer into its own string, so the path has to be set before a save is requested
// and left alone while the pointer may be in use.
struct WorkingCopy : Vornak::Game::DbDescriptor {
    const char* getDatabasePath() const override { return path.c_str(); }
    std::string path;
};

// Counts the uploads: each writes a new file in remote storage.
struct CountingFiles : RemoteStorageFiles {
    // Counts first and then does the real work, so the uploaded file can still be compared with
    // the database.
    int create(const std::string& path) override
    {
        ++uploads;
        return RemoteStorageFiles::create(path);
    }
    int uploads = 0;
};

// The overlay on its entity over pads 0 to 2, and the controller-disconnected overlay, which
// watches from the start.
struct OverlayRig {
    // The controller overlay is started first and told that the loading screen has gone, so it is
    // already watching when the save overlay starts. The tests of how the two give way to each
    // other need both running.
    OverlayRig()
    {
        controllersEntity.start(controllers);
        Vornak::Game::World::LoadingScreenUnloadedEventArgs unloaded{0};
        world.host.mLoadingScreenUnloaded.raise(&unloaded);
        entity.start(overlay);
    }
    bool shown(const char* name)
    {
        // Effective visibility takes the parents into account: the user name counts as hidden
        // whenever ErrorContent is, whatever its own flag says.
        return entity.layout("SavingInProgress")->getWindow(name)->getWindow()->isEffectiveVisible();
    }
    std::string text(const char* name) { return entity.layout("SavingInProgress")->getWindow(name)->getText(); }
    bool isActive() { return entity.activateable().isActive(); }
    // Steps both overlays together, since one waits for the other in some of the tests.
    void frames(int count) { Vornak::dov::Testing::playFrames(count, {&entity, &controllersEntity}); }
    // The pad button is pressed and released, a step of the overlay each.
    void press(const char* button, uint32_t pad = 0)
    {
        world.input.mDevices.pressPadButton(pad, button);
        frames(1);
        world.input.mDevices.pressPadButton(pad, button, 0.0f);
        frames(1);
    }

    // Declared before the entities and overlays, so the world is built before them and destroyed
    // after them.
    Vornak::dov::Testing::DialogWorld world;
    MenuEntity controllersEntity{"ControllerDisconnectedOverlay"};
    Vornak::dov::ControllerDisconnectedOverlay controllers;
    MenuEntity entity{"SaveOverlay", {{"SavingInProgress.layout", kOverlayLayout}}};
    SaveOverlay overlay;
};

// A requested save is queued on the service's thread. finishSaves runs the queue and calls update,
// which hands each result to onSaved. That passes it, perhaps with another status, to the
// DatabaseSaves of the running test, which announces the outcome to onFinished or leaves an error
// with the overlay.
class DatabaseSaveTest : public ::testing::Test {
protected:
    DatabaseSaveTest()
    {
        // The save needs a database to upload, so the template is copied to the local path.
        // hostLocalPath is used for the test's own file access and localPath is given to the game
        // code.
        Vornak::Game::Testing::writeFileBytes(mFolder.hostLocalPath,
                                              Vornak::Game::Testing::fileBytes(HARVO_TEMPLATE_DATABASE));
        mDatabase.path = mFolder.localPath;
        // onSaved is static and reaches the test's object through sCurrent. Both statics outlive a
        // test, so each test sets them anew.
        sCurrent = &mSaves;
        sForcedStatus = 0;
        // Set before the thread starts, so that no job can run against other files and go
        // uncounted.
        SteamRemoteStorage()->setFiles(&mFiles);
        EXPECT_EQ(mService.startThread(), Plinth::PE_OK);
    }
    ~DatabaseSaveTest() override
    {
        // The thread is stopped first because a job still running could be using mFiles. The
        // storage is then told to let go of it, as the member is about to be destroyed while the
        // storage lives on.
        mService.stopThread(nullptr);
        SteamRemoteStorage()->setFiles(nullptr);
    }

    // Lets the service run what is queued and hands the results back, then starts it again.
    void finishSaves()
    {
        // Stopping comes before update so that the results are complete when they are collected.
        // The thread is started again because a retry or a later request needs it running.
        ASSERT_EQ(mService.stopThread(nullptr), Plinth::PE_OK);
        ASSERT_EQ(mService.update(), Plinth::PE_OK);
        ASSERT_EQ(mService.startThread(), Plinth::PE_OK);
    }
    // Keeps the value as well as the call: false stands for a save that was given up, and an empty
    // list for one not yet settled.
    void onFinished(bool saved) { mFinished.push_back(saved); }
    // The save fails with the status, and its error comes up.
    void failSave(OverlayRig& rig, uint32_t status)
    {
        // The job itself still runs, and its status is replaced on the way back, so a failed save
        // may well have uploaded. Tests therefore read the upload count after this call and
        // compare against that. The forced status is cleared at once, so a retry reports the job's
        // own result.
        sForcedStatus = status;
        ASSERT_EQ(mSaves.requestDatabaseSave(mDatabase), Plinth::PE_OK);
        finishSaves();
        sForcedStatus = 0;
        rig.frames(2);
    }

    // The status the service reports, or 0 for the job's own.
    static bool onSaved(const Vornak::Game::SaveDataResult* result, uint32_t)
    {
        // Works on a copy because the service hands its result over as const.
        Vornak::Game::SaveDataResult reported = *result;
        if (sForcedStatus != 0)
            reported.mStatus = sForcedStatus;
        sCurrent->onDatabaseSaved(reported);
        return true;
    }

    static inline DatabaseSaves* sCurrent = nullptr;
    static inline uint32_t sForcedStatus = 0;

    // The order of these members matters: mSaves is built from mService and from a path held by
    // mFolder, so both have to come before it and outlive it.
    Vornak::Game::Testing::SaveDataFolder mFolder;
    CountingFiles mFiles;
    WorkingCopy mDatabase;
    Vornak::Game::SaveData mService{Vornak::CommandLine(), nullptr};
    DatabaseSaves mSaves{mService, &DatabaseSaveTest::onSaved, 0, mFolder.templatePath.c_str()};
    std::vector<bool> mFinished;
    // Last, so that the connection goes before the source in mSaves and the list that onFinished
    // writes to.
    Vornak::Event::ConnectionHandle mFinishedConnection =
        mSaves.getSaveFinishedSource().connect(&DatabaseSaveTest::onFinished, this);
};

TEST_F(DatabaseSaveTest, WithoutAnOverlayEachSaveStillUploadsAndIsAnnounced)
{
    // States the precondition: with no overlay entity about, nothing may hold up a save or its
    // announcement.
    ASSERT_EQ(Vornak::Application::findLogicByEntityName<SaveOverlay>(SaveOverlay::kEntityName), nullptr);
    ASSERT_EQ(mSaves.requestDatabaseSave(mDatabase), Plinth::PE_OK);
    // The same database is asked for again before the first job is collected. The two requests are
    // not merged, hence two uploads and two announcements.
    ASSERT_EQ(mSaves.requestDatabaseSave(mDatabase), Plinth::PE_OK);
    finishSaves();
    EXPECT_EQ(mFiles.uploads, 2);
    EXPECT_EQ(mFinished, (std::vector<bool>{true, true}));
    EXPECT_EQ(Vornak::Game::Testing::fileBytes(mFolder.remoteFile),
              Vornak::Game::Testing::fileBytes(mFolder.hostLocalPath));
}

TEST_F(DatabaseSaveTest, TheOverlayShowsTheSaveProgressUntilTheSaveIsDone)
{
    OverlayRig rig;
    ASSERT_EQ(mSaves.requestDatabaseSave(mDatabase), Plinth::PE_OK);
    // No frame has been played yet: the request itself brings the overlay up. In the same way it
    // is gone below as soon as the result is handed back.
    EXPECT_EQ(rig.text(kProgressMessage), "Save in progress.\nPlease do not turn off your computer.");
    EXPECT_TRUE(rig.isActive());
    EXPECT_TRUE(rig.shown(kProgress));
    EXPECT_FALSE(rig.shown(kErrorContent));
    EXPECT_FALSE(rig.shown(kUserName));
    // A save keeps the player's input.
    EXPECT_TRUE(rig.world.host.mLayers.calls.empty());

    finishSaves();
    EXPECT_EQ(mFinished, std::vector<bool>{true});
    EXPECT_FALSE(rig.isActive());
}

TEST_F(DatabaseSaveTest, AnUpdateErrorHoldsTheInputAndItsRetrySavesAgain)
{
    // Both statuses lead to the same error and message. The rig is new in each round but the
    // fixture is not, so mFinished is cleared and the uploads are counted from a value read in the
    // round.
    for (const uint32_t status : {2u, 7u}) {
        SCOPED_TRACE(status);
        OverlayRig rig;
        mFinished.clear();
        failSave(rig, status);
        // A failed save is not announced until the player has answered, so whoever waits for the
        // outcome goes on waiting.
        EXPECT_TRUE(mFinished.empty());
        const auto* error = dynamic_cast<const SaveOverlay::UpdateError*>(rig.overlay.getError());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getStatus(), status);
        EXPECT_EQ(rig.text(kErrorMessage), "There was a problem accessing save data. ");
        EXPECT_TRUE(rig.shown(kErrorContent));
        EXPECT_FALSE(rig.shown(kProgress));
        // In the order retry, continue, play without me, recreate: the first two are offered, the
        // others are not.
        EXPECT_EQ((std::vector<bool>{rig.shown(kRetry), rig.shown(kContinue), rig.shown(kPlayWithoutMe),
                                     rig.shown(kRecreate)}),
                  (std::vector<bool>{true, true, false, false}));
        EXPECT_EQ(rig.world.host.mLayers.calls, std::vector<std::string>{"open 0"});
        EXPECT_EQ(rig.world.host.mLayers.owners, std::vector<const Plinth::PEntity*>{&rig.entity.entity()});

        const int uploads = mFiles.uploads;
        // Answered from pad 2 rather than pad 0, so the error is not tied to the first player's
        // pad.
        rig.press("Button_Cross", 2);
        EXPECT_EQ(rig.overlay.getError(), nullptr);
        EXPECT_TRUE(rig.shown(kProgress));
        finishSaves();
        EXPECT_EQ(mFiles.uploads, uploads + 1);
        EXPECT_EQ(mFinished, std::vector<bool>{true});
        EXPECT_FALSE(rig.isActive());
        // One opening and one closing for the whole course of error, retry and finished save: the
        // retry does not open a second layer.
        EXPECT_EQ(rig.world.host.mLayers.calls, (std::vector<std::string>{"open 0", "close 41"}));
    }
}

TEST_F(DatabaseSaveTest, AnUpdateErrorAnsweredWithBGoesOnWithoutSaving)
{
    OverlayRig rig;
    failSave(rig, 2);
    const int uploads = mFiles.uploads;
    rig.press("Button_Circle");
    EXPECT_EQ(rig.overlay.getError(), nullptr);
    EXPECT_FALSE(rig.isActive());
    // Announced by the answer itself, before the service has run again, so that the game can go
    // on.
    EXPECT_EQ(mFinished, std::vector<bool>{false});
    // Runs whatever might have been queued, which shows that the answer did not ask for another
    // upload.
    finishSaves();
    EXPECT_EQ(mFiles.uploads, uploads);
}

TEST_F(DatabaseSaveTest, APadButtonHeldWhenTheErrorComesUpOnlyCountsOnceReleasedAndPressedAgain)
{
    OverlayRig rig;
    // Pressed before the save fails, so the button is already down when the error appears.
    rig.world.input.mDevices.pressPadButton(1, "Button_Cross");
    failSave(rig, 2);
    rig.frames(10);
    ASSERT_NE(rig.overlay.getError(), nullptr);
    // Letting go is not an answer either; the overlay needs to see the button up once before a
    // press counts.
    rig.world.input.mDevices.pressPadButton(1, "Button_Cross", 0.0f);
    rig.frames(1);
    ASSERT_NE(rig.overlay.getError(), nullptr);
    rig.press("Button_Cross", 1);
    EXPECT_EQ(rig.overlay.getError(), nullptr);
}

TEST_F(DatabaseSaveTest, ASignedOutUserGetsTheControllerOverlayAndTheSaveGoesAgainOnceTheyAreBack)
{
    OverlayRig rig;
    // The save database is the account's: pad 0's user.
    Vornak::Input::InputOwner& user = *rig.world.user(0);
    Vornak::dov::setMenuClaimed(user, true);
    user.mJoined = false;
    // Status 1 from a save leads to the log-out error, unlike the 2 and 7 above, and the overlay
    // then keeps its own error window hidden and leaves the screen to the controller overlay.
    failSave(rig, 1);
    ASSERT_NE(dynamic_cast<const SaveOverlay::LogOutUpdateError*>(rig.overlay.getError()), nullptr);
    EXPECT_FALSE(rig.shown(kErrorContent));
    // Gives the controller overlay time to come up; it need not do so in the first frame.
    rig.frames(20);
    EXPECT_EQ(rig.controllers.getShownUsers(), std::vector<Vornak::Input::InputOwner*>{&user});
    const int uploads = mFiles.uploads;
    // Its prompts are not the way out.
    rig.press("Button_Cross");
    EXPECT_NE(rig.overlay.getError(), nullptr);

    user.mJoined = true;
    // A single frame with the user back has to be enough to drop the error, close the controller
    // overlay with its input layer, and ask for the save again, all without a button.
    rig.frames(1);
    EXPECT_EQ(rig.overlay.getError(), nullptr);
    EXPECT_TRUE(rig.controllers.getShownUsers().empty());
    EXPECT_FALSE(rig.controllersEntity.activateable().isActive());
    EXPECT_FALSE(rig.controllers.holdsInputLayer());
    finishSaves();
    EXPECT_EQ(mFiles.uploads, uploads + 1);
    EXPECT_EQ(mFinished, std::vector<bool>{true});
}

TEST_F(DatabaseSaveTest, AControllerLostWhileTheSaveRunsIsShownOnceTheOverlayCloses)
{
    OverlayRig rig;
    Vornak::Input::InputOwner& player = *rig.world.user(1);
    Vornak::dov::setMenuClaimed(player, true);
    ASSERT_EQ(mSaves.requestDatabaseSave(mDatabase), Plinth::PE_OK);
    rig.world.unplug(1);
    // The same twenty frames are played again after the save. The player is shown then, so the
    // empty list here comes from the overlay being up and not from too short a wait.
    rig.frames(20);
    EXPECT_TRUE(rig.controllers.getShownUsers().empty());
    finishSaves();
    rig.frames(20);
    EXPECT_EQ(rig.controllers.getShownUsers(), std::vector<Vornak::Input::InputOwner*>{&player});
}

// The finished loads, counted off once per frame.
struct LoadRig {
    // Finished loads are not processed while a loading screen is up, so the rig starts with it
    // down.
    LoadRig()
    {
        loads.enable();
        loads.setLoadingScreenUp(false);
    }
    // Puts a result straight among the finished loads, with no service involved. It has no effect
    // on the overlay until processFinishedLoads takes it up.
    void finish(uint32_t tag, uint32_t status)
    {
        Vornak::Game::SaveDataResult result;
        result.mTag = tag;
        result.mStatus = status;
        loads.complete(result);
    }
    void onFirstLoad(bool) { ++firstLoads; }

    OverlayRig overlay;
    SaveDataLoads loads{&ignoreLoad};
    int firstLoads = 0;
    Vornak::Event::ConnectionHandle firstLoadConnection =
        loads.getFirstLoadSource().connect(&LoadRig::onFirstLoad, this);

    // Drops what it is given, as the tests supply their results through finish.
    static bool ignoreLoad(const Vornak::Game::SaveDataResult*, uint32_t) { return true; }
};

TEST(SaveDataLoads, AFailedLoadIsReportedAndItsRetryAsksForTheLoadAgain)
{
    const struct {
        uint32_t code;
        const char* message;
    } cases[] = {{1, "You'll need create more free space in system storage before you can continue."},
                 {3, "Your save data could not be loaded."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        LoadRig rig;
        rig.finish(7, c.code);
        rig.loads.processFinishedLoads();
        rig.overlay.frames(2);
        EXPECT_EQ(rig.overlay.text(kErrorMessage), c.message);
        // Retry is the one prompt a failed load offers: unlike a failed save, it cannot be passed
        // over.
        EXPECT_EQ((std::vector<bool>{rig.overlay.shown(kRetry), rig.overlay.shown(kContinue),
                                     rig.overlay.shown(kPlayWithoutMe), rig.overlay.shown(kRecreate)}),
                  (std::vector<bool>{true, false, false, false}));
        EXPECT_FALSE(rig.loads.isLoaded(7));
        EXPECT_EQ(rig.loads.getPendingCount(), 0u);
        rig.overlay.press("Button_Cross");
        // The count goes from 0 to 1: the retry has asked for the load again, and the overlay
        // closes without waiting for it to finish.
        EXPECT_EQ(rig.loads.getPendingCount(), 1u);
        EXPECT_EQ(rig.overlay.overlay.getError(), nullptr);
        EXPECT_FALSE(rig.overlay.isActive());
        EXPECT_EQ(rig.firstLoads, 0);
    }
}

TEST(SaveDataLoads, TheNewestErrorShowsFirstAndTheOlderOneComesBackOnceItIsAnswered)
{
    LoadRig rig;
    rig.finish(7, 1);
    // Each load is processed before the next one finishes, which settles which error is the newer.
    rig.loads.processFinishedLoads();
    rig.finish(8, 3);
    rig.loads.processFinishedLoads();
    rig.overlay.frames(2);
    EXPECT_EQ(rig.overlay.overlay.getErrorCount(), 2u);
    EXPECT_EQ(rig.overlay.text(kErrorMessage), "Your save data could not be loaded.");
    // Takes away the error of load 8 alone. The overlay stays up with that of load 7, and the
    // second press below closes it.
    rig.overlay.press("Button_Cross");
    EXPECT_EQ(rig.overlay.text(kErrorMessage),
              "You'll need create more free space in system storage before you can continue.");
    EXPECT_TRUE(rig.overlay.isActive());
    rig.overlay.press("Button_Cross");
    EXPECT_EQ(rig.overlay.overlay.getError(), nullptr);
    EXPECT_FALSE(rig.overlay.isActive());
    // The two errors share one input layer, opened with the first and closed after the last.
    EXPECT_EQ(rig.overlay.world.host.mLayers.calls, (std::vector<std::string>{"open 0", "close 41"}));
}

TEST(SaveDataLoads, TheFirstGoodLoadOfTheRunIsToldOnceAndEachMarksItsTagLoaded)
{
    LoadRig rig;
    rig.finish(7, 0);
    // Held back while a loading screen is up.
    rig.loads.setLoadingScreenUp(true);
    rig.loads.processFinishedLoads();
    // The result is kept rather than lost: the same load is marked once the screen is down,
    // without being finished again.
    EXPECT_FALSE(rig.loads.isLoaded(7));
    rig.loads.setLoadingScreenUp(false);
    rig.loads.processFinishedLoads();
    rig.finish(8, 0);
    rig.loads.processFinishedLoads();
    EXPECT_TRUE(rig.loads.isLoaded(7));
    EXPECT_TRUE(rig.loads.isLoaded(8));
    // Two good loads, one announcement: tag 8 is marked as loaded but no longer counts as the
    // first.
    EXPECT_EQ(rig.firstLoads, 1);
    EXPECT_TRUE(rig.loads.getCompletedLoads().empty());
}

TEST(SaveDataLoads, TheFirstGoodLoadHasTheOptionsScreenReadItsOptionsAgainAndWithoutOneSaysNothing)
{
    // Lives through both halves, the first without an options screen and the second with one. The
    // block ends the first rig, so the second has a fresh SaveDataLoads that has not yet told of a
    // first load.
    Vornak::Gui::Testing::ErrorSink reports;
    {
        LoadRig rig;
        rig.finish(7, 0);
        rig.loads.processFinishedLoads();
        EXPECT_EQ(rig.firstLoads, 1);
        EXPECT_EQ(reports.count("Unable to find options menu."), 0u);
    }
    LoadRig rig;
    MenuEntity optionsEntity{Vornak::dov::OptionsMenu::kEntityName};
    Vornak::dov::OptionsMenu options;
    optionsEntity.start(options);
    Vornak::dov::db::Options stored;
    stored.mVolumes01[1] = 0.25f;
    // Stored after the options screen has started, so the 0.25 found below can only have come from
    // reading the options again.
    Vornak::dov::getOptionsHost().setUserOptions(stored);
    rig.finish(7, 0);
    rig.loads.processFinishedLoads();
    EXPECT_FLOAT_EQ(options.getOpenedOptions().mVolumes01[1], 0.25f);
    // The options host is shared with other tests, so the changed volume is put back to the
    // defaults.
    Vornak::dov::getOptionsHost().setUserOptions({});
}

TEST(SaveOverlay, EachModeShowsItsTextAndALoadHoldsOneInputLayerOfTheEntity)
{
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
        OverlayRig rig;
        Vornak::dov::showSaveOverlay(rig.overlay, c.mode);
        // Shown twice on purpose of the check: the second call must not open another layer, and a
        // single progressFinished below still closes the overlay.
        Vornak::dov::showSaveOverlay(rig.overlay, c.mode);
        EXPECT_EQ(rig.text(kProgressMessage), c.text);
        EXPECT_EQ(rig.world.host.mLayers.calls, c.layers);
        EXPECT_TRUE(rig.isActive());
        EXPECT_TRUE(rig.shown(kProgress));

        rig.overlay.progressFinished();
        EXPECT_FALSE(rig.isActive());
        // The expected calls follow from the opened ones: {"open 0"} becomes {"open 0", "close
        // 41"}, while mode 0, which opened nothing, must close nothing.
        std::vector<std::string> closed = c.layers;
        if (!closed.empty())
            closed.push_back("close 41");
        EXPECT_EQ(rig.world.host.mLayers.calls, closed);
    }
}

} // namespace
} // namespace Harvo::Testing

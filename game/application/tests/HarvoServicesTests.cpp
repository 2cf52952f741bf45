// The game's services of every simulation step, each on its own: the pause while in the background,
// and the save-data loads held back and handed to the save-data service.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "application/Config.h"
#include "application/savedata/SaveData.h"
#include "base/CommandLine.h"
#include "game/application/BackgroundPause.h"
#include "game/application/Harvo.h"
#include "game/application/SaveDataLoads.h"
#include "game/menus/testsupport/InputLayerRecorder.h"

namespace Harvo::Testing {
namespace {

using Vornak::Application::BackgroundPause;
using Vornak::Application::Config;
using Vornak::Application::SaveDataLoads;

// Only a change of the flag may reach the input layer: repeated updates with the same value record
// nothing. The setting picks which pair of calls is made, open and close for "1", push and pop
// otherwise.
TEST(BackgroundPause, LosingTheForegroundPausesOnceAndRegainingItUndoesThatOnce)
{
    const struct {
        const char* setting;
        std::vector<std::string> expected;
    } cases[] = {
        {"1", {"open 1", "close 41", "open 1", "close 42"}},
        {"0", {"push 0", "pop", "push 0", "pop"}},
        {nullptr, {"push 0", "pop", "push 0", "pop"}},
    };
    for (const auto& test : cases) {
        Config config;
        // A null setting leaves the key out altogether, and the expected calls are then those of
        // "0".
        if (test.setting)
            config.setValue("pausewheninbackground", test.setting);
        Vornak::dov::Testing::InputLayerRecorder recorder;
        BackgroundPause pause;
        // The flag rises at the second and seventh update and falls at the fifth and eighth, so
        // two pauses and two resumes give four calls. With "1" the second close has to name 42,
        // not 41 again.
        for (const bool inactive : {false, true, true, true, false, false, true, false}) {
            pause.update(inactive, config, &recorder);
            EXPECT_EQ(pause.isActive(), inactive);
        }
        EXPECT_EQ(recorder.calls, test.expected) << (test.setting ? test.setting : "missing");
        for (const Plinth::PEntity* owner : recorder.owners)
            EXPECT_EQ(owner, nullptr);
    }
}

// Members are built in the order they are declared, so `arguments` must stay above `service`,
// which takes it in its constructor.
struct SaveDataService {
    Vornak::CommandLine arguments;
    Vornak::Game::SaveData service{arguments, nullptr};
};

bool ignoreLoad(const Vornak::Game::SaveDataResult*, uint32_t) { return true; }

TEST(SaveDataLoads, ATagAlreadyWaitingAddsNothing)
{
    SaveDataLoads loads(&ignoreLoad);
    // The last 5 comes after a 6, so a check against the newest tag alone would leave three
    // waiting instead of two.
    for (const uint32_t tag : {5u, 5u, 6u, 5u})
        loads.request(tag);
    EXPECT_EQ(loads.getPendingCount(), 2u);
}

TEST(SaveDataLoads, RequestsWaitForLoadingToBeEnabledAndTheLoadingScreenToGo)
{
    // Both conditions must hold before anything moves. Pending and in flight add up to 2 in every
    // row: a request is either still held or handed over, never dropped.
    const struct {
        bool enabled;
        bool loadingScreenUp;
        uint32_t pending;
        int32_t inFlight;
    } cases[] = {
        {false, true, 2, 0},
        {true, true, 2, 0},
        {false, false, 2, 0},
        {true, false, 0, 2},
    };
    for (const auto& test : cases) {
        SaveDataService saveData;
        SaveDataLoads loads(&ignoreLoad);
        // The loading screen counts as up from construction, so requests are held until the owner
        // says it has gone.
        EXPECT_TRUE(loads.isLoadingScreenUp());
        loads.request(1);
        loads.request(2);
        if (test.enabled)
            loads.enable();
        loads.setLoadingScreenUp(test.loadingScreenUp);
        // Holding everything back is no error: the result is PE_OK in all four cases.
        EXPECT_EQ(loads.pump(saveData.service), Plinth::PE_OK);
        EXPECT_EQ(loads.getPendingCount(), test.pending) << test.enabled << test.loadingScreenUp;
        EXPECT_EQ(loads.getLoadsInFlight(), test.inFlight) << test.enabled << test.loadingScreenUp;
    }
}

TEST(SaveDataLoads, AFinishedLoadWaitsWithItsStatusTagAndMessage)
{
    SaveDataLoads loads(&ignoreLoad);
    Vornak::Game::SaveDataResult failed;
    failed.mStatus = Vornak::Game::SaveDataResult::kLoadFailed;
    failed.mTag = 7;
    failed.mMessage = Vornak::Game::SaveDataResult::kLoadFailedMessage;
    loads.complete(failed);
    // A default result is queued as well, behind the failed one, so the front entry checked below
    // is the one completed first.
    loads.complete(Vornak::Game::SaveDataResult{});
    ASSERT_EQ(loads.getCompletedLoads().size(), 2u);
    const SaveDataLoads::CompletedLoad& first = loads.getCompletedLoads().front();
    EXPECT_EQ(first.mStatus, Vornak::Game::SaveDataResult::kLoadFailed);
    EXPECT_EQ(first.mTag, 7u);
    EXPECT_STREQ(first.mMessage.getText(), "Error loading save data.");
}

TEST(KeyboardAndMouseSeparate, TheValueIsCutToAWholeNumberAndAnyButZeroCounts)
{
    struct Case {
        const char* value;
        bool separate;
    };
    // The cut comes before the test against zero: "0.7" becomes 0 and is false, "1.5" becomes 1
    // and is true. Text that is no number counts as 0, and "1e20", far beyond 32 bits, still
    // counts as set.
    const Case cases[] = {
        {"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"0.7", false}, {"1.5", true},
        {"word", false}, {"", false}, {"1e20", true},
    };
    for (const Case& c : cases) {
        Config config;
        config.setValue("kbmouseseparate", c.value);
        EXPECT_EQ(Vornak::Application::readKeyboardAndMouseSeparate(config), c.separate) << '"' << c.value << '"';
    }
    // Without the key.
    EXPECT_FALSE(Vornak::Application::readKeyboardAndMouseSeparate(Config()));
}

} // namespace
} // namespace Harvo::Testing

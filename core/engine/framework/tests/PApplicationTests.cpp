#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ApplicationTestSupport.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/threads/PTimer.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/SceneWideTestSupport.h"
#include "engine/testsupport/SteppedClocks.h"

namespace Plinth::Testing {
namespace {

using PFramework::PApplication;
using PRendering::PRenderThread;

// Used as a filter on the logged calls. It has no resizeDevice or viewport entries, so those never
// count when a test looks at what ran after a failing stage.
const std::vector<std::string> kStages = {"initializeDevice", "initializeInput", "initApplication", "initScene",
                                          "processInput",     "animate",         "resize",          "render",
                                          "exitScene",        "exitApplication", "releaseDevice",   "terminateInput"};

TEST(PApplicationCurrent, TheLastConstructedIsCurrentUntilItGoes)
{
    EXPECT_EQ(PApplication::getCurrent(), nullptr);
    {
        PApplication first;
        PApplication second;
        EXPECT_EQ(PApplication::getCurrent(), &second);
        EXPECT_EQ(first.getName(), "PlinthFrameworkApplication");
        EXPECT_EQ(&second.getInputMapper(), second.getInputMapperPointer());
        EXPECT_EQ(second.getFrameFunction(), &PApplication::runFrame);
        EXPECT_EQ(second.getWidth(), 1280u);
        EXPECT_EQ(second.getHeight(), 720u);

        // The free functions take no application and act on the current one, so the second changes
        // while the first keeps its exit flag clear.
        PFramework::setApplicationSize(640, 360);
        PFramework::requestApplicationExit(true);
        EXPECT_EQ(second.getWidth(), 640u);
        EXPECT_EQ(second.getHeight(), 360u);
        EXPECT_TRUE(second.isResizePending());
        EXPECT_TRUE(second.isExitRequested());
        EXPECT_FALSE(first.isExitRequested());
    }
    // Both applications are gone here, the second destroyed before the first because it was
    // declared later.
    EXPECT_EQ(PApplication::getCurrent(), nullptr);
    // Nothing to act on.
    PFramework::setApplicationSize(1, 1);
    PFramework::requestApplicationExit(true);
}

// The usage line names the program and comes first, with the help's own line and a blank one;
// the switches follow, one a line.
TEST(PApplicationUsage, TheUsageLineComesBeforeTheSwitches)
{
    PApplication application;
    CapturingSink sink;
    application.reportUsage("Harvo.exe");
    ASSERT_GT(sink.m_lines.size(), 4u);
    const std::vector<std::string> head = {
        "Usage: Harvo.exe -resolution=<resolution> -msaa=<msaa> -vsync<vsync> -host=<host> -script=<C:\\script.txt>\n",
        "-? -help\n", "\n"};
    for (size_t line = 0; line < head.size(); ++line) {
        EXPECT_EQ(sink.m_lines[line].text, head[line]);
        EXPECT_EQ(sink.m_lines[line].channel, PChannel::Detail);
    }
    // Searching backwards from position 0 can only match at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(sink.m_lines[3].text.rfind("  -help ", 0), 0u) << sink.m_lines[3].text;
}

TEST_F(ApplicationTest, StartFramesAndEndRunTheStagesInOrder)
{
    ASSERT_EQ(initialize(), PE_OK);
    EXPECT_EQ(PRenderThread::instance().getState(), PRenderThread::State::Running);
    EXPECT_TRUE(m_application.getRenderer().isReady());
    ASSERT_EQ(m_application.callFrameFunction(), PE_OK);
    ASSERT_EQ(m_application.callFrameFunction(), PE_OK);
    ASSERT_EQ(m_application.terminate(), PE_OK);
    EXPECT_NE(PRenderThread::instance().getState(), PRenderThread::State::Running);
    EXPECT_FALSE(m_application.getRenderer().isReady());
    // Terminate also drops the name, so its text is null afterwards, while the frame counts below
    // can still be read.
    EXPECT_EQ(m_application.getName().getText(), nullptr);

    // The first frame resizes before anything else, and again for the resize that initialise left
    // pending; later frames do not.
    const std::vector<std::string> expected = {
        "initializeDevice", "initializeInput", "initApplication", "initScene",
        "resize", "resizeDevice", "processInput", "animate", "resize", "resizeDevice", "render",
        "processInput", "animate", "render",
        "exitScene", "exitApplication", "releaseDevice", "terminateInput"};
    EXPECT_EQ(standIns().m_calls, expected);
    EXPECT_FALSE(m_application.isResizePending());
    EXPECT_EQ(m_application.getFrameCount(), 2);
    EXPECT_EQ(m_application.getRenderer().getFrameCount(), 2u);
    EXPECT_TRUE(errors().empty());
}

// One row of the failure table: the stage made to fail, the code the run must return and what must
// be seen afterwards.
struct StageFailure {
    const char* m_stage;
    PResult m_code;
    // The report that ends the run; null for a stage that fails silently.
    const char* m_report;
    // Whether terminate still ran its steps after the failure.
    bool m_terminated;
};

TEST_F(ApplicationTest, AFailingStageStopsTheRunWithItsCodeAndText)
{
    // The rows marked false are stages that terminate itself runs: a failure there ends terminate
    // at once, so no later step follows. A failure in the other rows comes from initialise or a
    // frame, and terminate can still run all its steps.
    const StageFailure failures[] = {
        {"initializeDevice", PE_UNKNOWN_ERROR,
         "Error initializing Plinth Render Interface with error: \"initializeDevice broke\"\n", true},
        {"initializeInput", PE_UNKNOWN_ERROR, nullptr, true},
        {"initApplication", PE_NOT_FOUND, "App failed during initApplication with error: \"initApplication broke\" (19)\n", true},
        {"initScene", PE_OUT_OF_MEMORY, "App failed during initScene with error: \"initScene broke\" (13)\n", true},
        {"processInput", PE_INVALID_ARGUMENT, nullptr, true},
        {"animate", PE_CORRUPT_DATA, "App failed during animate with error: \"animate broke\"\n", true},
        {"render", PE_NOT_FOUND, "App failed during render with error: \"render broke\"\n", true},
        {"exitScene", PE_ACCESS_DENIED, "App failed during exitScene with error: \"exitScene broke\"\n", false},
        {"exitApplication", PE_ACCESS_DENIED, "App failed during exitApplication with error: \"exitApplication broke\"\n",
         false},
        {"terminateInput", PE_UNKNOWN_ERROR,
         "App failed during PInput::Terminate() with error: \"terminateInput broke\"\n", false},
    };
    for (const StageFailure& failure : failures) {
        SCOPED_TRACE(failure.m_stage);
        // A new application for each row keeps one row's failure from reaching the next. The
        // record and the sink are shared, so they are emptied by hand, the record before the
        // failure is planned in it.
        LoggingApplication application;
        application.setDeviceParameters(&m_parameters);
        standIns() = {};
        standIns().m_failures[failure.m_stage] = failure.m_code;
        m_sink.m_lines.clear();

        PResult result = application.initialize(nullptr, 0);
        // Frames run only while everything has succeeded. With initScene failing, no frame runs at
        // all; with animate failing, the first frame ends the loop and the second is never
        // started.
        for (int frame = 0; result == PE_OK && frame < 2; ++frame)
            result = application.callFrameFunction();
        // After an earlier failure terminate is still called, but its result is dropped so that
        // the code of the failing stage is the one compared.
        if (result == PE_OK)
            result = application.terminate();
        else
            application.terminate();
        EXPECT_EQ(result, failure.m_code);

        // The run ends at the failing stage: after it come only terminate's steps, or nothing when
        // terminate itself failed.
        const std::vector<std::string> calls = standIns().callsAmong(kStages);
        // The planned failure strikes at the stage's first call, so the first match is the failing
        // one. For animate, the names after it must be exitScene, exitApplication, releaseDevice
        // and terminateInput; for exitScene there must be none.
        const auto failed = std::find(calls.begin(), calls.end(), failure.m_stage);
        ASSERT_NE(failed, calls.end());
        const std::vector<std::string> after(failed + 1, calls.end());
        const std::vector<std::string> terminateSteps = {"exitScene", "exitApplication", "releaseDevice",
                                                         "terminateInput"};
        EXPECT_EQ(after, failure.m_terminated ? terminateSteps : std::vector<std::string>{});
        const std::vector<std::string> errorLines = errors();
        if (failure.m_report) {
            EXPECT_NE(std::find(errorLines.begin(), errorLines.end(), failure.m_report), errorLines.end());
        } else {
            // Only the stand-in's own report.
            EXPECT_EQ(errorLines, std::vector<std::string>{std::string(failure.m_stage) + " broke\n"});
        }
        // The render thread is a single instance shared by all rows, and a row whose terminate
        // stopped early may not have reached the step that ends it.
        PRenderThread::instance().terminate();
    }
}

TEST_F(ApplicationTest, WithoutMemoryForTheRenderCommandsInitialiseFails)
{
    // Memory runs out right after initApplication, at the first block initialise asks for.
    struct RunningDry : LoggingApplication {
        // This runs inside initialise, so allocations start failing at exactly this point of the
        // start and not before. It replaces the logging version, so the stage itself does not show
        // in the record.
        PResult initApplication(char**, int32_t) override
        {
            m_failing.emplace();
            return PE_OK;
        }
        // Optional so that the refusal can begin in the middle of initialise and be lifted again
        // before the application goes.
        std::optional<FailingAllocations> m_failing;
    } application;
    application.setDeviceParameters(&m_parameters);
    EXPECT_EQ(application.initialize(nullptr, 0), PE_OUT_OF_MEMORY);
    // One refusal shows that initialise gave up at the first block it could not get and did not go
    // on to ask for others.
    EXPECT_EQ(application.m_failing->getRefused(), 1);
    // Memory has to be available again before the checks below, which build strings and vectors,
    // and before terminate.
    application.m_failing.reset();
    EXPECT_FALSE(application.getRenderer().isReady());
    EXPECT_TRUE(standIns().callsAmong({"initScene"}).empty());
    EXPECT_EQ(application.terminate(), PE_OK);
}

TEST_F(ApplicationTest, AFailedFrameSkipsTheRestOfTheFrame)
{
    ASSERT_EQ(initialize(), PE_OK);
    // The viewports are made on the heap and handed over by addViewport; the test does not delete
    // them, and terminate is what calls their release.
    auto* first = new LoggingViewport(&m_application, "first");
    auto* second = new LoggingViewport(&m_application, "second");
    ASSERT_EQ(m_application.addViewport(first), PE_OK);
    ASSERT_EQ(m_application.addViewport(second), PE_OK);

    // Viewports render in the order they were added and before the application's own render, so
    // this failure must keep both of the later calls out of the record.
    standIns().m_failures["first.render"] = PE_OUT_OF_RANGE;
    EXPECT_EQ(m_application.callFrameFunction(), PE_OUT_OF_RANGE);
    EXPECT_TRUE(standIns().callsAmong({"second.render", "render"}).empty());
    EXPECT_EQ(errors().back(), "App failed during viewport render with error: \"first.render broke\"\n");

    // A pending resize that fails reports and stays pending.
    standIns() = {};
    // Clearing the record also dropped the planned viewport failure, so the resize is the only
    // thing that can fail in this frame.
    m_application.setResizePending();
    standIns().m_failures["resize"] = PE_UNKNOWN_ERROR;
    EXPECT_EQ(m_application.callFrameFunction(), PE_UNKNOWN_ERROR);
    EXPECT_EQ(errors().back(), "App failed during resize with error: \"resize broke\"\n");
    EXPECT_TRUE(m_application.isResizePending());

    // Terminate releases the viewports in order before the scene goes, and stops at a failing one.
    standIns() = {};
    standIns().m_failures["second.release"] = PE_ACCESS_DENIED;
    EXPECT_EQ(m_application.terminate(), PE_ACCESS_DENIED);
    // The whole record is compared, so it also shows that exitScene never ran after the failed
    // release.
    EXPECT_EQ(standIns().m_calls, (std::vector<std::string>{"first.release", "second.release"}));
}

TEST_F(ApplicationTest, TheExitFlagEndsTheFrameBeforeItTouchesAnything)
{
    ASSERT_EQ(initialize(), PE_OK);
    m_application.requestExit(true);
    standIns() = {};
    // A requested exit is told to the caller as a failing code, though no stage has failed.
    // Whoever runs the frames has to look at the exit flag to tell the two apart.
    EXPECT_EQ(m_application.callFrameFunction(), PE_UNKNOWN_ERROR);
    EXPECT_TRUE(standIns().m_calls.empty());
    // Neither the application's counter nor the renderer's moves, because the flag is looked at
    // before the frame begins.
    EXPECT_EQ(m_application.getFrameCount(), 0);
    EXPECT_EQ(m_application.getRenderer().getFrameCount(), 0u);
    // Initialise clears it again.
    ASSERT_EQ(m_application.terminate(), PE_OK);
    // The same application object can be initialised again once it has been terminated.
    ASSERT_EQ(initialize(), PE_OK);
    EXPECT_FALSE(m_application.isExitRequested());
    EXPECT_EQ(m_application.getFrameFunction(), &PApplication::runFrame);
    ASSERT_EQ(m_application.terminate(), PE_OK);
}

TEST_F(ApplicationTest, TheRendererHandsItsDrawsTheCameraFromTheEngineDeviceContext)
{
    // The scene-wide block carries the camera's matrices and the device's ambient light to every
    // shader; a renderer without the engine's device context has none, and draws land nowhere.
    ASSERT_EQ(PRendering::initializeSceneWideParameters(PRendering::PSceneWideParameterSet::kDefaultCopyCount), PE_OK);
    ASSERT_EQ(initialize(), PE_OK);
    const PRendering::PViewRecord camera = makeSceneWideTestCamera(1.0f, 5.0f);
    PRendering::PRenderer& renderer = m_application.getRenderer();
    renderer.setCamera(camera);
    EXPECT_NE(renderer.getSceneWideBlock(), nullptr);
    EXPECT_EQ(m_application.terminate(), PE_OK);
    PRendering::terminateSceneWideParameters();
}

// The engine clock moves only when the test moves it.
class ApplicationTimeTest : public ApplicationTest {
protected:
    // The stepped clocks must be the source before the timer is initialised, and the start time is
    // recorded last so that it is read from them too.
    void SetUp() override
    {
        ApplicationTest::SetUp();
        PTimer::setSource(&m_clocks);
        ASSERT_EQ(PTimer::initialise(), PE_OK);
        PTimer::recordEngineStartTime();
    }
    // Undone in the reverse order: the timer stops before its source is taken away, and the source
    // is cleared while the fixture, which owns the clocks, still exists.
    void TearDown() override
    {
        PTimer::terminate();
        PTimer::setSource(nullptr);
        ApplicationTest::TearDown();
    }
    // Moves both clocks by the same time, at 1000 counter ticks a millisecond: 250 ms adds 250000
    // ticks. The cast comes before the multiplication so that a long step cannot overflow 32 bits.
    void advance(uint32_t milliseconds)
    {
        m_clocks.m_milliseconds += milliseconds;
        m_clocks.m_counter += uint64_t(milliseconds) * 1000;
    }
    // A failed assertion here leaves only this helper; the calling test goes on and reports its
    // own checks as well.
    void frame()
    {
        ASSERT_EQ(m_application.callFrameFunction(), PE_OK);
    }

    SteppedClocks m_clocks;
};

TEST_F(ApplicationTimeTest, OnTheClockTheFirstFrameTakesNoTimeAndTheTotalCountsFromInitialise)
{
    // These 5 s pass before initialise and must not show in the total, which reads 0.25 after the
    // next 250 ms.
    advance(5000);
    ASSERT_EQ(initialize(), PE_OK);
    advance(250);
    frame();
    EXPECT_DOUBLE_EQ(m_application.getTotalElapsedTime(), 0.25);
    // The first frame has no earlier frame to measure from, so its step is zero even though 250 ms
    // have passed since initialise.
    EXPECT_EQ(m_application.getElapsedTime(), 0.0);
    advance(100);
    frame();
    // 0.1 and 0.35 have no exact binary form, hence the tolerance here and in the next check.
    EXPECT_NEAR(m_application.getTotalElapsedTime(), 0.35, 1e-9);
    EXPECT_NEAR(m_application.getElapsedTime(), 0.1, 1e-9);
    ASSERT_EQ(m_application.terminate(), PE_OK);
}

TEST_F(ApplicationTimeTest, AFixedStepAdvancesTheTotalExactlyWhateverTheClockDoes)
{
    // The options are process-wide, and the step is set before initialise. A step of 0.5 is exact
    // in binary, so the sums below can be compared for equality.
    PFramework::getCommandLineOptions().m_fixedTimeStep = 0.5f;
    ASSERT_EQ(initialize(), PE_OK);
    // Clocks that stand still, creep or jump by 3 s must all give the same step: five frames bring
    // the total to 2.5.
    const uint32_t clockSteps[] = {0, 3000, 1, 0, 700};
    double expectedTotal = 0.0;
    for (uint32_t step : clockSteps) {
        advance(step);
        frame();
        expectedTotal += 0.5;
        EXPECT_EQ(m_application.getTotalElapsedTime(), expectedTotal);
    }
    EXPECT_EQ(m_application.getElapsedTime(), 0.5);
    ASSERT_EQ(m_application.terminate(), PE_OK);
}

TEST_F(ApplicationTimeTest, TheFrameRateIsMeasuredOverMoreThanTwoSeconds)
{
    PFramework::getCommandLineOptions().m_fixedTimeStep = 0.5f;
    ASSERT_EQ(initialize(), PE_OK);
    frame();
    EXPECT_FALSE(m_application.isFrameRateReady());
    // The measurement may hold frames of earlier applications: run until it first completes.
    for (int i = 0; i < 8 && !m_application.isFrameRateReady(); ++i)
        frame();
    ASSERT_TRUE(m_application.isFrameRateReady());

    // From then on a new rate comes only after more than 2 s: 5 frames of 0.5 s.
    const float first = m_application.getFrameRate();
    // Four frames add up to exactly 2.0 s, which is not yet more than 2, so the old rate has to
    // stand.
    for (int i = 0; i < 4; ++i) {
        frame();
        EXPECT_EQ(m_application.getFrameRate(), first);
    }
    frame();
    // The fifth frame brings the span to 2.5 s, and 5 frames / 2.5 s = 2 frames a second.
    EXPECT_EQ(m_application.getFrameRate(), 2.0f);
    ASSERT_EQ(m_application.terminate(), PE_OK);
}

} // namespace
} // namespace Plinth::Testing

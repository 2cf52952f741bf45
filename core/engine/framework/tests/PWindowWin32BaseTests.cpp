/*
 * Tests the window layer in two ways. The first three tests pass tables of inputs to free
 * functions and compare the results. The others drive a real window: they send or post messages to
 * it, then read back the shared window state, the application's settings and its exit and inactive
 * flags. That state is global and outlives a test, so the shared fixture resets it before each
 * test, while the close test builds a window of its own. Both fixtures initialise the context
 * lock's mutex before a window exists and terminate it after the window is gone.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/device/PD3D11ContextLock.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PWindowWin32Base.h"
#include "engine/framework/tests/WindowTestCalls.h"

namespace Plinth::PFramework {
namespace {

// Host mode overrides the other inputs: the last two rows repeat the inputs of two earlier
// minimised rows with only the host flag changed, and expect all three flags to be false.
TEST(Window, DisplayModeDecision)
{
    const struct {
        uint8_t fullscreen, borderless;
        bool active, minimised, host;
        PDisplayModeDecision expected;
    } cases[] = {
        {0, 0, true, false, false, {false, false, true}},
        {0, 0, false, false, false, {false, false, true}},
        {0, 0, true, true, false, {true, false, true}},
        {1, 0, true, false, false, {false, true, false}},
        {1, 0, false, false, false, {true, false, false}},
        {1, 1, true, false, false, {false, false, false}},
        {1, 1, false, false, false, {true, false, false}},
        {1, 0, true, true, false, {true, true, false}},
        {1, 0, true, true, true, {false, false, false}},
        {0, 0, true, true, true, {false, false, false}},
    };
    for (const auto& c : cases) {
        // Made afresh for each row, so that only the two fields set below differ from the
        // defaults.
        PApplicationSettings settings;
        settings.m_fullscreen = c.fullscreen;
        settings.m_fullscreenWindowed = c.borderless;
        const PDisplayModeDecision mode = decideDisplayMode(settings, c.active, c.minimised, c.host);
        // The uint8_t values are cast because a stream would print them as characters. Message
        // writes a bool as a word, so the row 1, 0, true, true, false is labelled 10truetruefalse.
        const auto label = testing::Message() << int(c.fullscreen) << int(c.borderless) << c.active << c.minimised
                                              << c.host;
        EXPECT_EQ(mode.m_minimise, c.expected.m_minimise) << label;
        EXPECT_EQ(mode.m_exclusive, c.expected.m_exclusive) << label;
        EXPECT_EQ(mode.m_windowed, c.expected.m_windowed) << label;
    }
}

// Expected sizes are the outer window first, then the client. The frame adds 3 + 3 to the width
// and 22 + 3 to the height, so a client of 1280 x 720 needs 1286 x 745.
TEST(Window, AWindowThatIsNotFullScreenFitsTheMonitor)
{
    // A frame of 3 pixels with a caption of 19 above the client.
    constexpr int32_t kFrame[4] = {3, 22, 3, 3};
    const PMonitorRectangle small{0, 0, 1280, 720};
    // On 1920 x 1080, a window asked for at 900, -10 would overrun the right edge, so it moves to
    // 1920 - 1286 = 634 and to top 0. On 1280 x 720 the framed size does not fit, so the frame
    // goes and the client is cut to the screen. A client 1024 wide is centred at (1280 - 1024) / 2
    // = 128. Positions count from the monitor's origin, hence 1920 on the second one. An empty
    // monitor rectangle changes nothing.
    const struct {
        const char* name;
        PMonitorRectangle monitor;
        int32_t clientWidth, clientHeight, left, top;
        PWindowPlacement expected;
    } cases[] = {
        {"fits framed where it is", {0, 0, 1920, 1080}, 1280, 720, 100, 50, {100, 50, 1286, 745, 1280, 720, true}},
        {"moved inside", {0, 0, 1920, 1080}, 1280, 720, 900, -10, {634, 0, 1286, 745, 1280, 720, true}},
        {"the screen's size shows whole without a frame", small, 1280, 720, 0, 0, {0, 0, 1280, 720, 1280, 720, false}},
        {"larger than the screen is cut to it", small, 1280, 1024, 0, 0, {0, 0, 1280, 720, 1280, 720, false}},
        {"narrower but too tall is centred", small, 1024, 768, 0, 0, {128, 0, 1024, 720, 1024, 720, false}},
        {"on a second monitor", {1920, 0, 1280, 720}, 1920, 1080, 0, 0, {1920, 0, 1280, 720, 1280, 720, false}},
        {"an unread monitor leaves it as asked", {}, 1280, 1024, 7, 8, {7, 8, 1286, 1049, 1280, 1024, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PWindowPlacement placement =
            placeWindowOnMonitor(c.monitor, c.clientWidth, c.clientHeight, kFrame, c.left, c.top);
        EXPECT_EQ(placement.m_left, c.expected.m_left);
        EXPECT_EQ(placement.m_top, c.expected.m_top);
        EXPECT_EQ(placement.m_width, c.expected.m_width);
        EXPECT_EQ(placement.m_height, c.expected.m_height);
        EXPECT_EQ(placement.m_clientWidth, c.expected.m_clientWidth);
        EXPECT_EQ(placement.m_clientHeight, c.expected.m_clientHeight);
        EXPECT_EQ(placement.m_framed, c.expected.m_framed);
    }
}

// The suffix is added only to a name that has text: an empty or null name gives an empty title,
// not a bare suffix.
TEST(Window, TitleIsTheNameAndTheSuffix)
{
    const struct {
        const char* name;
        const char* suffix;
        const char* title;
    } cases[] = {
        {"Brindlecast", " (D3D11)", "Brindlecast (D3D11)"},
        {"Brindlecast", nullptr, "Brindlecast"},
        {"", " (D3D11)", ""},
        {nullptr, " (D3D11)", ""},
    };
    for (const auto& c : cases) {
        // Left uninitialised, so the comparison also relies on the terminator being written when
        // the title is empty.
        char title[64];
        makeWindowTitle(c.name, c.suffix, title, sizeof title);
        EXPECT_STREQ(title, c.title);
    }
    // Six bytes hold five characters and the terminator, so the name itself is cut and no suffix
    // fits.
    char small[6];
    makeWindowTitle("Brindlecast", " (D3D11)", small, sizeof small);
    EXPECT_STREQ(small, "Brind");
}

using namespace Testing;

// A current application with a window of 640 x 360 made for it; the window state starts afresh.
struct WindowedApplication {
    // The size goes into the settings before createWindow, which reads them through the pointer
    // the window was given. The handle is then taken from the global state, since createWindow
    // returns only a result.
    WindowedApplication()
    {
        getWindowState() = {};
        application.getSettings().m_width = 640;
        application.getSettings().m_height = 360;
        created = window.createWindow(PWindowWin32Base::kTitleSuffix);
        handle = getWindowState().m_window;
        discardMessages();
    }
    ~WindowedApplication()
    {
        // A close handled outside a pump has already destroyed the window by now.
        if (isWindow(handle))
            destroyWindow(handle);
        // Also takes a quit message the test left on the thread's queue, which the next test would
        // otherwise find.
        discardMessages();
        getWindowState() = {};
    }

    // Back to the state after creation, the window kept (and shown again if a test minimised it).
    void reset()
    {
        // Comes before the clearing below, because showing a window can send it messages that
        // change the state.
        restoreWindow(handle);
        discardMessages();
        getWindowState() = {};
        // Clearing the state dropped the handle too, and the window still exists.
        getWindowState().m_window = handle;
        // Replaces the settings whole, so a full-screen flag set by the last test goes as well;
        // the size must then be set again.
        application.getSettings() = {};
        application.getSettings().m_width = 640;
        application.getSettings().m_height = 360;
        application.requestExit(false);
        application.setInactive(false);
    }

    PApplication application;
    // Holds a pointer into the application's settings, so the application is declared first and
    // destroyed last.
    PWindowWin32Base window{&application.getSettings()};
    // Kept for a test to check, since the ASSERT macros cannot be used in a constructor.
    PResult created;
    void* handle;
};

// One window for the suite: without a window manager each window takes seconds to go.
class ApplicationWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(PRendering::PD3D11ContextLock::initialiseMutex(), PE_OK);
        s_shared = new WindowedApplication;
    }
    static void TearDownTestSuite()
    {
        // The window goes while the mutex still exists.
        delete s_shared;
        s_shared = nullptr;
        PRendering::PD3D11ContextLock::terminateMutex();
    }
    void SetUp() override { s_shared->reset(); }

    static WindowedApplication* s_shared;
};

WindowedApplication* ApplicationWindow::s_shared = nullptr;

TEST_F(ApplicationWindow, IsOfTheFrameworkClassTitledWithTheSuffixAndSizedByTheSettings)
{
    WindowedApplication& app = *s_shared;
    // These two stop the test on failure, as the checks below need a live window.
    ASSERT_EQ(app.created, PE_OK);
    ASSERT_TRUE(isWindow(app.handle));
    EXPECT_EQ(getWindowClassName(app.handle), "PlinthFrameworkClass");
    EXPECT_EQ(getWindowTitle(app.handle), "PlinthFrameworkApplication (D3D11)");
    int32_t width = 0;
    int32_t height = 0;
    // The settings give the size of the client area; the framed window is larger.
    getClientSize(app.handle, width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 360);
    EXPECT_EQ(getWindowUserData(app.handle), &app.window);
}

// Each row runs reset, prepare, send, check. Rows named "hosted" repeat a message in host mode: a
// restore then writes its size to the settings, while deactivation and Alt+Enter leave the state
// and settings alone.
TEST_F(ApplicationWindow, MessagesChangeTheWindowState)
{
    struct Case {
        const char* name;
        // Width and height matter to a restore; the host message takes the width as its window.
        WindowMessage message;
        uint32_t width, height;
        std::function<void(WindowedApplication&)> prepare;
        intptr_t result;
        std::function<void(WindowedApplication&)> check;
    };
    auto nothing = [](WindowedApplication&) {};
    auto hosted = [](WindowedApplication&) { getWindowState().m_hostMode = 1; };
    const Case cases[] = {
        {"minimise", WindowMessage::Minimise, 0, 0, nothing, 0,
         [](WindowedApplication&) {
             EXPECT_EQ(getWindowState().m_minimised, 1);
             EXPECT_EQ(getWindowState().m_active, 0);
             // Only applying the display mode starts the wait.
             EXPECT_EQ(getWindowState().m_waitForMessages, 0);
         }},
        {"restore", WindowMessage::Restore, 800, 600,
         [](WindowedApplication&) {
             // Sets up what a minimise followed by applying the display mode leaves, so that the
             // restore has something to undo.
             getWindowState().m_minimised = getWindowState().m_waitForMessages = 1;
             getWindowState().m_active = 0;
         },
         0,
         [](WindowedApplication& app) {
             EXPECT_EQ(getWindowState().m_minimised, 0);
             EXPECT_EQ(getWindowState().m_waitForMessages, 0);
             EXPECT_EQ(getWindowState().m_active, 1);
             EXPECT_EQ(app.application.getSettings().m_width, 640);
             EXPECT_EQ(app.application.getSettings().m_height, 360);
         }},
        {"restore hosted", WindowMessage::Restore, 800, 600, hosted, 0,
         [](WindowedApplication& app) {
             EXPECT_EQ(app.application.getSettings().m_width, 800);
             EXPECT_EQ(app.application.getSettings().m_height, 600);
         }},
        {"deactivate", WindowMessage::Deactivate, 0, 0, nothing, 0,
         [](WindowedApplication& app) {
             const PWindowState& state = getWindowState();
             EXPECT_EQ(state.m_active, 0);
             EXPECT_TRUE(app.application.isInactive());
             EXPECT_EQ(state.m_focus[0] + state.m_focus[1], 0);
             // Deactivation suppresses all three mouse buttons: flags of 1 add up to 3.
             EXPECT_EQ(state.m_mouseButtonSuppression[0] + state.m_mouseButtonSuppression[1] +
                           state.m_mouseButtonSuppression[2],
                       3);
         }},
        {"activate", WindowMessage::Activate, 0, 0,
         [](WindowedApplication& app) {
             getWindowState().m_active = getWindowState().m_focus[0] = getWindowState().m_focus[1] = 0;
             app.application.setInactive(true);
         },
         0,
         [](WindowedApplication& app) {
             EXPECT_EQ(getWindowState().m_active, 1);
             EXPECT_FALSE(app.application.isInactive());
             EXPECT_EQ(getWindowState().m_focus[0] + getWindowState().m_focus[1], 2);
         }},
        {"deactivate hosted", WindowMessage::Deactivate, 0, 0, hosted, 0,
         [](WindowedApplication& app) {
             EXPECT_EQ(getWindowState().m_active, 1);
             EXPECT_FALSE(app.application.isInactive());
         }},
        {"alt+enter", WindowMessage::AltEnter, 0, 0, nothing, 0,
         [](WindowedApplication& app) { EXPECT_EQ(app.application.getSettings().m_fullscreen, 1); }},
        {"alt+enter hosted", WindowMessage::AltEnter, 0, 0, hosted, 0,
         [](WindowedApplication& app) { EXPECT_EQ(app.application.getSettings().m_fullscreen, 0); }},
        // Swallowed: the system menu would otherwise take the keyboard.
        {"alt alone", WindowMessage::KeyMenu, 0, 0, nothing, 0, nothing},
        {"device arrival", WindowMessage::DeviceArrival, 0, 0, nothing, 1,
         [](WindowedApplication&) { EXPECT_EQ(getWindowState().m_deviceArrival, 1); }},
        {"device removal", WindowMessage::DeviceRemoval, 0, 0, nothing, 1,
         [](WindowedApplication&) { EXPECT_EQ(getWindowState().m_deviceArrival, 0); }},
        {"host without window", WindowMessage::Host, 0, 0,
         [](WindowedApplication& app) {
             // Both are switched on first, to show that entering host mode turns them off.
             app.application.getSettings().m_fullscreen = 1;
             getWindowState().m_cursorClipped = 1;
         },
         0,
         [](WindowedApplication& app) {
             EXPECT_EQ(getWindowState().m_hostMode, 1);
             EXPECT_EQ(getWindowState().m_hostWindow, 0u);
             EXPECT_EQ(getWindowState().m_cursorClipped, 0);
             EXPECT_EQ(app.application.getSettings().m_fullscreen, 0);
             EXPECT_TRUE(isWindow(app.handle));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowedApplication& app = *s_shared;
        // SetUp runs once for the whole table, so each row needs its own reset.
        app.reset();
        ASSERT_TRUE(isWindow(app.handle));
        c.prepare(app);
        // Sending returns after the window has handled the message, so the check can follow at
        // once.
        EXPECT_EQ(sendWindowMessage(app.handle, c.message, c.width, c.height), c.result);
        c.check(app);
    }
}

// A minimise alone does not start the wait; applyDisplayMode does, on finding the window
// minimised. The restore message ends it without another call.
TEST_F(ApplicationWindow, WaitsForMessagesOnceTheDisplayModeIsAppliedWhileMinimised)
{
    WindowedApplication& app = *s_shared;
    sendWindowMessage(app.handle, WindowMessage::Minimise);
    app.window.applyDisplayMode(0);
    EXPECT_EQ(getWindowState().m_waitForMessages, 1);
    sendWindowMessage(app.handle, WindowMessage::Restore, 640, 360);
    EXPECT_EQ(getWindowState().m_waitForMessages, 0);
    app.window.applyDisplayMode(0);
}

TEST_F(ApplicationWindow, CloseInsideANestedPumpOnlyAsksTheApplicationToExit)
{
    WindowedApplication& app = *s_shared;
    // The quit message is handed out only once nothing else is queued: the pump must stop there.
    postQuitMessage();
    // Posted, not sent, so that it is handled while the pump runs. It comes out ahead of the quit
    // message although it was posted later.
    postWindowMessage(app.handle, WindowMessage::Close);
    pumpAllMessages(&app.window);
    EXPECT_TRUE(isWindow(app.handle));
    EXPECT_TRUE(app.application.isExitRequested());
    EXPECT_EQ(app.window.m_pumping, 0);
    // The pump must leave the quit message for the loop outside it.
    EXPECT_TRUE(isQuitMessageQueued());
}

// Posted messages come out in order, so after one call only Alt+Enter has taken effect and the
// close still waits.
TEST_F(ApplicationWindow, OneMessagePumpHandlesOneMessage)
{
    WindowedApplication& app = *s_shared;
    postWindowMessage(app.handle, WindowMessage::AltEnter);
    postWindowMessage(app.handle, WindowMessage::Close);
    pumpOneMessage(&app.window);
    EXPECT_EQ(app.application.getSettings().m_fullscreen, 1);
    EXPECT_FALSE(app.application.isExitRequested());
    pumpOneMessage(&app.window);
    EXPECT_TRUE(app.application.isExitRequested());
}

// A window of its own, which the close destroys.
class ApplicationWindowClose : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(PRendering::PD3D11ContextLock::initialiseMutex(), PE_OK); }
    static void TearDownTestSuite() { PRendering::PD3D11ContextLock::terminateMutex(); }
};

TEST_F(ApplicationWindowClose, OutsideAPumpDestroysTheWindowAndQuits)
{
    // Local to the test, so it is destroyed before the suite terminates the mutex.
    WindowedApplication app;
    // No pump is running, so the close takes effect at once instead of becoming an exit request.
    EXPECT_EQ(sendWindowMessage(app.handle, WindowMessage::Close), 1);
    EXPECT_FALSE(isWindow(app.handle));
    EXPECT_FALSE(app.application.isExitRequested());
    EXPECT_TRUE(isQuitMessageQueued());
}

} // namespace
} // namespace Plinth::PFramework

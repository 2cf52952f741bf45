/*
 * Runs the input service against a test platform that records what it is told, and checks pads,
 * cursor modes and the attached input mapper. The pad tests plug pads in, call update() and
 * compare the recorded dead zones, lights and connection reports; colours come from a table and
 * then from a shared random state, which has to be reset for repeatable numbers. The cursor tests
 * follow a stack of modes whose top decides what the platform and the mapper are set to. The
 * mapper tests check which connections, records and flags remain after attaching a mapper, or
 * none.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/maths/PRandomGenerator.h"
#include "game/input/InputOwner.h"
#include "engine/testsupport/FailingAllocations.h"
#include "game/testsupport/InputTestWorld.h"

using namespace Vornak;
using namespace Vornak::Input;
using Vornak::Input::Testing::InputTestWorld;
using Vornak::Input::Testing::TestInputPlatform;

namespace {

// Connections and disconnections go into one list, so their order is checked too: "+3" means pad 3
// came, "-3" that it went.
class PadListener {
public:
    void onPad(const PadConnectionEvent* event)
    {
        mLines.push_back((event->mConnected ? "+" : "-") + std::to_string(event->mPadIndex));
    }

    std::vector<std::string> mLines;
};

void expectColour(const PadColour& colour, float red, float green, float blue)
{
    EXPECT_FLOAT_EQ(colour.mRed, red);
    EXPECT_FLOAT_EQ(colour.mGreen, green);
    EXPECT_FLOAT_EQ(colour.mBlue, blue);
}

TEST(InputServicePads, NewPadsGetTheirDeadZonesAndALightAndComingAndGoingIsReported)
{
    InputTestWorld world;
    PadListener listener;
    const Event::ConnectionHandle connection =
        world.mService.getPadConnectionSource().connect(&PadListener::onPad, &listener);
    world.plugPad(3);
    world.mService.update();
    // The second update must add nothing. The checks below still expect six responses and a single
    // "+3".
    world.mService.update();

    struct Expected {
        PadInput mInput;
        float mDeadZone;
        float mScale;
    };
    // The scale makes up for the dead zone: with 0.26 taken off, full deflection leaves 0.74, and
    // 0.74 times 1/0.74 is 1 again. For the triggers, 0.8 times 1.25 is 1.
    constexpr Expected expected[] = {
        {PadInput::LeftStickX, 0.26f, 1.0f / 0.74f},  {PadInput::LeftStickY, 0.26f, 1.0f / 0.74f},
        {PadInput::RightStickX, 0.26f, 1.0f / 0.74f}, {PadInput::RightStickY, 0.26f, 1.0f / 0.74f},
        {PadInput::LeftTrigger, 0.2f, 1.25f},         {PadInput::RightTrigger, 0.2f, 1.25f},
    };
    ASSERT_EQ(world.mPlatform.mResponses.size(), std::size(expected));
    for (uint32_t index = 0; index < std::size(expected); ++index) {
        const TestInputPlatform::Response& response = world.mPlatform.mResponses[index];
        EXPECT_EQ(response.mSlot, 3u);
        EXPECT_EQ(response.mInput, expected[index].mInput);
        EXPECT_FLOAT_EQ(response.mDeadZone, expected[index].mDeadZone);
        EXPECT_FLOAT_EQ(response.mOffset, -expected[index].mDeadZone);
        EXPECT_FLOAT_EQ(response.mScale, expected[index].mScale);
    }
    // Entry 3 is free, so pad 3 gets it although entry 1 is free too.
    expectColour(world.mPlatform.mLights[3], 1.0f, 1.0f, 0.0f);
    PadColour held{};
    EXPECT_TRUE(world.mService.findPadColour(3, held));
    expectColour(held, 1.0f, 1.0f, 0.0f);

    world.plugPad(3, false);
    world.mService.update();
    EXPECT_EQ(listener.mLines, (std::vector<std::string>{"+3", "-3"}));
    // An unplugged pad holds no colour, and the lookup says so by returning false.
    EXPECT_FALSE(world.mService.findPadColour(3, held));
    // Unplugging gave the colour back.
    expectColour(world.mService.claimPadColour(3), 1.0f, 1.0f, 0.0f);
}

TEST(InputServicePads, ColoursComeFromTheTableThenFromTheRandomSequence)
{
    InputTestWorld world;
    // Entry 0 went to pad 0 when the service was made.
    expectColour(world.mService.claimPadColour(0), 1.0f, 0.0f, 0.0f);
    expectColour(world.mService.claimPadColour(9), 0.0f, 1.0f, 0.0f);
    expectColour(world.mService.claimPadColour(6), 0.1804f, 0.8824f, 0.8588f);
    expectColour(world.mService.claimPadColour(10), 1.0f, 1.0f, 0.0f);
    expectColour(world.mService.claimPadColour(11), 0.549f, 0.0627f, 0.549f);
    expectColour(world.mService.claimPadColour(12), 1.0f, 0.4824f, 0.0f);
    expectColour(world.mService.claimPadColour(7), 0.8314f, 0.2078f, 0.8078f);

    // The draw count is shared state. It is reset before the claim so that the expected numbers
    // repeat, and again afterwards so that these draws don't shift those of later tests. Seven
    // pads hold the table's colours by now, so pad 13 has to draw.
    Plinth::PRandom::PRandomGenerator::resetDrawCount();
    expectColour(world.mService.claimPadColour(13), 0.050638679f, 0.44449982f, 0.12771167f);
    Plinth::PRandom::PRandomGenerator::resetDrawCount();
}

// A player's colour: blue on the keyboard and mouse whatever pads there are, the colour his pad
// holds in the service's table while it has one, else blue, green and red drawn in that order from
// the shared random state.
TEST(InputServicePads, APlayersColourIsTheLightOfHisDevice)
{
    InputTestWorld world;
    world.plugPad(0);
    world.plugPad(2);
    world.mService.update();
    // Reads the expected colour from the service's own table, so the cases don't depend on which
    // entry a pad was given.
    const auto light = [&](uint32_t pad) {
        PadColour held{};
        EXPECT_TRUE(world.mService.findPadColour(pad, held)) << pad;
        return Vectormath::Scalar::Aos::Vector4(held.mRed, held.mGreen, held.mBlue, 1.0f);
    };
    // The counter is kept and put back at the end, because each case below resets the shared
    // random state.
    const uint32_t counter = getGlobalRandomState().mCounter;
    const Vectormath::Scalar::Aos::Vector4 drawn(0.050638679f, 0.44449982f, 0.12771167f, 1);
    const Vectormath::Scalar::Aos::Vector4 black(0, 0, 0, 1);
    struct Case {
        const char* what;
        int32_t pad;
        const InputService* pads;
        Vectormath::Scalar::Aos::Vector4 colour;
        Vectormath::Scalar::Aos::Vector4 padColour;
    };
    // The two colours differ where the player has no pad light: getColor gives blue for the
    // keyboard or a drawn colour, while getPadColor gives black. Both accept a null service and
    // treat it as having no pads.
    const Case cases[] = {
        {"keyboard and mouse", Input::InputOwner::kKeyboardAndMouse, &world.mService, {0, 0, 1, 1}, black},
        {"pad 0", 0, &world.mService, light(0), light(0)},
        {"pad 2", 2, &world.mService, light(2), light(2)},
        {"pad 5, not plugged in", 5, &world.mService, drawn, black},
        {"no pads at all", 0, nullptr, drawn, black},
    };
    for (const Case& c : cases) {
        Input::InputOwner player;
        player.mPadIndex = c.pad;
        // Every case starts from the same state; otherwise the second one that draws would get
        // other numbers than the first.
        resetGlobalRandomState(0);
        const Vectormath::Scalar::Aos::Vector4 colour = player.getColor(c.pads);
        const Vectormath::Scalar::Aos::Vector4 padColour = player.getPadColor(c.pads);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(colour[i], c.colour[i]) << c.what << " channel " << i;
            EXPECT_FLOAT_EQ(padColour[i], c.padColour[i]) << c.what << " channel " << i;
        }
    }
    resetGlobalRandomState(counter);
}

TEST(InputServiceCursor, ModesApplyWhenTheTopChanges)
{
    InputTestWorld world;
    TestInputPlatform& platform = world.mPlatform;
    // The last mode can't be popped, and the attempt must not apply it again.
    world.mService.popCursorMode();
    EXPECT_EQ(world.mService.getCursorModeCount(), 1u);
    EXPECT_EQ(platform.mCentred, 0);

    world.mService.pushCursorMode(InputService::kCursorCaptured);
    EXPECT_TRUE(platform.mCaptured);
    EXPECT_FALSE(platform.mGuiCursorVisible);
    EXPECT_EQ(platform.mCentred, 1);
    // Play keeps the cursor in the middle every frame.
    world.mService.update();
    EXPECT_EQ(platform.mCentred, 2);

    // Three changes that leave the top as it is: the same mode pushed again, a change at the
    // bottom, and index 3, which is outside a stack of three. None reaches the platform, so the
    // count of centrings stays at 2.
    world.mService.pushCursorMode(InputService::kCursorCaptured);
    world.mService.setCursorMode(0, InputService::kCursorCaptured);
    world.mService.setCursorMode(3, InputService::kCursorFree);
    EXPECT_EQ(platform.mCentred, 2);
    // Index 2 is the top, so this one applies. A switch to the free cursor centres it as well.
    world.mService.setCursorMode(2, InputService::kCursorFree);
    EXPECT_FALSE(platform.mCaptured);
    EXPECT_TRUE(platform.mGuiCursorVisible);
    EXPECT_EQ(platform.mCentred, 3);

    world.mService.popCursorMode();
    EXPECT_TRUE(platform.mCaptured);
    // The stack goes from captured, captured to captured alone. Entry 0 was changed further up, so
    // the mode does not change and the count of centrings stays at 4.
    world.mService.popCursorMode();
    EXPECT_EQ(world.mService.getCursorMode(), InputService::kCursorCaptured);
    EXPECT_EQ(platform.mCentred, 4);
    world.mService.popCursorMode();
    EXPECT_EQ(world.mService.getCursorModeCount(), 1u);
}

// A handler whose connections count the presses it hears.
struct PressCounter {
    void onPressed(const DeviceEvent*) { ++mPresses; }
    int mPresses = 0;
};

TEST(InputServiceMapper, AttachingDropsTheConnectionsAndGivesTheMapperTheCursorModesFlag)
{
    // The mapper's absolute flag is the opposite of capture: a free cursor reads absolute
    // positions, a captured one does not.
    struct Case {
        const char* name;
        bool captured;
        bool absolute;
    };
    for (const Case& c : {Case{"free", false, true}, Case{"captured", true, false}}) {
        SCOPED_TRACE(c.name);
        InputTestWorld world;
        world.joinPads({0});
        PressCounter counter;
        Event::ConnectionHandle connection;
        ASSERT_EQ(world.router().connect(nullptr, "NAVPROC", kInputPressed, &PressCounter::onPressed, &counter,
                                         connection),
                  Plinth::PE_OK);
        if (c.captured)
            world.mService.pushCursorMode(InputService::kCursorCaptured);
        // Starts from the wrong value, so the check passes only if attaching sets the flag.
        world.mDevices.m_mapper.setAbsoluteMouse(!c.absolute);
        // The mapper is the one the world already uses; attaching it still drops the record and
        // the connection.
        world.mService.attachInputMapper(&world.mDevices.m_mapper);
        EXPECT_EQ(world.mDevices.m_mapper.isAbsoluteMouse(), c.absolute);
        EXPECT_EQ(world.router().getRecordCount(), 0u);
        world.mDevices.pressKey("Key_Enter");
        world.frame();
        EXPECT_EQ(counter.mPresses, 0);
    }

    // Without a mapper nothing binds and no map is taken.
    InputTestWorld world;
    world.mService.attachInputMapper(nullptr);
    PressCounter counter;
    Event::ConnectionHandle connection;
    EXPECT_EQ(world.router().connect(nullptr, "NAVPROC", kInputPressed, &PressCounter::onPressed, &counter, connection),
              Plinth::PE_NOT_FOUND);
    world.mService.setInputMap(nullptr);
    // The old mapper is detached, so the null map must not reach it and it keeps the map it had.
    EXPECT_NE(world.mDevices.m_mapper.getInputMap(), nullptr);
    world.frame();
}

TEST(InputServiceMapper, WithoutACursorModeTheCursorIsFree)
{
    InputTestWorld world;
    world.mDevices.m_mapper.setAbsoluteMouse(false);
    std::unique_ptr<InputService> service;
    {
        // The stack cannot store its first mode.
        Plinth::Testing::FailingAllocations failing;
        service = std::make_unique<InputService>(world.mDevices.m_mapper, world.mUsers, world.mPlatform);
    }
    // With an empty stack the getter falls back to the free mode, and the constructor still gives
    // the mapper the matching flag, which was set to false beforehand.
    EXPECT_EQ(service->getCursorModeCount(), 0u);
    EXPECT_EQ(service->getCursorMode(), InputService::kCursorFree);
    EXPECT_TRUE(world.mDevices.m_mapper.isAbsoluteMouse());
}

} // namespace

/*
 * Checks the timer against clocks that the tests move by hand, so the expected readings follow
 * from the numbers set. The fixture installs its stepped clocks as the timer's source, and a test
 * then sets their fields, initialises the timer, moves the clocks and reads the time. Fields that
 * describe the starting state must be set before initialise, because readings count from there.
 * One test goes back to the platform's clocks, and the last ones reach GetTime through its
 * reflection record, natively and from a Lua state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/threads/PTimer.h"
#include "engine/core/reflection/PType.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/testsupport/NativeCalls.h"
#include "engine/testsupport/SteppedClocks.h"

using namespace Plinth;

namespace {

using Plinth::Testing::callNative;
using Plinth::Testing::SteppedClocks;

class PTimerTest : public ::testing::Test {
protected:
    void SetUp() override { PTimer::setSource(&m_clocks); }
    void TearDown() override
    {
        // Terminate comes first, while the stepped clocks are still the source, so a granted
        // period is given back to the clocks that granted it.
        PTimer::terminate();
        PTimer::setSource(nullptr);
    }

    SteppedClocks m_clocks;
};

// Both clocks as offsets from where they stood at initialise, and the reading expected then.
struct Reading {
    // Added straight to the counter, which works because the stepped clocks count a million ticks
    // a second unless a test changes m_frequency.
    int64_t counterMicroseconds;
    uint32_t milliseconds;
    double expected;
};

struct ReadingCase {
    const char* name;
    bool periodGranted;
    bool counterAvailable;
    uint64_t counterStart;
    uint32_t millisecondStart;
    std::vector<Reading> readings;
};

// The readings of a row are taken in order from one timer, so an entry can depend on the ones
// before it. In the stalled case the counter stays at 10000 while the milliseconds go from 10 to
// 12, and the answer moves on to 0.012.
const ReadingCase kReadingCases[] = {
    {"ClocksInStepGiveCounterResolution", true, true, 0, 0, {{0, 0, 0.0}, {10250, 10, 0.01025}, {20500, 20, 0.0205}}},
    {"OneMillisecondAheadIsTolerated", true, true, 0, 0, {{11000, 10, 0.011}}},
    // 3 ms ahead: the millisecond time is taken and the counter is pulled back by 3 ms, so a
    // later reading 0.5 ms ahead of the corrected counter is taken as counter time again.
    {"ThreeMillisecondsAheadFallsBackAndCorrects", true, true, 0, 0,
     {{13000, 10, 0.010}, {14000, 11, 0.011}, {15500, 12, 0.0125}}},
    {"CounterSteppingBackNeverLowersTheReading", true, true, 0, 0, {{10000, 10, 0.010}, {5000, 10, 0.010}}},
    {"StalledCounterFallsBackToMilliseconds", true, true, 0, 0, {{10000, 10, 0.010}, {10000, 12, 0.012}}},
    {"WithoutPeriodTheCounterIsTrusted", false, true, 0, 0, {{13000, 10, 0.013}}},
    {"WithoutPeriodReadingsNeverDecrease", false, true, 0, 0, {{10000, 10, 0.010}, {5000, 11, 0.010}}},
    {"WithoutPeriodOrCounterMillisecondsAreUsed", false, false, 0, 0, {{13000, 10, 0.010}, {14000, 25, 0.025}}},
    {"MillisecondWrapKeepsTimeContinuous", true, true, 0, 0xFFFFFFF0u, {{10000, 10, 0.010}, {32000, 32, 0.032}}},
    // A counter far from zero at start places the millisecond clock in a later wrap.
    {"LateCounterStartsAtZero", true, true, 5000000000000ull, 1234, {{0, 0, 0.0}, {7000, 7, 0.007}}},
};

class PTimerReadingTest : public PTimerTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(PTimerReadingTest, ReadsAsTheClocksMove)
{
    const ReadingCase& test = GetParam();
    m_clocks.m_periodGranted = test.periodGranted;
    m_clocks.m_counterAvailable = test.counterAvailable;
    m_clocks.m_counter = test.counterStart;
    m_clocks.m_milliseconds = test.millisecondStart;
    PTimer::initialise();

    for (size_t i = 0; i < test.readings.size(); ++i) {
        const Reading& reading = test.readings[i];
        m_clocks.m_counter = test.counterStart + uint64_t(reading.counterMicroseconds);
        // The sum is meant to wrap at 32 bits: from 0xFFFFFFF0, 10 ms later is 0xFFFFFFFA and 32
        // ms later is 0x10.
        m_clocks.m_milliseconds = test.millisecondStart + reading.milliseconds;
        EXPECT_NEAR(PTimer::getTimeInSeconds(), reading.expected, 1e-8) << "reading " << i;
    }
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PTimerReadingTest, ::testing::ValuesIn(kReadingCases),
                         [](const ::testing::TestParamInfo<ReadingCase>& info) { return info.param.name; });

struct InitialiseCase {
    bool periodGranted;
    bool counterAvailable;
    PResult expected;
};

TEST_F(PTimerTest, InitialiseFailsOnlyWithoutPeriodAndCounter)
{
    constexpr InitialiseCase kCases[] = {
        {true, true, PE_OK},
        {true, false, PE_OK},
        {false, true, PE_OK},
        {false, false, PE_UNSUPPORTED},
    };
    for (const InitialiseCase& test : kCases) {
        m_clocks.m_periodGranted = test.periodGranted;
        m_clocks.m_counterAvailable = test.counterAvailable;
        EXPECT_EQ(PTimer::initialise(), test.expected) << test.periodGranted << test.counterAvailable;
    }
}

TEST_F(PTimerTest, InitialiseAsksForFiveMillisecondsAndYieldsFirst)
{
    PTimer::initialise();
    // The braces make a list with the single entry 5, not five zeros.
    EXPECT_EQ(m_clocks.m_requestedPeriods, std::vector<uint32_t>{5});
    EXPECT_EQ(m_clocks.m_yields, 1);
}

TEST_F(PTimerTest, TerminateGivesBackOnlyAGrantedPeriod)
{
    PTimer::initialise();
    PTimer::terminate();
    EXPECT_EQ(m_clocks.m_returnedPeriods, std::vector<uint32_t>{5});

    m_clocks.m_periodGranted = false;
    PTimer::initialise();
    PTimer::terminate();
    // The list runs on across both rounds, so a size of 1 means that the refused second round
    // added nothing.
    EXPECT_EQ(m_clocks.m_returnedPeriods.size(), 1u);
}

TEST_F(PTimerTest, TicksAreFreshAndFrequencyIsTheOneReadAtStart)
{
    m_clocks.m_frequency = 3579545;
    PTimer::initialise();
    // Changed after initialise to show that the frequency is kept from the start while the ticks
    // are read anew. Without a counter the frequency reads as 1.
    m_clocks.m_frequency = 10;
    m_clocks.m_counter = 123456789;
    EXPECT_EQ(PTimer::getTicks(), 123456789u);
    EXPECT_EQ(PTimer::getTickFrequency(), 3579545u);

    m_clocks.m_counterAvailable = false;
    PTimer::initialise();
    EXPECT_EQ(PTimer::getTickFrequency(), 1u);
}

TEST_F(PTimerTest, ScriptTimeCountsFromTheEngineStart)
{
    PTimer::initialise();
    m_clocks.m_counter = 2000;
    m_clocks.m_milliseconds = 2;
    PTimer::recordEngineStartTime();
    EXPECT_NEAR(PTimer::getEngineStartTime(), 0.002, 1e-9);
    EXPECT_NEAR(PTimer::GetTime(), 0.0, 1e-9);

    // Both clocks move by the same second; if they drifted apart, the timer could choose the
    // milliseconds over the counter.
    m_clocks.m_counter += 1000000;
    m_clocks.m_milliseconds += 1000;
    EXPECT_NEAR(PTimer::GetTime(), 1.0, 1e-9);
}

TEST_F(PTimerTest, PlatformClocksRunForward)
{
    PTimer::setSource(nullptr);
    ASSERT_EQ(PTimer::initialise(), PE_OK);
    // A frequency of 1 would mean that no counter was found. The comparisons below allow equality
    // because two readings can fall on the same tick.
    EXPECT_GT(PTimer::getTickFrequency(), 1u);
    const double first = PTimer::getTimeInSeconds();
    const uint64_t firstTicks = PTimer::getTicks();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(PTimer::getTimeInSeconds(), first);
    EXPECT_GE(PTimer::getTicks(), firstTicks);
}

TEST(PTimerReflection, IsADatalessClassOfTheGlobalNamespace)
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PTimer>();
    EXPECT_STREQ(descriptor.getName(), "PTimer");
    EXPECT_EQ(descriptor.getNamespace(), &PNamespace::GetGlobalNamespace());
    EXPECT_EQ(descriptor.getParent(), nullptr);
    EXPECT_TRUE(descriptor.getDataMembers().isEmpty());
    EXPECT_EQ(&descriptor, &getClassDescriptorFor<PTimer>());

    descriptor.registerClass();
    EXPECT_EQ(PType::findType("PTimer"), &descriptor);
}

TEST_F(PTimerTest, GetTimeIsBoundAsAStaticFunctionWithoutArguments)
{
    const PClassMethod* getTime = getClassDescriptorFor<PTimer>().findFunction("GetTime");
    ASSERT_NE(getTime, nullptr);
    ASSERT_NE(getTime->m_caller, nullptr);
    const PCaller& caller = *getTime->m_caller;
    const PTypeWord doubleWord = makeTypeWord(getTypeFor<double>(), false);
    EXPECT_EQ(caller.getReturnType(), doubleWord);
    // The argument list ends with a zero word, so a zero in first place means no arguments.
    EXPECT_EQ(caller.getArgumentTypes()[0], 0u);

    PTimer::initialise();
    PTimer::recordEngineStartTime();
    m_clocks.m_counter += 250000;
    m_clocks.m_milliseconds += 250;

    // The first field starts at 1 so that the check below sees the call clear it.
    PCallResult<double> result{1, 0.0};
    EXPECT_TRUE(callNative(caller, nullptr, doubleWord, &result));
    EXPECT_EQ(result.m_zero, 0u);
    EXPECT_NEAR(result.m_value, 0.25, 1e-9);

    // No argument is pushed, and the returned 1 is the number of results left on the stack. The
    // clocks have not moved since the native call, so the time is again 0.25.
    lua_State* state = luaL_newstate();
    EXPECT_EQ(caller.callFromScript(state), 1);
    EXPECT_NEAR(lua_tonumberx(state, -1, nullptr), 0.25, 1e-6);
    lua_close(state);
}

} // namespace

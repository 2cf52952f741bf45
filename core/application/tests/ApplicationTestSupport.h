#pragma once
// The application tests' process: the application's classes registered as configure registers them,
// then the engine started, as the Windows entry does; and a studio application with a product name.
#include <gtest/gtest.h>

#include "application/Application.h"
#include "engine/core/PEngine.h"
#include "engine/core/threads/PTimer.h"

namespace Vornak::Application::Testing {

class TestApplication : public Application {
public:
    explicit TestApplication(const char* startLevel = nullptr, const char* loadingLevel = nullptr)
        : Application(nullptr, startLevel, loadingLevel)
    {
    }
    const char* getProductName() const override { return "TEST"; }
    // The frame's last physics step, which runFrame starts before it renders.
    using Application::startPhysicsStep;
};

// Engine clocks counting microseconds that move when the test moves them and, while `mTick` is
// set, by that much at every reading, so that a busy wait ends.
class TestClocks final : public Plinth::PTimerSource {
public:
    // The engine's clocks while the object lives; the engine started at its first reading.
    TestClocks()
    {
        Plinth::PTimer::setSource(this);
        EXPECT_EQ(Plinth::PTimer::initialise(), Plinth::PE_OK);
        Plinth::PTimer::recordEngineStartTime();
    }
    ~TestClocks()
    {
        Plinth::PTimer::terminate();
        Plinth::PTimer::setSource(nullptr);
    }
    TestClocks(const TestClocks&) = delete;
    TestClocks& operator=(const TestClocks&) = delete;

    bool beginPeriod(uint32_t) override { return true; }
    void endPeriod(uint32_t) override {}
    void yield() override {}
    // A sleep moves the clocks by its length and is counted apart from the readings.
    void sleep(uint32_t milliseconds) override
    {
        mMicroseconds += uint64_t(milliseconds) * 1000;
        mSleptMicroseconds += uint64_t(milliseconds) * 1000;
    }
    uint32_t readMilliseconds() override { return uint32_t(mMicroseconds / 1000); }
    bool queryFrequency(uint64_t* frequency) override
    {
        *frequency = 1000000;
        return true;
    }
    uint64_t readCounter() override
    {
        mMicroseconds += mTick;
        return mMicroseconds;
    }

    uint64_t mMicroseconds = 1000000;
    uint64_t mTick = 0;
    uint64_t mSleptMicroseconds = 0;
};

class StartedEngine : public ::testing::Environment {
public:
    void SetUp() override
    {
        {
            TestApplication application;
            ASSERT_EQ(application.configure(), Plinth::PE_OK);
        }
        ASSERT_EQ(Plinth::initialiseEngine(), Plinth::PE_OK);
    }
    // The job pool's workers stop here, before the process tears down what they wait on.
    void TearDown() override { Plinth::terminateEngine(); }
};

} // namespace Vornak::Application::Testing

#pragma once
// An engine application on stand-ins: a device that only keeps its size, input devices that only
// answer, the real renderer and render thread with no command table, and stages that log their
// calls and fail on request. Every stand-in logs into one list, so orders across them show.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PError.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PApplicationPlatform.h"
#include "engine/framework/PApplicationViewport.h"
#include "engine/framework/PCommandLine.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/testsupport/CapturingSink.h"

namespace Plinth::Testing {

// What every stand-in shares: the log of calls and the codes that calls answer.
struct StandInLog {
    std::vector<std::string> m_calls;
    // Calls named here answer the code, after the engine's last error text was set to "<name> broke".
    std::map<std::string, PResult> m_failures;
    uint32_t m_deviceWidth = 0;
    uint32_t m_deviceHeight = 0;

    PResult call(const std::string& name)
    {
        m_calls.push_back(name);
        auto failure = m_failures.find(name);
        if (failure == m_failures.end())
            return PE_OK;
        PError::setErrorLocation(nullptr, 0, nullptr);
        PError::reportWithLocation("%s broke", name.c_str());
        return failure->second;
    }
    // The calls whose names are among `names`, in order.
    std::vector<std::string> callsAmong(const std::vector<std::string>& names) const
    {
        std::vector<std::string> kept;
        for (const std::string& call : m_calls)
            if (std::find(names.begin(), names.end(), call) != names.end())
                kept.push_back(call);
        return kept;
    }
};

inline StandInLog& standIns()
{
    static StandInLog log;
    return log;
}

inline PFramework::PApplicationPlatform makeStandInPlatform()
{
    return {
        [](const PRendering::PDeviceParameters*, uint32_t, uint32_t) { return standIns().call("initializeDevice"); },
        [] { standIns().call("releaseDevice"); },
        [](uint32_t& width, uint32_t& height) {
            width = standIns().m_deviceWidth;
            height = standIns().m_deviceHeight;
            return width ? PE_OK : PE_NOT_INITIALISED;
        },
        [](uint32_t width, uint32_t height) {
            if (PResult result = standIns().call("resizeDevice"); result != PE_OK)
                return result;
            standIns().m_deviceWidth = width;
            standIns().m_deviceHeight = height;
            return PE_OK;
        },
        [](void*) { return standIns().call("initializeInput"); },
        [] { return standIns().call("terminateInput"); },
    };
}

class LoggingApplication : public PFramework::PApplication {
public:
    PResult initApplication(char**, int32_t) override { return standIns().call("initApplication"); }
    PResult initScene() override { return standIns().call("initScene"); }
    PResult animate() override { return standIns().call("animate"); }
    PResult exitScene() override { return standIns().call("exitScene"); }
    PResult exitApplication() override { return standIns().call("exitApplication"); }
    PResult processInput() override { return standIns().call("processInput"); }
    PResult render() override { return standIns().call("render"); }
    PResult resize() override
    {
        if (PResult result = standIns().call("resize"); result != PE_OK)
            return result;
        return PApplication::resize();
    }
};

class LoggingViewport : public PFramework::PApplicationViewport {
public:
    LoggingViewport(PFramework::PApplication* application, std::string name)
        : PApplicationViewport(application), m_name(std::move(name))
    {
    }
    PResult release() override { return standIns().call(m_name + ".release"); }
    PResult render() override
    {
        if (PResult result = standIns().call(m_name + ".render"); result != PE_OK)
            return result;
        return PApplicationViewport::render();
    }
    PResult onResize() override { return standIns().call(m_name + ".resize"); }

private:
    std::string m_name;
};

// Each test gets fresh stand-ins, the context lock ready, and the platform calls back to the real
// ones afterwards. The render thread never outlives a test.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standIns() = {};
        ASSERT_EQ(PRendering::PD3D11ContextLock::initialiseMutex(), PE_OK);
        PFramework::getApplicationPlatform() = makeStandInPlatform();
        PFramework::getCommandLineOptions() = {};
        m_application.setDeviceParameters(&m_parameters);
    }
    void TearDown() override
    {
        PRendering::PRenderThread::instance().terminate();
        PFramework::getApplicationPlatform() = PFramework::getDefaultApplicationPlatform();
        PFramework::getCommandLineOptions() = {};
        PRendering::PD3D11ContextLock::terminateMutex();
    }

    PResult initialize() { return m_application.initialize(nullptr, 0); }
    // The lines reported on the error channel.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> lines;
        for (const ReportedLine& line : m_sink.m_lines)
            if (line.channel == 3)
                lines.push_back(line.text);
        return lines;
    }

    CapturingSink m_sink;
    PRendering::PDeviceParameters m_parameters;
    LoggingApplication m_application;
};

} // namespace Plinth::Testing

#include <gtest/gtest.h>

#include <string>

#include "ApplicationTestSupport.h"
#include "engine/framework/PApplicationScript_local.h"
#include "engine/framework/PInput.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/InputPlatformStandIn.h"
#include "engine/testsupport/InputTestSupport.h"

namespace Plinth::Testing {
namespace {

using PFramework::PApplication;
namespace PI = PFramework::PInput;

class ReplayApplication : public LoggingApplication {
public:
    // The loaded script's text; empty without one.
    std::string scriptText() const
    {
        if (!m_script)
            return "";
        const PSerialization::PByteArray& text = m_script->getText();
        return std::string(reinterpret_cast<const char*>(text.getElements()), text.getCount());
    }
};

// An application with one keyboard on the input stand-in, run frame by frame as the main loop does.
class ApplicationReplayTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        PI::ResetState();
        PI::SetPlatform(&m_input);
        PI::CreateKeyboard();
        m_replay.setDeviceParameters(&m_parameters);
    }
    void TearDown() override
    {
        PI::Terminate();
        PI::SetPlatform(nullptr);
        PI::ResetState();
        ApplicationTest::TearDown();
    }
    void frame()
    {
        ASSERT_EQ(PI::Update(), PE_OK);
        m_replay.getInputMapper().update();
        ASSERT_EQ(m_replay.callFrameFunction(), PE_OK);
    }
    void holdKey(uint8_t virtualKey, bool down) { m_input.m_keys[virtualKey] = down ? 0x80 : 0; }
    bool reported(int32_t channel, const std::string& text) const
    {
        for (const ReportedLine& line : m_sink.m_lines)
            if (line.channel == channel && line.text == text)
                return true;
        return false;
    }

    InputPlatformStandIn m_input;
    TemporaryFolder m_folder;
    ReplayApplication m_replay;
};

TEST_F(ApplicationReplayTest, LoggingWritesTheStepAndEveryKeyChangeFrameByFrame)
{
    const std::string path = m_folder / "run.log";
    PFramework::getCommandLineOptions().m_logPath = path.c_str();
    // Held by the mapper from here on.
    PInputs::PInputMap* map = new PInputs::PInputMap;
    ASSERT_EQ(map->addInputSource("SWING", PInputs::PInputSourceKey(key("Key_A"))), PE_OK);
    m_replay.getInputMapper().setInputMap(map);

    ASSERT_EQ(m_replay.initialize(nullptr, 0), PE_OK);
    EXPECT_FLOAT_EQ(m_replay.getFixedTimeStep(), 0.01666f);
    EXPECT_TRUE(reported(0, "INFO: Set fixed timestep to 0.016660 in logging mode\n"));
    EXPECT_EQ(m_replay.getFrameFunction(), &PApplication::runFrame);

    holdKey(0x41, true);
    frame();
    frame();
    holdKey(0x41, false);
    holdKey(0x5A, true);
    frame();
    // Down and up again between two frames: no change to log.
    holdKey(0x5A, false);
    ASSERT_EQ(PI::Update(), PE_OK);
    holdKey(0x5A, true);
    frame();
    ASSERT_EQ(m_replay.terminate(), PE_OK);

    const std::string expected = "0:Timestep:0.016660\n1:IK:SWING:+:1\n3:IK:SWING:+:0\n3:KB:0:25:1\n";
    EXPECT_EQ(readWholeFile(path), expected);
    EXPECT_TRUE(reported(0, "INFO: Wrote " + std::to_string(expected.size()) + " bytes to log file: " + path + "\n"));
}

TEST_F(ApplicationReplayTest, ReplayOptionsLoadAScriptThatTakesOverTheFrame)
{
    const std::string script = m_folder / "replay.txt";
    writeWholeFile(script, "Frames(10)\n");
    const std::string input = m_folder / "input.log";
    writeWholeFile(input, "0:Timestep:0.016660\n120:KB:0:25:1\n");
    const std::string missing = m_folder / "missing.log";
    const std::string log = m_folder / "run.log";

    const struct {
        const char* script;
        const char* input;
        const char* log;
        std::string text;
    } cases[] = {
        {script.c_str(), nullptr, nullptr, "Frames(10)\n"},
        {nullptr, input.c_str(), nullptr, "InputSource(" + input + ")\nFrames(000121)\n"},
        // An input log that does not open counts 19 frames.
        {nullptr, missing.c_str(), nullptr, "InputSource(" + missing + ")\nFrames(000020)\n"},
        // A script or a log of its own keeps the input log out.
        {script.c_str(), missing.c_str(), nullptr, "Frames(10)\n"},
        {nullptr, input.c_str(), log.c_str(), ""},
        {missing.c_str(), nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PFramework::getCommandLineOptions().m_scriptPath = c.script;
        PFramework::getCommandLineOptions().m_inputPath = c.input;
        PFramework::getCommandLineOptions().m_logPath = c.log;
        ASSERT_EQ(m_replay.initialize(nullptr, 0), PE_OK);
        EXPECT_EQ(m_replay.scriptText(), c.text);
        const auto expected = c.text.empty() ? &PApplication::runFrame : &PApplication::runScriptFrame;
        EXPECT_EQ(m_replay.getFrameFunction(), expected);
        ASSERT_EQ(m_replay.terminate(), PE_OK);
        EXPECT_EQ(m_replay.scriptText(), "");
    }
    EXPECT_TRUE(reported(3, "Error opening : " + missing));
    EXPECT_TRUE(reported(1, "Unable to get open reader stream to file '" + missing + "'"));
}

} // namespace
} // namespace Plinth::Testing

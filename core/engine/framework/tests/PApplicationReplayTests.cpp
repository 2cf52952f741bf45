#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplicationTestSupport.h"
#include "engine/framework/PApplicationScript_local.h"
#include "engine/framework/PInput.h"
#include "engine/framework/PInputDevicePad.h"
#include "engine/framework/PWindowMessages.h"
#include "engine/framework/PWindowWin32Base.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/InputPlatformStandIn.h"
#include "engine/testsupport/InputTestSupport.h"

namespace Plinth::Testing {
namespace {

using PFramework::PApplication;
namespace PI = PFramework::PInput;

// Derives from the logging application so that the tests can read m_script, which it inherits. The
// pointer is null when no script was loaded, and again after terminate.
class ReplayApplication : public LoggingApplication {
public:
    // The loaded script's text; empty without one.
    std::string scriptText() const
    {
        if (!m_script)
            return "";
        // The script is held as counted bytes, so the string is built from pointer and count and
        // does not rely on a terminating zero.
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
    // Undoes SetUp in reverse. The devices are terminated while their platform is still set, and
    // the platform pointer is cleared before m_input, a member of this fixture, is destroyed.
    void TearDown() override
    {
        PI::Terminate();
        PI::SetPlatform(nullptr);
        PI::ResetState();
        ApplicationTest::TearDown();
    }
    // Input goes first, so the frame function sees the key states set since the last frame. A
    // failed ASSERT here leaves this helper, not the test that called it.
    void frame()
    {
        ASSERT_EQ(m_replay.updateInput(), PE_OK);
        ASSERT_EQ(m_replay.callFrameFunction(), PE_OK);
    }
    // Takes a Windows virtual key code, not the engine's own key number: Z is 0x5A here but 25 in
    // a log. The change shows at the next input update.
    void holdKey(uint8_t virtualKey, bool down) { m_input.m_keys[virtualKey] = down ? 0x80 : 0; }

    InputPlatformStandIn m_input;
    TemporaryFolder m_folder;
    ReplayApplication m_replay;
};

// Checks the log text line by line. Frame 1 finds A down and writes "1:IK:SWING:+:1", named by its
// action; frame 2 changes nothing and writes nothing. Frame 3 writes A going up, then Z going down
// as "3:KB:0:25:1", a plain keyboard line because no action uses Z.
TEST_F(ApplicationReplayTest, LoggingWritesTheStepAndEveryKeyChangeFrameByFrame)
{
    const std::string path = m_folder / "run.log";
    // The options take a bare pointer, so the path string has to outlive the run. The same holds
    // for the other paths handed over in these tests.
    PFramework::getCommandLineOptions().m_logPath = path.c_str();
    // Held by the mapper from here on.
    PInputs::PInputMap* map = new PInputs::PInputMap;
    ASSERT_EQ(map->addInputSource("SWING", PInputs::PInputSourceKey(key("Key_A"))), PE_OK);
    m_replay.getInputMapper().setInputMap(map);

    ASSERT_EQ(m_replay.initialize(nullptr, 0), PE_OK);
    EXPECT_FLOAT_EQ(m_replay.getFixedTimeStep(), 0.01666f);
    EXPECT_TRUE(m_sink.has(0, "INFO: Set fixed timestep to 0.016660 in logging mode\n"));
    EXPECT_EQ(m_replay.getFrameFunction(), &PApplication::runFrame);

    holdKey(0x41, true);
    frame();
    frame();
    holdKey(0x41, false);
    holdKey(0x5A, true);
    frame();
    // Down and up again between two frames: no change to log.
    holdKey(0x5A, false);
    // Updates the devices without running an application frame. The device layer sees Z up, but at
    // frame 4 Z is down as it was at frame 3, so frame 4 adds no line.
    ASSERT_EQ(PI::Update(), PE_OK);
    holdKey(0x5A, true);
    frame();
    ASSERT_EQ(m_replay.terminate(), PE_OK);

    // The four lines come to 20 + 15 + 15 + 12 = 62 bytes, the count that the closing message has
    // to report.
    const std::string expected = "0:Timestep:0.016660\n1:IK:SWING:+:1\n3:IK:SWING:+:0\n3:KB:0:25:1\n";
    EXPECT_EQ(readWholeFile(path), expected);
    EXPECT_TRUE(m_sink.has(0, "INFO: Wrote " + std::to_string(expected.size()) + " bytes to log file: " + path + "\n"));
}

// Checks which option wins and what script text results. An input log on its own is turned into a
// two-line script that plays it and runs one frame past its last entry: the last line here is at
// frame 120, which gives Frames(000121). The count is padded to six digits.
TEST_F(ApplicationReplayTest, ReplayOptionsLoadAScript)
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
    // One application goes through all six cases, so this also covers initializing again after
    // terminate.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // All three options are written in each pass, nulls included, so that no path is left over
        // from the case before.
        PFramework::getCommandLineOptions().m_scriptPath = c.script;
        PFramework::getCommandLineOptions().m_inputPath = c.input;
        PFramework::getCommandLineOptions().m_logPath = c.log;
        // Succeeds for the missing files too: a script or input log that cannot be opened is
        // reported in the sink, and the run starts without it.
        ASSERT_EQ(m_replay.initialize(nullptr, 0), PE_OK);
        EXPECT_EQ(m_replay.scriptText(), c.text);
        ASSERT_EQ(m_replay.terminate(), PE_OK);
        EXPECT_EQ(m_replay.scriptText(), "");
    }
    EXPECT_TRUE(m_sink.has(3, "Error opening : " + missing));
    EXPECT_TRUE(m_sink.has(1, "Unable to get open reader stream to file '" + missing + "'"));
}

// The actions of the scripted runs: a key, a key pair, a pad button and a mouse button; one more
// shares Right and Enter, so that a logged key is named by two actions.
PInputs::PInputMap* scriptedRunMap()
{
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value. The
    // caller takes over the new map by putting it into a reference.
    auto* map = new PInputs::PInputMap;
    EXPECT_EQ(map->addInputSource("PROC", PInputs::PInputSourceKey(key("Key_Enter"))), PE_OK);
    // The first key is the action's plus side and the second its minus side, so Left going down is
    // logged as "STEER:-:1".
    EXPECT_EQ(map->addInputSource("STEER", PInputs::PInputSourceKey(key("Key_Right"), key("Key_Left"))), PE_OK);
    EXPECT_EQ(map->addInputSource("SHARED", PInputs::PInputSourceKey(key("Key_Right"))), PE_OK);
    EXPECT_EQ(map->addInputSource("SHARED", PInputs::PInputSourceKey(key("Key_Enter"))), PE_OK);
    EXPECT_EQ(map->addInputSource("JUMP", PInputs::PInputSourceJoypadButton(padButton("Button_Cross"))), PE_OK);
    EXPECT_EQ(map->addInputSource("CLICK", PInputs::PInputSourceMouseButton(mouseButton("Button_LeftMB"))), PE_OK);
    return map;
}

// What a frame's actions read, as "PROC STEER JUMP CLICK" values.
std::string actionValues(const PFramework::PInputMapper& mapper)
{
    // Values are cut to whole numbers and each is followed by a space, the last one included: a
    // frame with just JUMP held reads "0 0 1 0 ". SHARED is left out, so it shows up in the logs
    // but not here.
    std::string values;
    for (const char* action : {"PROC", "STEER", "JUMP", "CLICK"})
        values += std::to_string(int(mapper.getActionValue(action))) + " ";
    return values;
}

// The replay application with a keyboard and a mouse on the stand-in and the scripted runs' map;
// each run reads the actions of every frame.
class ScriptedRunTest : public ApplicationReplayTest {
protected:
    // The map is set once and serves all runs of a test, although these call initialize and
    // terminate several times.
    void SetUp() override
    {
        ApplicationReplayTest::SetUp();
        PI::CreateMouse(deviceInstance(kMouseType, 2));
        m_map = PInputs::PInputMapReference(scriptedRunMap());
        m_replay.getInputMapper().setInputMap(m_map.get());
    }
    // Assigns all three options on each call, so a null clears what an earlier run left there. The
    // strings behind the pointers must stay alive in the test, which is why the callers keep the
    // paths in named variables.
    void start(const char* script, const char* input = nullptr, const char* log = nullptr)
    {
        PFramework::getCommandLineOptions().m_scriptPath = script;
        PFramework::getCommandLineOptions().m_inputPath = input;
        PFramework::getCommandLineOptions().m_logPath = log;
        ASSERT_EQ(m_replay.initialize(nullptr, 0), PE_OK);
    }
    // Frames until the script quits or `limit` frames ran.
    std::vector<std::string> run(int limit)
    {
        std::vector<std::string> frames;
        for (int i = 0; i < limit; ++i) {
            // Script commands run inside updateInput, so the exit request is tested between the
            // two calls. The frame in which the script quits is neither run nor recorded: a script
            // with Frames(2), Frames(1), Frames(2) and Quit gives 5 entries even with a limit of
            // 10.
            EXPECT_EQ(m_replay.updateInput(), PE_OK);
            if (m_replay.isExitRequested())
                break;
            EXPECT_EQ(m_replay.callFrameFunction(), PE_OK);
            frames.push_back(actionValues(m_replay.getInputMapper()));
        }
        return frames;
    }
    // Writes input logs as well as scripts. The returned path is also the prefix of the warnings
    // about the file's lines.
    std::string writeScript(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder / name;
        writeWholeFile(path, text);
        return path;
    }
    // Collects channel 1 in the order of reporting. The sink is not emptied between runs, so the
    // lines of earlier runs in the same test are included.
    std::vector<std::string> warnings() const
    {
        std::vector<std::string> lines;
        for (const ReportedLine& line : m_sink.m_lines)
            if (line.channel == 1)
                lines.push_back(line.text);
        return lines;
    }

    // Holds a reference of the fixture's own, so the map can also be given to a second mapper.
    PInputs::PInputMapReference m_map;
};

// A press lasts one frame, while a KeyDown holds until its KeyUp. The script therefore has Enter
// down in frames 1 and 2, Left in frame 1, the pad button in frame 3, the click in frame 4 and
// nothing in frame 5. Quit is reached at the sixth input update, so five frames are compared.
TEST_F(ScriptedRunTest, ScriptedInputGivesTheActionsOfTheDeviceStatesItStandsFor)
{
    const std::string script = writeScript("run.txt", "# keys, a pad and the mouse\n"
                                                      "KeyDown(Key_Enter)\n"
                                                      "Keypress(Key_Left)\n"
                                                      "Frames(2)\n"
                                                      "KeyUp(Key_Enter)\n"
                                                      "Buttonpress(0, Button_Cross)\n"
                                                      "Frames(1)\n"
                                                      "\n"
                                                      "Mousepress(Button_LeftMB, 20, 30)\n"
                                                      "Frames(2)\n"
                                                      "Quit\n");
    start(script.c_str());
    const std::vector<std::string> frames = run(10);

    // The same frames written as device states.
    InputDevices devices;
    // The second mapper reads the same map from states set by hand, so a difference can only come
    // from the way the script feeds its input.
    devices.m_mapper.setInputMap(m_map.get());
    std::vector<std::string> expected;
    for (int frame = 1; frame <= 5; ++frame) {
        devices.pressKey("Key_Enter", frame <= 2);
        devices.pressKey("Key_Left", frame == 1);
        devices.pressPadButton(0, "Button_Cross", frame == 3 ? 1.0f : 0.0f);
        devices.pressMouseButton("Button_LeftMB", frame == 4);
        expected.push_back(actionValues(devices.m_mapper));
    }
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(m_replay.isExitRequested());
    // The position given with the click stays after the button is up again: it is read here after
    // frame 5.
    EXPECT_EQ(m_replay.getInputMapper().getMouseX(), 20u);
    EXPECT_EQ(m_replay.getInputMapper().getMouseY(), 30u);
    // A scripted pad counts as connected.
    ASSERT_NE(PI::GetPad(0), nullptr);
    EXPECT_TRUE(PI::GetPad(0)->isConnected());
    EXPECT_TRUE(warnings().empty());
    ASSERT_EQ(m_replay.terminate(), PE_OK);
}

// A pad pulled out reads as disconnected with its buttons up, held or not, until it is plugged in
// again; pulling out a pad makes the scripted pads before it, as a button does.
TEST_F(ScriptedRunTest, AScriptedPadIsPulledOutAndPluggedInAgain)
{
    // The button goes down once and there is no ButtonUp, so JUMP reading 1 again in the third
    // frame shows that the hold outlasts the disconnection. PadDisconnect(2) names a pad that does
    // not exist yet, which brings pads 1 and 2 into being.
    const std::string script = writeScript("pads.txt", "ButtonDown(0, Button_Cross)\n"
                                                       "Frames(1)\n"
                                                       "PadDisconnect(0)\n"
                                                       "PadDisconnect(2)\n"
                                                       "Frames(1)\n"
                                                       "PadConnect(0)\n"
                                                       "Frames(1)\n"
                                                       "Quit\n");
    start(script.c_str());
    std::vector<bool> connected;
    std::vector<std::string> frames;
    for (int frame = 0; frame < 3; ++frame) {
        // Runs a single frame per pass so that the connection can be read between frames; at(0)
        // throws if the script ended too early.
        frames.push_back(run(1).at(0));
        connected.push_back(PI::GetPad(0)->isConnected());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"0 0 1 0 ", "0 0 0 0 ", "0 0 1 0 "}));
    EXPECT_EQ(connected, (std::vector<bool>{true, false, true}));
    // Pad 1 was made just to fill the gap before pad 2, and it counts as connected although no
    // command named it.
    ASSERT_NE(PI::GetPad(1), nullptr);
    EXPECT_TRUE(PI::GetPad(1)->isConnected());
    ASSERT_NE(PI::GetPad(2), nullptr);
    EXPECT_FALSE(PI::GetPad(2)->isConnected());
    EXPECT_TRUE(warnings().empty());
    ASSERT_EQ(m_replay.terminate(), PE_OK);
}

// Records a run from held keys, replays it once through the input option and once through a script
// that logs again, and expects equal actions both times and an identical second log.
TEST_F(ScriptedRunTest, ALoggedRunReplaysToTheSameActionsAndTheSameLog)
{
    const std::string recorded = m_folder / "recorded.log";
    start(nullptr, nullptr, recorded.c_str());
    const struct {
        std::vector<uint8_t> down;
    } held[] = {{{0x0D}}, {{0x0D, 0x5A}}, {{0x25}}, {{}}, {{0x25, 0x27}}, {{}}};
    std::vector<std::string> played;
    for (const auto& frame : held) {
        // Releases codes 1 to 255; the loop ends when the 8-bit counter wraps from 255 to 0.
        for (uint8_t key = 1; key != 0; ++key)
            holdKey(key, false);
        for (uint8_t key : frame.down)
            holdKey(key, true);
        const std::vector<std::string> values = run(1);
        played.insert(played.end(), values.begin(), values.end());
    }
    // Ends the recording before its file is opened for the replay.
    ASSERT_EQ(m_replay.terminate(), PE_OK);

    start(nullptr, recorded.c_str());
    EXPECT_EQ(run(int(std::size(held))), played);
    ASSERT_EQ(m_replay.terminate(), PE_OK);

    // A run that writes a log of its own ignores the input option, so the recorded log has to come
    // in through InputSource. Frames(6) matches the six recorded frames.
    const std::string script = writeScript("replay.txt", "InputSource(" + recorded + ")\nFrames(6)\n");
    const std::string replayed = m_folder / "replayed.log";
    start(script.c_str(), nullptr, replayed.c_str());
    EXPECT_EQ(run(int(std::size(held))), played);
    ASSERT_EQ(m_replay.terminate(), PE_OK);
    EXPECT_EQ(readWholeFile(replayed), readWholeFile(recorded));
    // Makes sure the recording held the interesting kinds of line, as two logs lacking them would
    // also be equal: the minus side of a key pair, one key named by two actions (Enter gives a
    // PROC and a SHARED line in frame 1), and a key without an action.
    EXPECT_NE(readWholeFile(recorded).find(":IK:STEER:-:1\n"), std::string::npos);
    EXPECT_NE(readWholeFile(recorded).find("1:IK:PROC:+:1\n1:IK:SHARED:+:1\n"), std::string::npos);
    EXPECT_NE(readWholeFile(recorded).find(":KB:0:25:1\n"), std::string::npos);
    EXPECT_TRUE(warnings().empty());
}

// The first two commands and Frames(2) take effect in frame 1, and the script then waits through
// frame 2. "later" follows after that, and Frames(0) does not keep "at once" from running. Once
// the commands are used up, frames go on without an exit request.
TEST_F(ScriptedRunTest, CommandsRunInTheirFramesAndAScriptWithoutQuitLetsTheRunGoOn)
{
    const std::string script =
        writeScript("timed.txt", "Echo(first words)\nTimestep(0.02)\nFrames(2)\nEcho(later)\nFrames(0)\nEcho(at once)\n");
    start(script.c_str());
    // Echo shares channel 0 with the engine's own messages, so lines containing "INFO" are
    // filtered out. An echoed text with that word would be lost here.
    const auto echoes = [this] {
        std::vector<std::string> lines;
        for (const ReportedLine& line : m_sink.m_lines)
            if (line.channel == 0 && line.text.find("INFO") == std::string::npos)
                lines.push_back(line.text);
        return lines;
    };
    // Stops inside the wait of Frames(2), where just the first echo may have come out.
    run(2);
    EXPECT_EQ(echoes(), (std::vector<std::string>{"first words\n"}));
    EXPECT_FLOAT_EQ(m_replay.getFixedTimeStep(), 0.02f);
    EXPECT_EQ(run(10).size(), 10u);
    EXPECT_EQ(echoes(), (std::vector<std::string>{"first words\n", "later\n", "at once\n"}));
    EXPECT_FALSE(m_replay.isExitRequested());
    ASSERT_EQ(m_replay.terminate(), PE_OK);

    const std::string quitting = writeScript("quit.txt", "Quit()\nEcho(never)\n");
    start(quitting.c_str());
    // Quit takes effect in the first input update, so no frame runs and the Echo behind it is not
    // reached. The count stays at the 3 echoes of the first run, which the sink still holds.
    EXPECT_TRUE(run(3).empty());
    EXPECT_EQ(echoes().size(), 3u);
    ASSERT_EQ(m_replay.terminate(), PE_OK);
}

TEST_F(ScriptedRunTest, ScriptedKeysAndClicksReachTheWindowsMessageHookAsTheWindowWouldSendThem)
{
    // Static so that the hook below can use the list without a capture. It is cleared because it
    // would keep its content if the test ran again in the same process.
    static std::vector<std::string> messages;
    messages.clear();
    PFramework::setWindowMessageHook([](void*, uint32_t message, uintptr_t wparam, intptr_t lparam) {
        messages.push_back(std::to_string(message) + " " + std::to_string(wparam) + " " + std::to_string(lparam));
        return intptr_t(0);
    });
    // Covers a character typed with Shift held, one typed after Shift is up, a key without a
    // character message (Enter) and a click. Frames(2) leaves room for the presses to end.
    const std::string script = writeScript(
        "gui.txt", "KeyDown(Key_Left_Shift)\nKeypress(Key_A)\nKeyUp(Key_Left_Shift)\nKeypress(Key_1)\n"
                   "Keypress(Key_Enter)\nMousepress(Button_LeftMB, 20, 30)\nFrames(2)\n");
    start(script.c_str());
    // Frame 1 sends the downs, the characters and the Shift release that the script asks for;
    // frame 2 sends the releases of the four presses.
    run(2);
    // The hook is shared by the whole process, so it is taken out before the results are compared
    // and later tests do not write into this list.
    PFramework::setWindowMessageHook(nullptr);
    namespace Message = PFramework::PWindowMessage;
    // Builds the same text as the hook: number, wparam and lparam separated by spaces.
    const auto message = [](uint32_t number, uintptr_t wparam, intptr_t lparam = 0) {
        return std::to_string(number) + " " + std::to_string(wparam) + " " + std::to_string(lparam);
    };
    // The click's position travels in lparam and is the same for the move, the button down and the
    // button up.
    const intptr_t at = Message::mousePosition(20, 30);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            message(Message::KeyDown, 0xA0), message(Message::KeyDown, 'A'),
                            message(Message::Char, 'A'), message(Message::KeyUp, 0xA0), message(Message::KeyDown, '1'),
                            message(Message::Char, '1'), message(Message::KeyDown, 0x0D),
                            message(Message::MouseMove, 0, at), message(Message::LeftButtonDown, 0, at),
                            // The presses end at the next frame.
                            message(Message::KeyUp, 'A'), message(Message::KeyUp, '1'), message(Message::KeyUp, 0x0D),
                            message(Message::LeftButtonUp, 0, at)}));
    ASSERT_EQ(m_replay.terminate(), PE_OK);
}

// Mixes bad lines with good ones, in a script and in the log it plays, and expects one warning per
// bad line with the file and its line number, counted from 1. The run itself has to go on.
TEST_F(ScriptedRunTest, BadScriptAndLogLinesAreReportedAtTheirLinesAndSkipped)
{
    const std::string log = writeScript("bad.log", "0:Timestep:0.016660\n"
                                                   "1:XX:1:2:3\n"
                                                   "oops\n"
                                                   "1:KB:9:4:1\n"
                                                   "1:IK:NOSUCH:+:1\n"
                                                   "1:KB:0:4:1\n");
    const std::string missing = m_folder / "missing.log";
    const std::string script = writeScript("bad.txt", "Jump(3)\n"
                                                      "KeyDown(Key_Nothing)\n"
                                                      "ButtonDown(0, Button_Nose)\n"
                                                      "ButtonDown(99, Button_Cross)\n"
                                                      "Mousepress(Button_Tail, 1, 2)\n"
                                                      "PadDisconnect(18)\n"
                                                      "Frames(soon)\n"
                                                      "Expect(PROC)\n"
                                                      "KeyDown(Key_Enter\n"
                                                      "InputSource(" + missing + ")\n"
                                                      "InputSource(" + log + ")\n"
                                                      "ButtonDown(0, Button_Cross)\n"
                                                      "ButtonDown(1, Button_Cross)\n"
                                                      "PadConnect(0)\n"
                                                      "KeyDown(Key_Enter)\n"
                                                      "Frames(1)\n");
    // A pad of the platform is left alone.
    PI::CreatePad(deviceInstance(kGamepadType, 7));
    start(script.c_str());
    // Enter from the last KeyDown gives PROC 1. JUMP stays 0: the command for pad 0 was refused,
    // and the button held on pad 1 does not count for it here.
    EXPECT_EQ(run(1), (std::vector<std::string>{"1 0 0 0 "}));
    const std::string at = script + ", line ";
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  at + "1: \"Jump\" is not a script command; the line is skipped\n",
                  at + "2: \"Key_Nothing\" is not a key name; the line is skipped\n",
                  at + "3: \"Button_Nose\" is not a pad button name; the line is skipped\n",
                  at + "4: \"99, Button_Cross\" is not a pad and a button; the line is skipped\n",
                  at + "5: \"Button_Tail\" is not a mouse button name; the line is skipped\n",
                  at + "6: \"18\" is not a pad; the line is skipped\n",
                  at + "7: \"soon\" is not a number of frames; the line is skipped\n",
                  at + "8: Expect is not supported; the line is skipped\n",
                  at + "9: \"KeyDown(Key_Enter\" is not a command; the line is skipped\n",
                  at + "10: the input log \"" + missing + "\" cannot be read; the line is skipped\n",
                  log + ", line 2: \"XX\" is not a kind of input log line; the line is skipped\n",
                  log + ", line 3: \"oops\" is not an input log line; the line is skipped\n",
                  log + ", line 4: \"1:KB:9:4:1\" is not an input log line; the line is skipped\n",
                  at + "12: pad 0 is a controller of the platform, which scripts leave alone; the line is skipped\n",
                  at + "14: pad 0 is a controller of the platform, which scripts leave alone; the line is skipped\n",
                  log + ", line 5: \"NOSUCH\" is no action with a key; the line is skipped\n",
              }));
    EXPECT_TRUE(m_sink.has(3, "Error opening : " + missing));
    // The good lines took effect: the log's key (Key_E) and the second pad, a scripted one.
    EXPECT_TRUE(PI::GetDevice(PFramework::PInputDeviceType::Keyboard, 0)->getButtonState(key("Key_E")->getValue()));
    // Pad 0 belongs to the platform, so the pad that the script made is number 1.
    ASSERT_NE(PI::GetPad(1), nullptr);
    EXPECT_TRUE(PI::GetPad(1)->getButtonState(padButton("Button_Cross")->getValue()));
    ASSERT_EQ(m_replay.terminate(), PE_OK);
}

} // namespace
} // namespace Plinth::Testing

#pragma once
// Replay scripts: a text of commands, one a line ("Frames(000121)", "Keypress(Key_Enter)", "Quit"),
// that drives the application frame by frame. The application steps its script once a frame,
// before the devices read the platform, so the input a command holds down is read with the frame's
// own (PScriptedInput_local.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/framework/PInputLog_local.h"
#include "engine/framework/PScriptedInput_local.h"
#include "engine/serialization/PByteArray.h"

namespace Plinth::PFramework {

class PApplication;

// The script's text, owned, with a line cursor.
class PApplicationScriptBuffer : public PMemoryBase {
public:
    // The whole file, named by its path; a file that cannot be opened reports that on the warning
    // channel and leaves the text empty.
    explicit PApplicationScriptBuffer(const char* path);
    // A copy of the text, named "script".
    explicit PApplicationScriptBuffer(const PSerialization::PByteArray& text);
    virtual ~PApplicationScriptBuffer() = default;

    const PSerialization::PByteArray& getText() const { return m_text; }
    bool hasText() const { return m_text.getCount() != 0; }
    const char* getName() const { return m_name.getText(); }
    // The number of the line read last, from 1.
    uint32_t getLineNumber() const { return m_lineNumber; }

protected:
    // The next line without its line feed (and a carriage return before it); false at the end.
    bool readLine(std::string& line);
    // Nothing more is read.
    void skipToEnd() { m_lineNumber = uint32_t(m_lines.size()); }

    PSerialization::PByteArray m_text;
    PString m_name;
    // Views of m_text.
    std::vector<std::string_view> m_lines;
    uint32_t m_lineNumber = 0;
};

class PApplicationScript : public PApplicationScriptBuffer {
public:
    // The command's argument is the text between its parentheses, empty without them.
    using Handler = PResult (*)(PApplicationScript& script, const char* argument);
    static constexpr uint32_t kNameSize = 64;

    struct Command {
        Handler m_handler;
        // Always terminated; a longer name is cut.
        char m_name[kNameSize];
    };

    PApplicationScript(PApplication* application, const char* path);
    PApplicationScript(PApplication* application, const PSerialization::PByteArray& text);
    ~PApplicationScript() override = default;

    // PE_OUT_OF_MEMORY when the table cannot grow (16 entries at first, doubling when full).
    PResult addCommand(const char* name, Handler handler);
    uint32_t getCommandCount() const { return m_commandCount; }
    const Command& getCommand(uint32_t index) const { return m_commands[index]; }
    PApplication* getApplication() const { return m_application; }

    // One frame's turn, before the devices are read for the frame numbered one past the
    // application's count: what was pressed for a frame goes up; unless frames are still to be
    // waited, the commands run in order up to one that waits, or to the end; then the playing
    // input logs' lines up to the coming frame apply. Blank lines and lines starting with "#" are skipped; a
    // line that is no command of the table is reported at its line and skipped.
    void step();

    // The commands' side.
    // The next command runs after that many frames.
    void waitFrames(uint32_t frames) { m_frameWait = frames; }
    // No command runs any more.
    void finish() { skipToEnd(); }
    // Pressed now, let go at the next step.
    void releaseNextStep(const PScriptedControl& control) { m_releases.push_back(control); }
    // The name of the command being run.
    const char* getCommandName() const { return m_commandName; }
    // Plays the log's lines from the coming frame on, its frame 1 being the coming frame; a line
    // whose action has no key in the current map is reported at its line of the file and skipped.
    void playInputLog(const char* path, std::vector<PInputLogEvent> events);
    // "<name>, line <n>: <text>\n" on the warning channel, at the line being run.
    __attribute__((format(printf, 2, 3))) void reportAtLine(const char* format, ...) const;

private:
    struct PlayingLog {
        std::string m_path;
        std::vector<PInputLogEvent> m_events;
        size_t m_next;
        int32_t m_start;
    };

    void runCommand(const std::string& line);
    void playDueLogLines();

    PApplication* m_application;
    // Capacity in the array's count, entries in use in m_commandCount.
    PArray<Command> m_commands;
    uint32_t m_commandCount = 0;
    uint32_t m_frameWait = 0;
    const char* m_commandName = "";
    std::vector<PScriptedControl> m_releases;
    std::vector<PlayingLog> m_logs;
};

// A script with the standard commands: "Frames", "Timestep", "Framerate", "MinFramerate",
// "RenderFrame", "Keypress", "KeyDown", "KeyUp", "Buttonpress", "ButtonDown", "ButtonUp",
// "Mousepress", "InputSource", "Expect", "Echo", "Quit" (PApplicationScriptCommands.cpp).
class PApplicationScriptProxy : public PApplicationScript {
public:
    PApplicationScriptProxy(PApplication* application, const char* path);
    PApplicationScriptProxy(PApplication* application, const PSerialization::PByteArray& text);
    ~PApplicationScriptProxy() override = default;

private:
    void addStandardCommands();
};

} // namespace Plinth::PFramework

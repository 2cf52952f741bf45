/*
 * Runs a replay script against the application and feeds recorded input logs into the scripted
 * input. The text, from a file or a buffer, is split into lines once; step then takes one turn per
 * call, letting go of controls due for release, running lines until a wait is set and playing the
 * log events that have come due. Commands are found by name in a table filled by addCommand, so
 * they must be added before the lines that use them run.
 */
#include "engine/framework/PApplicationScript_local.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PScriptText_local.h"
#include "engine/input/PInputMap.h"
#include "engine/serialization/PFileSystem.h"
#include "engine/serialization/PStreamFile.h"

namespace Plinth::PFramework {

namespace {

constexpr uint32_t kFirstCommandCapacity = 16;
constexpr const char* kTextScriptName = "script";
constexpr size_t kReportSize = 255;

} // namespace

// A file that can't be opened leaves the line list empty, so the first readLine answers false.
PApplicationScriptBuffer::PApplicationScriptBuffer(const char* path)
{
    m_name.set(path);
    PSerialization::PStreamReaderFile reader(path);
    if (!reader.isOpen()) {
        PError::report(PChannel::Warning, "Unable to get open reader stream to file '%s'", path ? path : "");
        return;
    }
    PSerialization::readWholeStream(reader, m_text, false);
    m_lines = splitLines({reinterpret_cast<const char*>(m_text.getElements()), m_text.getCount()});
}

PApplicationScriptBuffer::PApplicationScriptBuffer(const PSerialization::PByteArray& text)
{
    m_name.set(kTextScriptName);
    if (text.getCount() && m_text.resize(text.getCount()) == PE_OK)
        std::memcpy(m_text.getElements(), text.getElements(), text.getCount());
    m_lines = splitLines({reinterpret_cast<const char*>(m_text.getElements()), m_text.getCount()});
}

bool PApplicationScriptBuffer::readLine(std::string& line)
{
    if (m_lineNumber >= m_lines.size())
        return false;
    // The index moves on at once, so while a line runs m_lineNumber is that line's number counted
    // from 1.
    line = m_lines[m_lineNumber++];
    return true;
}

PApplicationScript::PApplicationScript(PApplication* application, const char* path)
    : PApplicationScriptBuffer(path), m_application(application)
{
}

PApplicationScript::PApplicationScript(PApplication* application, const PSerialization::PByteArray& text)
    : PApplicationScriptBuffer(text), m_application(application)
{
}

PResult PApplicationScript::addCommand(const char* name, Handler handler)
{
    const uint32_t capacity = m_commands.getCount();
    if (m_commandCount == capacity) {
        // Room doubles when full: 16, 32, 64 and so on. A failure returns before m_commandCount
        // changes.
        if (const PResult result = m_commands.resize(capacity ? capacity * 2 : kFirstCommandCapacity))
            return result;
    }
    Command& command = m_commands[m_commandCount++];
    command.m_handler = handler;
    // strncpy adds no terminator when the name fills the space, hence the next line. A name must
    // fit in kNameSize - 1 characters, because runCommand compares the script's whole name with
    // the stored one.
    std::strncpy(command.m_name, name, kNameSize - 1);
    command.m_name[kNameSize - 1] = '\0';
    return PE_OK;
}

void PApplicationScript::reportAtLine(const char* format, ...) const
{
    char text[kReportSize];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // The finished text goes in as an argument, not as the format, so a percent sign in a script
    // line is printed as it stands.
    reportFileLine(getName(), getLineNumber(), "%s", text);
}

void PApplicationScript::playInputLog(const char* path, std::vector<PInputLogEvent> events)
{
    // The log's frame numbers are taken relative to this count, so a log can start at any point of
    // a run.
    const int32_t start = m_application ? m_application->getFrameCount() : 0;
    m_logs.push_back({path ? path : "", std::move(events), 0, start});
}

void PApplicationScript::step()
{
    PScriptedInput& input = getScriptedInput();
    // Releases come before the commands, so a control that is let go and pressed again in the same
    // step ends up pressed.
    for (const PScriptedControl& control : m_releases)
        input.release(control);
    m_releases.clear();
    // The zero test comes first so that a finished wait isn't counted down further. With a wait of
    // 3, the next two steps leave 2 and 1 and run no commands; the third reaches 0 and reads on.
    if (m_frameWait == 0 || --m_frameWait == 0) {
        std::string line;
        while (m_frameWait == 0 && readLine(line))
            runCommand(std::string(trimBlanks(line)));
    }
    // Logs play even while the commands wait, and after them, so a log started in this step can
    // already press its first keys.
    playDueLogLines();
}

void PApplicationScript::runCommand(const std::string& line)
{
    if (line.empty() || line[0] == '#')
        return;
    const size_t open = line.find('(');
    const std::string name(trimBlanks(std::string_view(line).substr(0, open)));
    std::string argument;
    if (open != std::string::npos) {
        // The first opening and the last closing bracket delimit the argument, which may hold
        // brackets itself: "InputSource(a(1).txt)" gives "a(1).txt". Nothing may follow the last
        // one.
        const size_t close = line.rfind(')');
        if (close == std::string::npos || close < open || close + 1 != line.size()) {
            reportAtLine("\"%s\" is not a command; the line is skipped", line.c_str());
            return;
        }
        argument = trimBlanks(std::string_view(line).substr(open + 1, close - open - 1));
    }
    // The first entry with the name wins, so a later one with the same name is never reached.
    for (uint32_t index = 0; index < m_commandCount; ++index) {
        const Command& command = m_commands[index];
        if (name == command.m_name) {
            m_commandName = command.m_name;
            // A command without a handler is accepted and does nothing.
            if (command.m_handler)
                command.m_handler(*this, argument.c_str());
            return;
        }
    }
    reportAtLine("\"%s\" is not a script command; the line is skipped", name.c_str());
}

void PApplicationScript::playDueLogLines()
{
    // Input is read before the frame raises the count, hence the 1. A log started at count 10
    // plays its frame 5 event once the count is 14, as 10 + 5 is then the coming frame.
    const int32_t coming = m_application ? m_application->getFrameCount() + 1 : 1;
    PScriptedInput& input = getScriptedInput();
    for (PlayingLog& log : m_logs) {
        for (uint32_t lineCount = 1; log.m_next < log.m_events.size() &&
                                     log.m_start + log.m_events[log.m_next].m_frame <= coming;
             log.m_next += lineCount) {
            const PInputLogEvent& event = log.m_events[log.m_next];
            lineCount = 1;
            switch (event.m_kind) {
            case PInputLogEvent::Kind::Timestep:
                if (m_application)
                    m_application->setFixedTimeStep(event.m_timestep);
                break;
            case PInputLogEvent::Kind::KeyboardKey:
                input.setKey(event.m_keyboardSlot, event.m_keyId, event.m_state != 0);
                break;
            case PInputLogEvent::Kind::ActionKey: {
                // One key's change was written under every action that binds it: all its lines
                // press that one key once.
                const PInputs::PInputMap* map = m_application ? m_application->getInputMapper().getInputMap() : nullptr;
                const std::span<const PInputLogEvent> rest(log.m_events.data() + log.m_next,
                                                           log.m_events.size() - log.m_next);
                if (const int32_t key = findLoggedKey(map, rest, lineCount)) {
                    input.setKey(0, key, event.m_state != 0);
                } else {
                    // Puts back a step of one, so that only this line is passed over whatever
                    // findLoggedKey left in lineCount.
                    lineCount = 1;
                    reportFileLine(log.m_path.c_str(), event.m_line,
                                   "\"%s\" is no action with a key; the line is skipped", event.m_action.c_str());
                }
                break;
            }
            }
        }
    }
}

} // namespace Plinth::PFramework

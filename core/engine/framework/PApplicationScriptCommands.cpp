// The standard commands of a replay script. Keys are of the first keyboard and go by their key
// names ("Key_Enter"), pad buttons by pad number and button name ("0, Button_Cross"), mouse
// buttons by name with the cursor's client position ("Button_LeftMB, 200, 120"), a pad's
// connection by its number ("0"). A press holds for one frame. An argument that does not read is
// reported at its line and the line skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PApplicationScript_local.h"
#include "engine/framework/PScriptText_local.h"

namespace Plinth::PFramework {

namespace {

// A script line has no place for a keyboard number, so the key commands all act on this one.
constexpr uint32_t kScriptedKeyboard = 0;

// ForOneFrame queues its own release. Down queues none, so the script has to let go with a
// matching Up command.
enum class Hold { ForOneFrame, Down, Up };

// Hands out owned strings, since a field is only a view into the argument and has no terminator of
// its own, while the name lookup needs one. "0, Button_Cross" gives "0" and "Button_Cross".
std::vector<std::string> splitArguments(const char* argument)
{
    std::vector<std::string> parts;
    for (const std::string_view field : splitFields(argument, ','))
        parts.emplace_back(trimBlanks(field));
    return parts;
}

// The vocabulary's number of a name, 0 (reported) when the family has no such name.
template <class Semantic>
int32_t findCode(PApplicationScript& script, const std::string& name, const char* what)
{
    // 0 doubles as the failure answer, so a vocabulary entry whose value is 0 is refused like an
    // unknown name. The report is made here, and callers that get 0 just return PE_NOT_FOUND.
    if (const Semantic* code = Semantic::findByName(name.c_str()); code && code->getValue() != 0)
        return code->getValue();
    script.reportAtLine("\"%s\" is not a %s name; the line is skipped", name.c_str(), what);
    return 0;
}

// The common end of the key, pad button and mouse button commands. It does not wait, so several
// presses on consecutive lines fall into the same frame.
PResult hold(PApplicationScript& script, const PScriptedControl& control, Hold kind)
{
    PScriptedInput& input = getScriptedInput();
    // The release is queued only after a press that succeeded, so a refused press leaves nothing
    // to let go at the next step. Results other than PE_OK and PE_UNSUPPORTED go back to the
    // caller without a message.
    const PResult result = kind == Hold::Up ? input.release(control) : input.press(control);
    if (result == PE_UNSUPPORTED)
        script.reportAtLine("pad %u is a controller of the platform, which scripts leave alone; the line is skipped",
                            control.m_device);
    else if (result == PE_OK && kind == Hold::ForOneFrame)
        script.releaseNextStep(control);
    return result;
}

// The kind is a template parameter because a Handler takes just the script and the argument. Each
// instance is then a plain function that the command table can point to.
template <Hold kind>
PResult keyCommand(PApplicationScript& script, const char* argument)
{
    const int32_t key = findCode<PInputs::PInputKeySemantic>(script, argument, "key");
    if (key == 0)
        return PE_NOT_FOUND;
    return hold(script, {PScriptedControl::Kind::Key, kScriptedKeyboard, key}, kind);
}

template <Hold kind>
PResult buttonCommand(PApplicationScript& script, const char* argument)
{
    const std::vector<std::string> parts = splitArguments(argument);
    int32_t pad = 0;
    // The count is tested first, so parts[0] and parts[1] exist when they are read. "0" alone
    // fails on the count, and a pad number equal to kPadCount fails on the range.
    if (parts.size() != 2 || !readWholeInteger(parts[0], 0, PScriptedInput::kPadCount - 1, pad)) {
        script.reportAtLine("\"%s\" is not a pad and a button; the line is skipped", argument);
        return PE_INVALID_ARGUMENT;
    }
    const int32_t button = findCode<PInputs::PInputJoypadButtonSemantic>(script, parts[1], "pad button");
    if (button == 0)
        return PE_NOT_FOUND;
    // The range check above leaves pad at 0 or more, so the cast keeps its value.
    return hold(script, {PScriptedControl::Kind::PadButton, uint32_t(pad), button}, kind);
}

// "PadDisconnect(0)" pulls the script's pad out, "PadConnect(0)" plugs it in again.
template <bool connected>
PResult padConnection(PApplicationScript& script, const char* argument)
{
    int32_t pad = 0;
    if (!readWholeInteger(trimBlanks(argument), 0, PScriptedInput::kPadCount - 1, pad)) {
        script.reportAtLine("\"%s\" is not a pad; the line is skipped", argument);
        return PE_INVALID_ARGUMENT;
    }
    const PResult result = getScriptedInput().setPadConnected(uint32_t(pad), connected);
    if (result == PE_UNSUPPORTED)
        script.reportAtLine("pad %d is a controller of the platform, which scripts leave alone; the line is skipped",
                            pad);
    return result;
}

// Takes button, x and y in that order. Nothing here moves the cursor back after the one-frame
// press.
PResult mousePress(PApplicationScript& script, const char* argument)
{
    const std::vector<std::string> parts = splitArguments(argument);
    int32_t x = 0;
    int32_t y = 0;
    // Both coordinates must fit a signed 16-bit integer: -5 is accepted, 40000 is refused.
    if (parts.size() != 3 || !readWholeInteger(parts[1], INT16_MIN, INT16_MAX, x) ||
        !readWholeInteger(parts[2], INT16_MIN, INT16_MAX, y)) {
        script.reportAtLine("\"%s\" is not a mouse button and a position; the line is skipped", argument);
        return PE_INVALID_ARGUMENT;
    }
    // Looked up before the cursor moves, so a line with a bad button name leaves the cursor where
    // it was.
    const int32_t button = findCode<PInputs::PInputMouseButtonSemantic>(script, parts[0], "mouse button");
    if (button == 0)
        return PE_NOT_FOUND;
    // The position is set before the press so that the button goes down at the new place.
    getScriptedInput().placeMouse(x, y);
    return hold(script, {PScriptedControl::Kind::MouseButton, 0, button}, Hold::ForOneFrame);
}

// The wait is set, not added to. "Frames(000121)" lets the next command run 121 frames later, and
// 0 is accepted as well.
PResult frames(PApplicationScript& script, const char* argument)
{
    int32_t count = 0;
    if (!readWholeInteger(argument, 0, INT32_MAX, count)) {
        script.reportAtLine("\"%s\" is not a number of frames; the line is skipped", argument);
        return PE_INVALID_ARGUMENT;
    }
    script.waitFrames(uint32_t(count));
    return PE_OK;
}

PResult timestep(PApplicationScript& script, const char* argument)
{
    float step = 0.0f;
    if (!readPositiveNumber(argument, step)) {
        script.reportAtLine("\"%s\" is not a time step in seconds; the line is skipped", argument);
        return PE_INVALID_ARGUMENT;
    }
    // Without an application the step is dropped and the command still succeeds.
    if (PApplication* application = script.getApplication())
        application->setFixedTimeStep(step);
    return PE_OK;
}

// Reads the whole log before any of it plays, so an unreadable one starts nothing. The command
// does not wait: the script's next lines run on while the log plays.
PResult inputSource(PApplicationScript& script, const char* argument)
{
    std::vector<PInputLogEvent> events;
    if (const PResult result = readInputLog(argument, events); result != PE_OK) {
        script.reportAtLine("the input log \"%s\" cannot be read; the line is skipped", argument);
        return result;
    }
    script.playInputLog(argument, std::move(events));
    return PE_OK;
}

PResult echo(PApplicationScript&, const char* argument)
{
    // The text goes in as an argument, not as the format, so a percent sign in the script prints
    // as it stands.
    PError::report(PChannel::Information, "%s\n", argument);
    return PE_OK;
}

PResult quit(PApplicationScript& script, const char*)
{
    if (PApplication* application = script.getApplication())
        application->requestExit(true);
    // Moves the line cursor to the end, so the lines after Quit do not run even if the application
    // still steps the script before it exits. This happens without an application too.
    script.finish();
    return PE_OK;
}

// One handler serves several names, so it asks the script which command is running. Having a table
// entry gives these names this message instead of the one for an unknown command.
PResult unsupported(PApplicationScript& script, const char*)
{
    script.reportAtLine("%s is not supported; the line is skipped", script.getCommandName());
    return PE_UNSUPPORTED;
}

struct StandardCommand {
    const char* m_name;
    PApplicationScript::Handler m_handler;
};

// The names as scripts write them. A new command needs a handler with the Handler signature and a
// row here; both constructors pick it up through addStandardCommands().
constexpr StandardCommand kStandardCommands[] = {
    {"Frames", frames},
    {"Timestep", timestep},
    {"Framerate", unsupported},
    {"MinFramerate", unsupported},
    {"RenderFrame", unsupported},
    {"Keypress", keyCommand<Hold::ForOneFrame>},
    {"KeyDown", keyCommand<Hold::Down>},
    {"KeyUp", keyCommand<Hold::Up>},
    {"Buttonpress", buttonCommand<Hold::ForOneFrame>},
    {"ButtonDown", buttonCommand<Hold::Down>},
    {"ButtonUp", buttonCommand<Hold::Up>},
    {"PadDisconnect", padConnection<false>},
    {"PadConnect", padConnection<true>},
    {"Mousepress", mousePress},
    {"InputSource", inputSource},
    {"Expect", unsupported},
    {"Echo", echo},
    {"Quit", quit},
};

} // namespace

// The commands are added at construction because step() reports and skips a line whose name is not
// in the table yet.
PApplicationScriptProxy::PApplicationScriptProxy(PApplication* application, const char* path)
    : PApplicationScript(application, path)
{
    addStandardCommands();
}

PApplicationScriptProxy::PApplicationScriptProxy(PApplication* application, const PSerialization::PByteArray& text)
    : PApplicationScript(application, text)
{
    addStandardCommands();
}

void PApplicationScriptProxy::addStandardCommands()
{
    for (const StandardCommand& command : kStandardCommands)
        addCommand(command.m_name, command.m_handler);
}

} // namespace Plinth::PFramework

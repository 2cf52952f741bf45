#include "engine/framework/PApplicationScript_local.h"

#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PFileSystem.h"
#include "engine/serialization/PStreamFile.h"

namespace Plinth::PFramework {

namespace {

constexpr uint32_t kFirstCommandCapacity = 16;

constexpr const char* kStandardCommands[] = {
    "Frames",    "Timestep",   "Framerate", "MinFramerate", "RenderFrame", "Keypress", "KeyDown", "KeyUp",
    "Buttonpress", "ButtonDown", "ButtonUp", "Mousepress",   "InputSource", "Expect",   "Echo",    "Quit",
};

// Nothing steps a script here (the application's frame function replaces the stepping one), so a
// command that were run would have nothing to act on.
PResult refuseCommand(PApplication&, const char*) { return PE_UNSUPPORTED; }

} // namespace

PApplicationScriptBuffer::PApplicationScriptBuffer(const char* path)
{
    PSerialization::PStreamReaderFile reader(path);
    if (!reader.isOpen()) {
        PError::report(PChannel::Warning, "Unable to get open reader stream to file '%s'", path ? path : "");
        return;
    }
    PSerialization::readWholeStream(reader, m_text, false);
}

PApplicationScriptBuffer::PApplicationScriptBuffer(const PSerialization::PByteArray& text)
{
    if (text.getCount() && m_text.resize(text.getCount()) == PE_OK)
        std::memcpy(m_text.getElements(), text.getElements(), text.getCount());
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
        if (const PResult result = m_commands.resize(capacity ? capacity * 2 : kFirstCommandCapacity))
            return result;
    }
    Command& command = m_commands[m_commandCount++];
    command.m_handler = handler;
    std::strncpy(command.m_name, name, kNameSize - 1);
    command.m_name[kNameSize - 1] = '\0';
    return PE_OK;
}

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
    for (const char* name : kStandardCommands)
        addCommand(name, refuseCommand);
}

} // namespace Plinth::PFramework

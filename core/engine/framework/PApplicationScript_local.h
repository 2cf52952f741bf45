#pragma once
// Replay scripts: a text of commands ("Frames(000121)") that drives the application frame by frame.
// A script is loaded at start-up, but the application's own frame function replaces the one that
// steps it, so here a script is only ever loaded.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PByteArray.h"

namespace Plinth::PFramework {

class PApplication;

// The script's text, owned, with a read cursor.
class PApplicationScriptBuffer : public PMemoryBase {
public:
    // The whole file; a file that cannot be opened reports that on the warning channel and leaves
    // the text empty.
    explicit PApplicationScriptBuffer(const char* path);
    // A copy of the text.
    explicit PApplicationScriptBuffer(const PSerialization::PByteArray& text);
    virtual ~PApplicationScriptBuffer() = default;

    const PSerialization::PByteArray& getText() const { return m_text; }
    bool hasText() const { return m_text.getCount() != 0; }

protected:
    PSerialization::PByteArray m_text;
};

class PApplicationScript : public PApplicationScriptBuffer {
public:
    using Handler = PResult (*)(PApplication& application, const char* argument);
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

private:
    PApplication* m_application;
    // Capacity in the array's count, entries in use in m_commandCount.
    PArray<Command> m_commands;
    uint32_t m_commandCount = 0;
};

// A script with the standard commands.
class PApplicationScriptProxy : public PApplicationScript {
public:
    PApplicationScriptProxy(PApplication* application, const char* path);
    PApplicationScriptProxy(PApplication* application, const PSerialization::PByteArray& text);
    ~PApplicationScriptProxy() override = default;

private:
    void addStandardCommands();
};

} // namespace Plinth::PFramework

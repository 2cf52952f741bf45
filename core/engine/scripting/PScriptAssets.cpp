/*
 * Compiles Lua text into a script's two stored chunks and brings stored chunks to life in Lua
 * states. Compiling works in a temporary state: the loaded function is dumped once, the dump is
 * re-encoded for both size-field widths, the digest is taken over the results, and a run lists the
 * function names. Loading picks the host's chunk, compares the digest and leaves the chunk
 * function on the stack for the run that follows. The digest and names stored by the first path
 * are what the second relies on.
 */
#include "engine/scripting/PScriptAssets.h"

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/containers/PStringBuilder.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PByteArray.h"
#include "engine/serialization/PScriptChunkConversion.h"
#include "engine/serialization/PStreamFile.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptRunning.h"

namespace Plinth::PScripting {

namespace {

constexpr const char* kStateScriptGlobal = "plinth_pscript";
// Byte of a compiled chunk's header that gives the width of its size fields.
constexpr uint32_t kSizeFieldWidthByte = 8;

// Runs the loaded chunk; the first run of a script also lists its functions.
PResult runLoadedChunk(lua_State* state, PScript& script)
{
    // A script that defines no functions keeps a count of 0, so it takes the listing path on each
    // load.
    return script.m_functionNames.getCount() ? RunScriptForRequire(state)
                                             : GetScriptFunctionNames(state, script.m_functionNames);
}

// The chunk re-encoded for size fields of `width` bytes, other widths as the host's.
PResult reencodeScriptChunk(PArray<uint8_t>& target, const PSerialization::PByteArray& chunk, uint8_t width)
{
    uint8_t header[PInternal::ScriptChunkHeaderSize];
    for (uint32_t i = 0; i < PInternal::ScriptChunkHeaderSize; ++i)
        header[i] = chunk[i];
    // Only this byte departs from the dump's own header. A dump with 8-byte size fields therefore
    // gets a changed header for width 4 and an identical one for width 8.
    header[kSizeFieldWidthByte] = width;
    return PInternal::convertScriptChunk(target, chunk, header);
}

// Needs the compiled function on the stack top. The script is untouched until the dump is
// complete; after that its old chunks are gone, whatever the result.
PResult compileLoadedChunk(lua_State* state, PScript& script)
{
    size_t size = getDumpSize(state);
    PSerialization::PByteArray dump;
    // The header copy in reencodeScriptChunk reads this many bytes unconditionally, so a shorter
    // dump must stop here.
    if (size < PInternal::ScriptChunkHeaderSize || dump.resize(uint32_t(size)) != PE_OK)
        return PE_OUT_OF_MEMORY;
    PDumpBuffer buffer = {dump.getElements(), size};
    if (dumpToBuffer(state, buffer) != 0)
        return PE_OUT_OF_MEMORY;
    script.m_scriptChunk32.destroy();
    script.m_scriptChunk64.destroy();
    PResult result = reencodeScriptChunk(script.m_scriptChunk32, dump, 4);
    if (result == PE_OK)
        result = reencodeScriptChunk(script.m_scriptChunk64, dump, 8);
    if (result != PE_OK)
        return result;
    // The digest covers both chunks, so it can be taken only once both are in place.
    script.m_chunkDigest = script.computeChunkDigest();
    // Entry points are indices into this list, so names of the previous text must not stay in
    // front of the new ones.
    script.m_functionNames.destroy();
    return GetScriptFunctionNames(state, script.m_functionNames) == PE_OK ? PE_OK : PE_CORRUPT_DATA;
}

} // namespace

bool loadScriptChunk(lua_State* state, const PScript& script)
{
    const PArray<uint8_t>& chunk = script.getHostChunk();
    if (!chunk.getCount())
        return false;
    // Damage to the chunk for the other width also refuses the load, as one digest spans both.
    if (script.computeChunkDigest() != script.m_chunkDigest) {
        const char* name = script.m_sourceName.getText();
        PError::report(PChannel::Error, "loadScriptChunk: chunk refused - error code: %d\n%s (%s)\n", PE_CORRUPT_DATA,
                       PError::getErrorString(PE_CORRUPT_DATA), name ? name : "");
        return false;
    }
    return loadBuffer(state, chunk.getElements(), chunk.getCount(), script.m_sourceName.getText());
}

void setStatePScript(lua_State* state, const PScript* script)
{
    // Light userdata is a bare address: the state neither owns the script nor keeps it alive.
    lua_pushlightuserdata(state, const_cast<PScript*>(script));
    lua_setglobal(state, kStateScriptGlobal);
}

PScript* getStatePScript(lua_State* state)
{
    lua_getglobal(state, kStateScriptGlobal);
    // A global that was never set reads as nil, for which lua_touserdata gives null.
    auto* script = static_cast<PScript*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return script;
}

PResult loadAndRunScript(lua_State* state, PScript& script)
{
    return loadScriptChunk(state, script) && runLoadedChunk(state, script) == PE_OK ? PE_OK : PE_UNKNOWN_ERROR;
}

lua_State* createScriptStateForScript(PScript* script, PScriptAllocator allocator)
{
    lua_State* state = createScriptState(allocator);
    if (!state || !script)
        return state;
    if (!loadScriptChunk(state, *script)) {
        closeScriptState(state);
        return nullptr;
    }
    // Named before the run, so that code at the chunk's top level can already find its script. The
    // call leaves the stack as it was, with the chunk function still on top.
    setStatePScript(state, script);
    if (runLoadedChunk(state, *script) != PE_OK) {
        closeScriptState(state);
        return nullptr;
    }
    return state;
}

PResult compileScriptText(const char* text, PScript& script)
{
    // Lua would accept an empty text as a chunk that does nothing, so it is turned away here.
    if (!text || !*text)
        return PE_CORRUPT_DATA;
    lua_State* state = createScriptState(defaultScriptAllocator);
    if (!state)
        return PE_OUT_OF_MEMORY;
    PResult result = PE_CORRUPT_DATA;
    // The chunk keeps its name for the reports of its runs.
    if (loadString(state, text, script.m_sourceName.getText()))
        result = compileLoadedChunk(state, script);
    closeScriptState(state);
    return result;
}

PResult compileScriptSource(const char* folder, PScript& script)
{
    PStringBuilder path(folder);
    // The parts are joined without a separator: "scripts/" and "door.lua" give "scripts/door.lua",
    // so the folder must bring its own slash.
    if (path.append(script.m_sourceName.getText()) != PE_OK)
        return PE_OUT_OF_MEMORY;
    PSerialization::PStreamReaderFile file(path.getText());
    if (!file.isOpen())
        return PE_FILE_NOT_FOUND;
    // The text ends at its first NUL.
    PStringBuilder text;
    char block[512];
    for (uint32_t read; (read = file.readRaw(block, sizeof block)) != 0;)
        if (text.appendBytes(block, read) != PE_OK)
            return PE_OUT_OF_MEMORY;
    file.close();
    return compileScriptText(text.getText(), script);
}

} // namespace Plinth::PScripting

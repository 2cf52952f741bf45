#pragma once
// A script asset: a compiled Lua chunk for hosts with 4-byte and with 8-byte size fields, the
// names of the global functions the chunk defines (byte-sorted; entry points are indices into
// them), the load, unload and default entry points, the chunk name shown in reports, whether the
// script keeps a state of its own, the frames between its periodic runs, and the digest its
// compiler took of both chunks. Scripts cannot see any of it.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PScripting {

class PScript : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PScript);

    // The index of the first function name equal to `name`; -1 for none or a null name.
    int32_t findFunction(const char* name) const;
    // The name at the index, or null outside the list.
    const char* getFunctionName(int32_t index) const;
    // The chunk this host loads: the one whose size fields are as wide as the host's.
    const PArray<uint8_t>& getHostChunk() const;
    // A 64-bit digest of both chunks. Lua reads a compiled chunk without checking it, so a
    // damaged one could bring down the interpreter: chunks are loaded only while this matches
    // `m_chunkDigest`, which the compiler stores beside them.
    uint64_t computeChunkDigest() const;

    static void reflectRegister();

    PArray<uint8_t> m_scriptChunk32;
    PArray<uint8_t> m_scriptChunk64;
    PArray<PString> m_functionNames;
    PString m_onLoadEntryPoint;
    PString m_onUnloadEntryPoint;
    PString m_defaultEntryPoint;
    PString m_sourceName;
    bool m_isPersistent = false;
    uint32_t m_executionInterval = 1;
    uint64_t m_chunkDigest = 0;
};

} // namespace Plinth::PScripting

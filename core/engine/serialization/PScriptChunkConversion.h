#pragma once
// Rewrites a compiled Lua 5.2 chunk from the layout its header declares (byte order and the widths
// of integers, sizes, instructions and numbers) into another, so that one compiled script can be
// stored for hosts with 4-byte and 8-byte size fields. Also the counting stream that finds the size
// of a converted chunk before it is written, and the byte-order functions the conversion uses.
#include <cstdint>

#include "engine/serialization/PByteArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/serialization/PStream.h"

namespace Plinth::PScripting::PInternal {

inline constexpr uint32_t ScriptChunkHeaderSize = 18;

// A writer without a target: every operation succeeds, so its position counts what a real write
// would produce.
class PStreamSizer : public PSerialization::PStreamWriter {
public:
    bool close() override { return true; }
    bool isOpen() const override { return true; }
    bool open(const char*) override { return true; }
    bool rewind() override { return true; }
    bool writeRaw(const void*, uint32_t) override { return true; }
};

// Converts `input` into `output`, taking the byte order and the four widths (header bytes 6 to 10)
// from `targetHeader`. PE_INSUFFICIENT_DATA when the input ends early, PE_CORRUPT_DATA when it is
// not a Lua 5.2 chunk, PE_OUT_OF_RANGE for an unsupported width, PE_OUT_OF_MEMORY when the output
// cannot be allocated. Borrowed output storage is never freed.
PResult convertScriptChunk(PSerialization::PByteArray& output, const PSerialization::PByteArray& input,
                           const uint8_t (&targetHeader)[ScriptChunkHeaderSize]);

// Byte swaps; `keep` leaves the value as it is (the value is already in the host's order).
uint16_t swapBytes16(uint16_t value, bool keep);
uint32_t swapBytes32(uint32_t value, bool keep);
uint64_t swapBytes64(uint64_t value, bool keep);
float swapFloatBytes(float value, bool keep);
double swapDoubleBytes(double value, bool keep);

} // namespace Plinth::PScripting::PInternal

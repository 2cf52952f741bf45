#pragma once
// Developer tools for stored clusters, written to the detail channel: the sizes of a cluster's
// sections and lists with its fixup statistics, a dump of a packed namespace, and a pass that
// squeezes the padding out of a packed namespace's class layouts. No game path runs them.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PSerialization {
class PStreamReader;
}

namespace Plinth::PSerialization::PBinary {

// Reads the cluster at the stream's position (any platform) and reports it; the stream ends
// behind the fixup tables. PE_NOT_INITIALISED, PE_ACCESS_DENIED, PE_UNKNOWN_ERROR for a short
// read, PE_CORRUPT_DATA, PE_OUT_OF_MEMORY.
PResult analyzeCluster(PStreamReader& stream);

// The types and classes of a native-order packed namespace, each class's members by offset.
void dumpNamespace(const void* block, uint32_t blockSize);

// Removes the padding of every class of a native-order packed namespace, in place: sizes, member
// offsets and stored default objects shrink to the bytes members use. Header classes and classes
// stored unpacked keep their layouts; so does every class of a block that does not read as a
// namespace. Objects stored with the old layouts are not touched.
void optimizeLayouts(void* block, uint32_t blockSize);
// Whether optimizeLayouts reports each class's old and new layout; off by default.
void setLayoutOptimizationLogging(bool enabled);

} // namespace Plinth::PSerialization::PBinary

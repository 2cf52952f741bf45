#pragma once
// Developer reports on stored clusters, written to the detail channel: the sizes of a cluster's
// sections and lists with its fixup statistics, and a dump of a packed namespace. No game path
// runs them.
#include <cstdint>

#include "PResult.h"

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

} // namespace Plinth::PSerialization::PBinary

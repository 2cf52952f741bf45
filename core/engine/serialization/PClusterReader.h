#pragma once
// The cluster reader: fills a cluster from the cluster file at a reader stream's position and
// leaves the stream just behind it, so that clusters stored back to back are read by repeated
// calls. It reads strictly forward and converts the stored class layouts, byte order and pointer
// size to the running program's. Everything the file says is checked against what it points into
// before it is used; a malformed file is refused with a result code and nothing is written outside
// the storage the reader allocated.
#include "engine/core/world/PCluster.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/serialization/PStream.h"

namespace Plinth::PSerialization::PBinary {

// PE_NOT_INITIALISED before the serialization module starts, PE_ACCESS_DENIED for a closed stream,
// PE_UNKNOWN_ERROR for a short read, PE_CORRUPT_DATA for a malformed or foreign file,
// PE_OUT_OF_MEMORY, PE_NOT_FOUND for a record naming a missing header class, object, list or
// type. On failure the cluster keeps what was loaded so far, safe to destroy.
PResult readCluster(PStreamReader& stream, PCluster& cluster);

} // namespace Plinth::PSerialization::PBinary

#pragma once
// The cluster reader: fills a cluster from the cluster stored at a reader stream's position and
// leaves the stream after it, so that clusters stored back to back are read by repeated calls.
//
// Stored form, in the running program's byte order and layout:
//   list count (32 bits);
//   per list: name length with its terminator (32 bits), the class name, object count (32 bits),
//   trailing bytes (32 bits);
//   then, per list in the same order, the objects' bytes (count x class size) and its trailing bytes.
// Objects are stored as images of classes whose members hold only values (no pointers, arrays
// behind pointers or containers); a loaded object takes the bytes outside its members (virtual
// table pointers among them) from its class's default image.
#include "PCluster.h"
#include "PResult.h"
#include "PStream.h"

namespace Plinth::PSerialization {

// PE_ACCESS_DENIED when the stream is not open, PE_UNKNOWN_ERROR when it ends early,
// PE_CORRUPT_DATA for a malformed name, PE_NOT_FOUND for a class that is not registered (reported),
// PE_UNSUPPORTED for a class whose members hold more than values, PE_OUT_OF_MEMORY when storage or
// a list cannot be made. On success the cluster's flag bits 0 and 1 are clear.
PResult readCluster(PStreamReader& stream, PCluster& cluster);

} // namespace Plinth::PSerialization

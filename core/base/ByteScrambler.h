#pragma once
// The keyed byte scrambler of the title-user-storage record: every byte XOR the key's bytes,
// repeated. Scrambling twice with the same key gives the bytes back.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PString.h"
#include "base/RawDataBlock.h"

namespace Vornak {

// The destination is reallocated to the source's size before anything else (PE_OUT_OF_MEMORY
// when it cannot be, with nothing written), then receives the scrambled bytes. PE_INVALID_ARGUMENT
// for a missing or empty key (the destination then holds undefined bytes) and for a destination
// that is the source itself (left untouched).
Plinth::PResult scrambleBytes(const RawDataBlock& source, RawDataBlock& destination, const Plinth::PString& key);

} // namespace Vornak

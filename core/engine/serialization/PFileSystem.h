#pragma once
// Whole files and folders: creating the folders of a path, an empty file, reading everything a
// stream has left, and the text of the platform's last error.
#include <cstdint>

#include "engine/serialization/PByteArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/serialization/PStream.h"
#include "engine/core/containers/PString.h"

namespace Plinth::PSerialization {

// Creates the missing folders of a directory path (with `createMissing`). PE_OK when every folder
// exists; PE_INVALID_ARGUMENT for a path of fewer than two parts, PE_FILE_NOT_FOUND for a missing
// folder not created, PE_ACCESS_DENIED when a folder cannot be examined, PE_UNKNOWN_ERROR when one
// cannot be created (or a file stands in its place), PE_RESOURCE_UNAVAILABLE when out of memory.
PResult createDirectoryPath(const char* path, bool createMissing);

// Creates the file, or empties an existing one; false when it cannot be opened for writing.
bool createEmptyFile(const char* path);

// Everything left in the stream, followed by a 0 byte when `addTerminator` is set. The buffer form
// answers a block to free with Plinth::freeBytes (null when out of memory) and the byte count
// without the terminator; the array form answers PE_OUT_OF_MEMORY.
uint8_t* readWholeStream(PStreamReader& stream, uint32_t& byteCount, bool addTerminator);
PResult readWholeStream(PStreamReader& stream, PByteArray& bytes, bool addTerminator);

// The platform's message for the calling thread's last error (at most 256 bytes), or the empty
// string when there is none.
PResult lastErrorText(PString& out);

} // namespace Plinth::PSerialization

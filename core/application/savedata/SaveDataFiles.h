#pragma once
// The platform's file calls that the save-data jobs make on Windows paths, and the host path of
// such a path for code that opens files through the host (the database library).
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Game::SaveDataFiles {

constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kPathNotFound = 3;

// Copies the file over `to` (an existing file is replaced); 0, or the platform's error.
uint32_t copyFileOver(const char* from, const char* to);
// Creates (or empties) the file, writes every byte and flushes it; false when any of it fails.
bool writeNewFile(const char* path, const void* bytes, uint32_t byteCount);
// Renames `from` over `to` (an existing file is replaced); 0, or the platform's error.
uint32_t moveFileOver(const char* from, const char* to);
// The calling thread's last platform error.
uint32_t lastSystemError();
// PE_NOT_FOUND when the path has no host form.
Plinth::PResult hostPathOf(const char* path, Plinth::PString& out);

} // namespace Vornak::Game::SaveDataFiles

#pragma once
// The engine's start and stop, made once each by the application's main thread: the start
// registers every reflected engine class, starts the modules in the order of the module utility
// list, registers the static class tables of the modules without a utility object, starts the
// clock and the job pool, and numbers the class hierarchy; the stop takes all of that down again. Also the engine's version and the platform services that go with its start-up.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

// PE_OK at once when the engine runs already. Otherwise the first failing step's result, after
// everything the failed start had done is undone (classes registered before it stay), so that a
// later start begins afresh.
PResult initialiseEngine();
// Nothing when the engine does not run. Also runs at process exit after a start.
void terminateEngine();

// The platform's classes (the Direct3D 11 classes) register after every module has started,
// through the function that the library holding them sets at its static construction; a program
// without such a library has none to register.
using PPlatformClassRegistration = PResult (*)();
void setPlatformClassRegistration(PPlatformClassRegistration registration);

// "3.11.0.0".
const char* getEngineVersion();

// The process's current folder as UTF-8 text: PE_UNKNOWN_ERROR when the platform gives none,
// PE_INSUFFICIENT_DATA when the text and its terminator do not fit in `size` bytes.
PResult getCurrentDirectory(char* buffer, uint32_t size);
// The value of an environment variable as UTF-8 text: PE_INVALID_ARGUMENT when it is not set
// (or the name is not UTF-8), PE_INSUFFICIENT_DATA when the value and its terminator do not fit
// in `size` bytes, PE_OUT_OF_MEMORY when a long name cannot be copied.
PResult getEnvironmentVariable(const char* name, char* buffer, uint32_t size);

} // namespace Plinth

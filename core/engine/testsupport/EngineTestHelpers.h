#pragma once
// Windows-side set-up for the engine start-up tests (implemented in the _win32 file).
namespace Plinth::Testing {

// Sets the process's variable to the UTF-8 value; a null value removes it.
bool setEnvironmentVariable(const char* name, const char* value);
bool setCurrentDirectory(const char* path);

} // namespace Plinth::Testing

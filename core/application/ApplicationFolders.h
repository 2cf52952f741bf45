#pragma once
// Where the application keeps its files: the per-user application-data folder named after the
// product (log file, settings), a temporary working folder under TEMP, and the log file with the
// report channels that each log level writes.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak {
class FlushingLogFileTTYCallback;
}

namespace Vornak::Application {

// The local application data's path, "\\Vornak\\", the name and "\\"; reports
// "Appdata location : %s\n" on channel 0. The folder is not created.
void buildAppDataFolder(const char* name, Plinth::PString& out);

// TEMP without one trailing separator, then "\\Vornak" and "\\" with the product name, each
// folder created (an existing one is fine). PE_UNKNOWN_ERROR, `out` unchanged, when TEMP is missing
// or empty or a folder cannot be created.
Plinth::PResult makeTempFolder(const char* productName, Plinth::PString& out);

// Makes sure the folder part of the path (the text before its last separator) exists, creating
// missing folders from the outermost down. PE_UNKNOWN_ERROR when one cannot be created, and for a
// path without a separator.
Plinth::PResult createFolders(const char* path);

// Bit n enables report channel n: level 0 writes channels 3 and 4, 1 adds 1, 2 adds 0, 3 or more
// adds 2 and 5.
uint32_t getLogChannelMask(int32_t level);

// Starts a fresh "logs/log.txt" under the application-data folder with the level's channels and
// makes the sink the engine's output; the sink's failure otherwise (PE_ALREADY_SET when open).
Plinth::PResult openLog(FlushingLogFileTTYCallback& sink, const char* appDataFolder, int32_t level);
// Gives the engine its default output back, then closes the file; nothing when it is not open.
void closeLog(FlushingLogFileTTYCallback& sink);

} // namespace Vornak::Application

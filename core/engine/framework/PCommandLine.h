#pragma once
// The engine application's command-line options ("-name=value" or "/name=value"): they override
// the window and device settings that configuration set, and keep the values that initialise reads
// later. Unknown options are ignored and values are not validated: a bad number reads as 0.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PFramework {

struct PApplicationSettings;

// Process-wide; the paths point into the argument vector, which lives for the whole run.
struct PCommandLineOptions {
    uint8_t m_helpRequested = 0;
    const char* m_scriptPath = nullptr;
    const char* m_logPath = nullptr;
    const char* m_inputPath = nullptr;
    // Seconds; 0 runs on the clock.
    float m_fixedTimeStep = 0.0f;
    // The host's window handle, given as a decimal number.
    uintptr_t m_hostWindow = 0;
};
PCommandLineOptions& getCommandLineOptions();

// One row of the usage text: a switch's name as typed after the dash, its argument (null for none)
// and what it does (null for another spelling, which the usage text leaves out).
struct PSwitchUsage {
    const char* m_name;
    const char* m_argument;
    const char* m_description;
};

// Whether an argument asks for the usage text ("-h", "-help", "-?", or the same after "/").
bool isHelpRequested(int32_t argc, char** argv);
// One line per switch the engine reads, on the detail channel.
void reportEngineSwitchUsage();
// One line per switch with a description: the switch, the separator and its argument, then what it
// does. The engine's switches take their argument after "="; the layers above have their own.
void reportSwitchUsage(std::span<const PSwitchUsage> switches, char separator);

// Every argument in order (argv[0] too: a program path never starts like an option); PE_OK.
PResult parseCommandLine(int32_t argc, char** argv, PApplicationSettings& settings);
void parseCommandLineArgument(const char* argument, PApplicationSettings& settings);
// Whether the parse above acts on the argument (a help request included).
bool isCommandLineOption(const char* argument);

// The usage text's program name: what follows the last "/" or "\\" of argv[0].
const char* getProgramName(const char* path);

} // namespace Plinth::PFramework

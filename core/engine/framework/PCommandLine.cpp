#include "engine/framework/PCommandLine.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/framework/PApplication.h"

namespace Plinth::PFramework {

namespace {

struct Resolution {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t outputMode;
};

constexpr Resolution kResolutions[] = {
    {"480i", 720, 480, 0},    {"480p", 720, 480, 0},    {"576i", 720, 576, 1},     {"576p", 720, 576, 1},
    {"720i", 1280, 720, 2},   {"720p", 1280, 720, 2},   {"1080i", 1920, 1080, 3},  {"1080p", 1920, 1080, 3},
};

const Resolution* findResolution(const char* name)
{
    for (const Resolution& resolution : kResolutions) {
        if (strcasecmp(resolution.name, name) == 0)
            return &resolution;
    }
    return nullptr;
}

enum class Option : uint8_t { None, Help, Script, Log, Input, TimeStep, Resolution, Msaa, Vsync, Host, Fullscreen };

// A prefix name ends in "=" and takes the rest of the argument as its value; the others match whole.
struct OptionName {
    const char* name;
    Option option;
};

// In the order they are tried.
constexpr OptionName kOptionNames[] = {
    {"h", Option::Help},           {"help", Option::Help},         {"?", Option::Help},
    {"script=", Option::Script},   {"log=", Option::Log},          {"input=", Option::Input},
    {"timestep=", Option::TimeStep}, {"resolution=", Option::Resolution}, {"msaa=", Option::Msaa},
    {"vsync=", Option::Vsync},     {"host=", Option::Host},        {"fullscreen", Option::Fullscreen},
};

// The option the argument names, with `value` the text after a prefix's "=".
Option matchOption(const char* argument, const char*& value)
{
    if (!argument || (argument[0] != '-' && argument[0] != '/'))
        return Option::None;
    const char* name = argument + 1;
    for (const OptionName& entry : kOptionNames) {
        const size_t length = std::strlen(entry.name);
        const bool prefix = entry.name[length - 1] == '=';
        if (prefix ? std::strncmp(name, entry.name, length) == 0 : std::strcmp(name, entry.name) == 0) {
            value = name + (prefix ? length : 0);
            return entry.option;
        }
    }
    return Option::None;
}

void applyResolution(const char* value, PApplicationSettings& settings)
{
    const int32_t oldWidth = settings.m_width;
    const int32_t oldHeight = settings.m_height;
    if (const Resolution* resolution = findResolution(value)) {
        settings.m_width = resolution->width;
        settings.m_height = resolution->height;
        settings.m_outputMode = resolution->outputMode;
    } else {
        PError::report(PChannel::Warning, "The window output resolution is unsupported\n");
    }
    if (settings.m_width != oldWidth)
        PError::report(PChannel::Information,
                       "The window width has been changed from %d to %d due to the \"resolution\" command line "
                       "argument\n",
                       oldWidth, settings.m_width);
    if (settings.m_height != oldHeight)
        PError::report(PChannel::Information,
                       "The window height has been changed from %d to %d due to the \"resolution\" command line "
                       "argument\n",
                       oldHeight, settings.m_height);
}

} // namespace

PCommandLineOptions& getCommandLineOptions()
{
    static PCommandLineOptions options;
    return options;
}

bool isCommandLineOption(const char* argument)
{
    const char* value = nullptr;
    return matchOption(argument, value) != Option::None;
}

void parseCommandLineArgument(const char* argument, PApplicationSettings& settings)
{
    PCommandLineOptions& options = getCommandLineOptions();
    const char* value = nullptr;
    switch (matchOption(argument, value)) {
    case Option::None:
        break;
    case Option::Help:
        options.m_helpRequested = 1;
        break;
    case Option::Script:
        options.m_scriptPath = value;
        break;
    case Option::Log:
        options.m_logPath = value;
        break;
    case Option::Input:
        options.m_inputPath = value;
        break;
    case Option::TimeStep:
        options.m_fixedTimeStep = static_cast<float>(std::atof(value));
        break;
    case Option::Resolution:
        applyResolution(value, settings);
        break;
    case Option::Msaa: {
        const int32_t samples = std::atoi(value);
        if (samples != settings.m_msaaSamples)
            PError::report(PChannel::Information,
                           "The number of MSAA samples has been changed from %d to %d due to the \"msaa\" command "
                           "line argument\n",
                           settings.m_msaaSamples, samples);
        settings.m_msaaSamples = samples;
        break;
    }
    case Option::Vsync: {
        const uint8_t vsync = std::atoi(value) != 1 ? 1 : 0;
        if (vsync != settings.m_vsync)
            PError::report(PChannel::Information,
                           "V sync has been toggled due to the \"vsync\" command line argument (now %s)\n",
                           vsync ? "ON" : "OFF");
        settings.m_vsync = vsync;
        break;
    }
    case Option::Host:
        // Pointer-sized: a handle never fits an int on this platform.
        options.m_hostWindow = static_cast<uintptr_t>(std::strtoull(value, nullptr, 10));
        break;
    case Option::Fullscreen:
        settings.m_fullscreen = 1;
        break;
    }
}

PResult parseCommandLine(int32_t argc, char** argv, PApplicationSettings& settings)
{
    for (int32_t i = 0; i < argc; ++i)
        parseCommandLineArgument(argv[i], settings);
    return PE_OK;
}

const char* getProgramName(const char* path)
{
    if (!path)
        return "";
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    return last ? last + 1 : path;
}

} // namespace Plinth::PFramework

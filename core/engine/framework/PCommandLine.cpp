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

// The value after the prefix, or null when the name does not start with it.
const char* valueAfter(const char* name, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return std::strncmp(name, prefix, length) == 0 ? name + length : nullptr;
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

void parseCommandLineArgument(const char* argument, PApplicationSettings& settings)
{
    if (!argument || (argument[0] != '-' && argument[0] != '/'))
        return;
    const char* name = argument + 1;
    PCommandLineOptions& options = getCommandLineOptions();
    const char* value = nullptr;
    if (std::strcmp(name, "h") == 0 || std::strcmp(name, "help") == 0 || std::strcmp(name, "?") == 0) {
        options.m_helpRequested = 1;
    } else if ((value = valueAfter(name, "script="))) {
        options.m_scriptPath = value;
    } else if ((value = valueAfter(name, "log="))) {
        options.m_logPath = value;
    } else if ((value = valueAfter(name, "input="))) {
        options.m_inputPath = value;
    } else if ((value = valueAfter(name, "timestep="))) {
        options.m_fixedTimeStep = static_cast<float>(std::atof(value));
    } else if ((value = valueAfter(name, "resolution="))) {
        applyResolution(value, settings);
    } else if ((value = valueAfter(name, "msaa="))) {
        const int32_t samples = std::atoi(value);
        if (samples != settings.m_msaaSamples)
            PError::report(PChannel::Information,
                           "The number of MSAA samples has been changed from %d to %d due to the \"msaa\" command "
                           "line argument\n",
                           settings.m_msaaSamples, samples);
        settings.m_msaaSamples = samples;
    } else if ((value = valueAfter(name, "vsync="))) {
        const uint8_t vsync = std::atoi(value) != 1 ? 1 : 0;
        if (vsync != settings.m_vsync)
            PError::report(PChannel::Information,
                           "V sync has been toggled due to the \"vsync\" command line argument (now %s)\n",
                           vsync ? "ON" : "OFF");
        settings.m_vsync = vsync;
    } else if ((value = valueAfter(name, "host="))) {
        // Pointer-sized: a handle never fits an int on this platform.
        options.m_hostWindow = static_cast<uintptr_t>(std::strtoull(value, nullptr, 10));
    } else if (std::strcmp(name, "fullscreen") == 0) {
        settings.m_fullscreen = 1;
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

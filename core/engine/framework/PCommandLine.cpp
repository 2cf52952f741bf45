/*
 * Turns the engine's command-line switches into window settings and process-wide options. One
 * table holds both the spelling of each switch and its usage text, and matchOption() is the single
 * place that compares an argument with it. The parser, the help check and the option test all go
 * through that function, so they agree on what counts as a switch. Parsing writes display values
 * into the caller's settings and keeps the rest in the shared options object, which has to be
 * filled before others read it. When a switch is repeated, the later one wins.
 */
#include "engine/framework/PCommandLine.h"

#include <cstdio>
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

// The interlaced and progressive names of one height share size and output mode, so "720i" and
// "720p" have the same effect.
constexpr Resolution kResolutions[] = {
    {"480i", 720, 480, 0},    {"480p", 720, 480, 0},    {"576i", 720, 576, 1},     {"576p", 720, 576, 1},
    {"720i", 1280, 720, 2},   {"720p", 1280, 720, 2},   {"1080i", 1920, 1080, 3},  {"1080p", 1920, 1080, 3},
};

// Case is ignored, so "1080P" finds "1080p". Null means an unknown name.
const Resolution* findResolution(const char* name)
{
    for (const Resolution& resolution : kResolutions) {
        if (strcasecmp(resolution.name, name) == 0)
            return &resolution;
    }
    return nullptr;
}

// None stands for an argument that is no engine switch; the parser passes over it without a
// message.
enum class Option : uint8_t { None, Help, Script, Log, Input, TimeStep, Resolution, Msaa, Vsync, Host, Fullscreen };

// A switch with an argument takes it after "=" in the same word; the others match whole.
struct OptionRow {
    PSwitchUsage usage;
    Option option;
};

// In the order they are tried; the help switch's other spellings are left out of the usage text.
constexpr OptionRow kOptions[] = {
    {{"h", nullptr, nullptr}, Option::Help},
    {{"help", nullptr, "lists the switches and ends (also -h and -?)"}, Option::Help},
    {{"?", nullptr, nullptr}, Option::Help},
    {{"script", "<file>", "runs the application script"}, Option::Script},
    {{"log", "<file>", "writes the input log, at a fixed step unless -timestep gives one"}, Option::Log},
    {{"input", "<file>", "replays an input log (without -script and -log=)"}, Option::Input},
    {{"timestep", "<seconds>", "a fixed time step per frame instead of the clock"}, Option::TimeStep},
    {{"resolution", "<name>", "the window's size: 480p, 576p, 720p or 1080p (or 480i, 576i, 720i, 1080i)"},
     Option::Resolution},
    {{"msaa", "<samples>", "multisampling samples"}, Option::Msaa},
    {{"vsync", "<n>", "1 turns vertical sync off, any other number on"}, Option::Vsync},
    {{"host", "<window handle>", "draws inside the host's window (a decimal handle)"}, Option::Host},
    {{"fullscreen", nullptr, "starts in full screen"}, Option::Fullscreen},
};

// An empty argument text counts as none, like null. The answer decides both how a switch is
// matched and how its usage line is written.
bool hasArgument(const PSwitchUsage& usage) { return usage.m_argument && usage.m_argument[0] != '\0'; }

// The option the argument names, with `value` the text after a switch's "=".
Option matchOption(const char* argument, const char*& value)
{
    // Either "-" or "/" starts a switch, and exactly one character is dropped, so "--help" does
    // not match.
    if (!argument || (argument[0] != '-' && argument[0] != '/'))
        return Option::None;
    const char* name = argument + 1;
    for (const OptionRow& row : kOptions) {
        const size_t length = std::strlen(row.usage.m_name);
        if (std::strncmp(name, row.usage.m_name, length) != 0)
            continue;
        // A matching prefix is not enough: the name must end here. "-help" begins with the row
        // "h", but the next character is "e", so the search goes on to the row "help". A switch
        // that takes an argument needs its "=", so a bare "-log" matches nothing.
        if (hasArgument(row.usage) ? name[length] == '=' : name[length] == '\0') {
            // Points into the argument itself, with nothing copied. For "-log=run.txt" it is
            // "run.txt", for "-log=" an empty string, and for a switch without an argument the
            // terminator.
            value = name + length + (hasArgument(row.usage) ? 1 : 0);
            return row.option;
        }
    }
    return Option::None;
}

void reportUsageLine(const PSwitchUsage& usage, char separator)
{
    // Rows without a description are other spellings, such as "h" and "?", and print nothing.
    if (!usage.m_description)
        return;
    char syntax[64];
    if (hasArgument(usage))
        std::snprintf(syntax, sizeof syntax, "-%s%c%s", usage.m_name, separator, usage.m_argument);
    else
        std::snprintf(syntax, sizeof syntax, "-%s", usage.m_name);
    PError::report(PChannel::Detail, "  %-30s %s\n", syntax, usage.m_description);
}

void applyResolution(const char* value, PApplicationSettings& settings)
{
    // Kept so that a message appears only for a side that really changed. Going from 480p to 576p
    // reports the height alone, since both are 720 wide. An unknown name changes nothing and gives
    // just the warning.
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
    // Built on the first call, so it is ready whenever it is first asked for. Each caller gets the
    // same object.
    static PCommandLineOptions options;
    return options;
}

// Only looks: neither the options nor the settings are touched, so it can run before
// parseCommandLine().
bool isHelpRequested(int32_t argc, char** argv)
{
    for (int32_t i = 0; i < argc; ++i) {
        const char* value = nullptr;
        if (matchOption(argv[i], value) == Option::Help)
            return true;
    }
    return false;
}

void reportEngineSwitchUsage()
{
    for (const OptionRow& row : kOptions)
        reportUsageLine(row.usage, '=');
}

void reportSwitchUsage(std::span<const PSwitchUsage> switches, char separator)
{
    for (const PSwitchUsage& usage : switches)
        reportUsageLine(usage, separator);
}

bool isCommandLineOption(const char* argument)
{
    // matchOption() needs somewhere to put the value; it is not used here.
    const char* value = nullptr;
    return matchOption(argument, value) != Option::None;
}

// Acts on one argument. The three path options keep pointers into its text, so that text must
// outlive their use.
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
        // Text that is no number reads as 0, which means running on the clock.
        options.m_fixedTimeStep = static_cast<float>(std::atof(value));
        break;
    case Option::Resolution:
        applyResolution(value, settings);
        break;
    case Option::Msaa: {
        const int32_t samples = std::atoi(value);
        // Compared and reported before the assignment below, while the old count is still there to
        // print.
        if (samples != settings.m_msaaSamples)
            PError::report(PChannel::Information,
                           "The number of MSAA samples has been changed from %d to %d due to the \"msaa\" command "
                           "line argument\n",
                           settings.m_msaaSamples, samples);
        settings.m_msaaSamples = samples;
        break;
    }
    case Option::Vsync: {
        // Inverted on purpose of the switch's meaning: "-vsync=1" stores 0 (off), while "-vsync=0"
        // stores 1 (on). Text that is no number reads as 0 and so also turns it on.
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
        // There is no switch for the opposite: without this one the setting keeps the value it
        // had.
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

// The result points into path, or is an empty string for null, so it must not be freed and lasts
// no longer than path does.
const char* getProgramName(const char* path)
{
    if (!path)
        return "";
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    // The separator further along wins, so mixed paths work: "games\demo/run.exe" gives "run.exe".
    // A path that ends in a separator gives an empty name.
    const char* last = slash > backslash ? slash : backslash;
    return last ? last + 1 : path;
}

} // namespace Plinth::PFramework

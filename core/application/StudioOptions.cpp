/*
 * Turns the command line and the config text into settings the application can apply. The switch
 * table serves both the usage text and the check for unknown arguments, which counts the brackets
 * in a usage string to learn how many values may follow a switch. The values themselves are
 * fetched by name in separate functions, so a table entry alone makes a switch accepted but gives
 * it no effect. The config functions first build a path, then read up to two lines from it.
 */
#include "application/StudioOptions.h"

#include <algorithm>
#include <cstring>

#include "application/ApplicationSystem.h"
#include "engine/core/containers/PStringBuilder.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/framework/PCommandLine.h"
#include "engine/serialization/PFileSystem.h"
#include "engine/serialization/PPath.h"
#include "engine/serialization/PStreamFile.h"

namespace Vornak::Application {

using Plinth::PString;

namespace {

// The studio's switches: the application's own, the fly camera's pad and the save-data job's
// reset. "drawsettings" and "clear" are accepted and change nothing, so the usage text leaves them out.
constexpr Switch kStudioSwitches[] = {
    {"log", "[level]",
     "writes the reports to logs\\log.txt in the settings folder instead of the terminal, by level: "
     "errors only (none or 0), 1 warnings too, 2 information too, 3 everything"},
    {"profileui", "[value]", "the engine's profiling display (1 without a value)"},
    {"level", "<path>", "the start level, a path in the runtime tree (harvo/media/Stadium01.plv.qz)"},
    {"drawsettings", nullptr, nullptr},
    {"timemanip", nullptr, "the debug time keys: 1 to 0 slow the clock, Backspace gives its speed back"},
    {"clear", nullptr, nullptr},
    {"videocapture", "<folder>", "saves every second frame into the folder as a bitmap"},
    {"campad", "<pad>", "the fly camera follows the player on this pad"},
    {"resetSaveData", nullptr, "starts from the template save database instead of the stored one"},
};

// Expects the name without its leading dash and matches it exactly, case included, so
// "resetsavedata" does not find "resetSaveData".
const Switch* findSwitch(std::span<const Switch> switches, const char* name)
{
    for (const Switch& entry : switches) {
        if (strcmp(name, entry.m_name) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

void StudioOptions::read(const CommandLine& options)
{
    mProfileUi = options.hasOption("profileui");
    // The default is set before the lookup, so a bare switch gives 1 and a second read does not
    // keep the value of the first.
    mProfileUiValue = 1;
    options.getIntOption("profileui", mProfileUiValue);
    // The flag comes from fetching the string, not from hasOption, so it is set only when there is
    // a path to go with it.
    mHasStartLevel = options.getStringOption("level", mStartLevel);
    mTimeManipulation = options.hasOption("timemanip");
    mVideoCapture = options.getStringOption("videocapture", mCaptureFolder);
}

// The span views a constant table with static storage, so it stays valid for the whole run.
std::span<const Switch> getStudioSwitches() { return kStudioSwitches; }

void reportUnknownArguments(const CommandLine& options, std::span<const Switch> gameSwitches)
{
    // A switch takes as many values as its usage names ("[level]" one, "<folder> <n,...>" two).
    uint32_t valuesAllowed = 0;
    for (uint32_t index = 1; index < options.getCount(); ++index) {
        // A null text becomes an empty string, so the character tests below always have a
        // terminator to read.
        const char* argument = options[index].getText() ? options[index].getText() : "";
        // Take "-log 2 extra": "[level]" has one bracket, so "-log" allows one value, "2" uses it
        // up, and "extra" finds none left and is reported.
        const bool isSwitchValue = valuesAllowed > 0 && options.isValue(index);
        // Any argument that is not a value ends the allowance, so values count only directly after
        // their switch.
        valuesAllowed = isSwitchValue ? valuesAllowed - 1 : 0;
        if (Plinth::PFramework::isCommandLineOption(argument))
            continue;
        // A lone "-" has no name to look up and is treated as a plain word.
        if (argument[0] == '-' && argument[1] != '\0') {
            // The studio's table is searched first, so its usage text decides the value count for
            // a name that is in both tables.
            const Switch* known = findSwitch(kStudioSwitches, argument + 1);
            if (!known)
                known = findSwitch(gameSwitches, argument + 1);
            if (known) {
                const char* usage = known->m_argument ? known->m_argument : "";
                // Counts opening brackets only, so a new table entry must write each value it
                // takes as one "<...>" or "[...]" group. No usage text means no values.
                valuesAllowed = uint32_t(std::count_if(usage, usage + std::strlen(usage),
                                                       [](char c) { return c == '<' || c == '['; }));
                continue;
            }
        }
        // Unknown switches reach this point too. They leave the allowance at 0, so a plain word
        // after one is reported as well.
        if (!isSwitchValue)
            Plinth::PError::report(Plinth::PChannel::Warning,
                                   "Ignoring the command-line argument \"%s\": it is not an option of the game\n",
                                   argument);
    }
}

bool getLogLevel(const CommandLine& options, int32_t& level)
{
    if (!options.hasOption("log"))
        return false;
    // Set before the lookup so that a missing or unreadable value leaves 0. Without the switch the
    // caller's level is not touched.
    level = 0;
    options.getIntOption("log", level);
    return true;
}

void getGameConfigPath(PString& out)
{
    PString executable;
    System::getExecutablePath(executable);
    const char* path = executable.getText() ? executable.getText() : "";
    const char* last = Plinth::PSerialization::lastSeparator(path);
    Plinth::PStringBuilder builder;
    // The separator itself is left out because the appended text brings its own:
    // "C:\Studio\app.exe" gives "C:\Studio/game.cfg".
    builder.appendRange(path, last ? last : path + strlen(path));
    builder.append("/game.cfg");
    Plinth::PSerialization::assignFromBuilder(builder, out);
}

Plinth::PResult readGameConfig(const char* path, PString& worldSetup)
{
    Plinth::PSerialization::PStreamReaderFile file(path);
    // A missing file is a normal start, so it returns success and leaves both the working folder
    // and the set-up text as they were.
    if (!file.isOpen())
        return Plinth::PE_OK;
    uint32_t byteCount = 0;
    uint8_t* bytes = Plinth::PSerialization::readWholeStream(file, byteCount, true);
    if (!bytes)
        return Plinth::PE_OK;
    const char* text = reinterpret_cast<const char*>(bytes);
    const char* end = text + byteCount;
    PString lines[2];
    uint32_t lineCount = 0;
    // With "data\nworld" the first pass takes "data" and the second "world", and the count ends at
    // 2. Text that stops after "data\n" gives a count of 1 and an empty second line.
    for (const char* cursor = text; cursor < end && lineCount < 2; ++lineCount) {
        const char* lineEnd = static_cast<const char*>(memchr(cursor, '\n', size_t(end - cursor)));
        // The last line may lack a newline and then runs to the end of the bytes.
        if (!lineEnd)
            lineEnd = end;
        Plinth::PStringBuilder line;
        line.appendRange(cursor, lineEnd);
        Plinth::PSerialization::assignFromBuilder(line, lines[lineCount]);
        cursor = lineEnd + 1;
    }
    // The lines are used after this, so they must hold their own text and not point into the
    // buffer.
    Plinth::freeBytes(bytes);
    // An empty file has no first line, and returning here keeps it from setting an empty working
    // folder.
    if (lineCount == 0)
        return Plinth::PE_OK;
    // The folder is set before the output is written, so on failure the caller's set-up text is
    // unchanged.
    if (!System::setWorkingFolder(lines[0].getText() ? lines[0].getText() : ""))
        return Plinth::PE_UNKNOWN_ERROR;
    worldSetup = lines[1];
    return Plinth::PE_OK;
}

} // namespace Vornak::Application

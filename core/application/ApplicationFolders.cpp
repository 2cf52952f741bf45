/*
 * Builds the application's folder paths, creates missing folders and runs the log file on top of
 * them. Path text is assembled here, while the System functions ask Windows for the base folders
 * and create one folder at a time. openLog and closeLog belong together: the first hands the sink
 * to the engine, the second takes it back.
 */
#include "application/ApplicationFolders.h"

#include <cstring>

#include "application/ApplicationSystem.h"
#include "base/LogFileTTYCallback.h"
#include "engine/core/containers/PStringBuilder.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PPath.h"

namespace Vornak::Application {

using Plinth::PResult;
using Plinth::PString;

namespace {

// One for each bit of the 32-bit mask, which keeps the shifts in openLog within range.
constexpr int32_t kLogChannelCount = 32;

// An unset string can give null text, which neither "%s" nor strlen may receive.
const char* textOf(const PString& text) { return text.getText() ? text.getText() : ""; }

} // namespace

void buildAppDataFolder(const char* name, PString& out)
{
    PString folder;
    System::getLocalAppDataFolder(folder);
    PString::format(out, "%s\\Vornak\\%s\\", textOf(folder), name ? name : "");
    Plinth::PError::report(0, "Appdata location : %s\n", textOf(out));
}

PResult makeTempFolder(const char* productName, PString& out)
{
    PString temp;
    if (!System::getTempVariable(temp))
        return Plinth::PE_UNKNOWN_ERROR;
    Plinth::PStringBuilder folder;
    const char* text = textOf(temp);
    const char* last = Plinth::PSerialization::lastSeparator(text);
    // "C:\Temp\" is cut at its last separator and "C:\Temp" is taken whole, so the loop adds
    // exactly one separator either way.
    folder.appendRange(text, last && last[1] == '\0' ? last : text + strlen(text));
    // The path grows by one part per round and is created at once, since createFolder makes no
    // parents.
    for (const char* part : {"Vornak", productName ? productName : ""}) {
        folder.append("\\");
        folder.append(part);
        if (!System::createFolder(folder.getText()))
            return Plinth::PE_UNKNOWN_ERROR;
    }
    return Plinth::PSerialization::assignFromBuilder(folder, out);
}

PResult createFolders(const char* path)
{
    const char* last = path ? Plinth::PSerialization::lastSeparator(path) : nullptr;
    if (!last)
        return Plinth::PE_UNKNOWN_ERROR;
    PString folder;
    Plinth::PStringBuilder builder;
    builder.appendRange(path, last);
    // For "a\b\c.txt" the folder is "a\b". The recursive call cuts that to "a", so "a" is made
    // before "a\b".
    Plinth::PSerialization::assignFromBuilder(builder, folder);
    const char* text = textOf(folder);
    if (System::isFolder(text))
        return Plinth::PE_OK;
    // The parent first, when the folder has one: a path of one part has nothing to make above it.
    if (Plinth::PSerialization::lastSeparator(text))
        if (PResult result = createFolders(text); result != Plinth::PE_OK)
            return result;
    return System::createFolder(text) ? Plinth::PE_OK : Plinth::PE_UNKNOWN_ERROR;
}

uint32_t getLogChannelMask(int32_t level)
{
    // Levels add up: level 2 gives channels 3, 4, 1 and 0, a mask of 27.
    uint32_t mask = (1u << 3) | (1u << 4);
    if (level >= 1)
        mask |= 1u << 1;
    if (level >= 2)
        mask |= 1u << 0;
    if (level >= 3)
        mask |= (1u << 2) | (1u << 5);
    return mask;
}

PResult openLog(FlushingLogFileTTYCallback& sink, const char* appDataFolder, int32_t level)
{
    PString path;
    PString::format(path, "%slogs/log.txt", appDataFolder ? appDataFolder : "");
    // The sink makes the folders of absolute paths only; a log under the working folder needs its
    // "logs" made here.
    createFolders(path.getText());
    if (PResult result = sink.openFile(path.getText()); result != Plinth::PE_OK)
        return result;
    const uint32_t mask = getLogChannelMask(level);
    // Clearing first keeps channels enabled earlier from staying on beside the level's own.
    sink.setAllChannels(false);
    for (int32_t channel = 0; channel < kLogChannelCount; ++channel)
        if (mask & (1u << channel))
            sink.setChannel(channel, true);
    // The engine holds the sink's address from here on, so the sink must live until closeLog.
    Plinth::PTTYCallback::setTTYCallback(&sink);
    return Plinth::PE_OK;
}

void closeLog(FlushingLogFileTTYCallback& sink)
{
    if (!sink.isOpen())
        return;
    // The engine lets go of the sink first, so no report reaches a closed file.
    Plinth::PTTYCallback::resetTTYCallback();
    sink.closeFile();
}

} // namespace Vornak::Application

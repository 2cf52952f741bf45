#pragma once
// The studio's developer switches ("-name", with a value in the next argument unless that starts
// with "-") and "game.cfg" beside the executable, whose first line becomes the working folder and
// whose second line is the world's set-up text.
#include <cstdint>
#include <span>

#include "base/CommandLine.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/framework/PCommandLine.h"

namespace Vornak::Application {

// What the switches read after the world is up, in the order they are applied.
struct StudioOptions {
    // "profileui" [value, default 1]: the engine's profiling display value.
    bool mProfileUi = false;
    int32_t mProfileUiValue = 1;
    // "level" path: the start level; ignored without its value.
    bool mHasStartLevel = false;
    Plinth::PString mStartLevel;
    // "timemanip": the debug time keys.
    bool mTimeManipulation = false;
    // "videocapture" folder: frame capture into the folder; ignored without its value.
    bool mVideoCapture = false;
    Plinth::PString mCaptureFolder;

    // "drawsettings" and "clear" are accepted and change nothing.
    void read(const CommandLine& options);
};

// A switch the studio or the game reads: "-name", followed by its value when it has an argument.
// Each layer keeps a table of its own switches, which the usage text and the check below gather.
using Switch = Plinth::PFramework::PSwitchUsage;

std::span<const Switch> getStudioSwitches();

// Reports on the warning channel, once each, the arguments after the program's path that neither
// the engine's options nor the studio's and the game's switches take up: a switch of another name,
// or a word that is no value of the switch before it.
void reportUnknownArguments(const CommandLine& options, std::span<const Switch> gameSwitches);

// With the switch "log": true, and its level (0 without a value, or for a value that is no number).
bool getLogLevel(const CommandLine& options, int32_t& level);

// The executable's folder (cut before its last separator; the whole path without one) with
// "/game.cfg".
void getGameConfigPath(Plinth::PString& out);
// Line 1 becomes the working folder, line 2 (empty without one) the set-up text; further lines are
// ignored. A file that cannot be opened changes nothing. PE_UNKNOWN_ERROR when the working folder
// cannot be set.
Plinth::PResult readGameConfig(const char* path, Plinth::PString& worldSetup);

} // namespace Vornak::Application

#pragma once
// The platform client's start-up as the game calls it: initialise, the client interface with its
// warning hook, the run-callbacks call and shutdown. The stand-in counts as running unless the
// process's environment holds HARVO_CLIENT_NOT_RUNNING, so that the game's start-up failure can be
// tried; its start signs in the account whose persona name HARVO_CLIENT_ACCOUNT gives (under its
// id when the client's settings file lists it), and leaves the client signed out without one.
#include <cstdint>

using SteamAPIWarningMessageHook_t = void (*)(int32_t severity, const char* text);

class ISteamClient {
public:
    // The stand-in raises no warnings of its own; the hook is kept for when it does.
    void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) { mWarningHook = hook; }

private:
    SteamAPIWarningMessageHook_t mWarningHook = nullptr;
};

// False when the client is not running.
bool SteamAPI_Init();
// Delivers the answers the client's services made before this call to their callbacks and call
// results, on the calling thread.
void SteamAPI_RunCallbacks();
void SteamAPI_Shutdown();
// The one client interface of the process.
ISteamClient* SteamClient();

#pragma once
// What tests may ask of and tell the platform client beyond its calls: a fault plan (how the next
// call of a named request answers) and a log of the calls made. Process-wide; reset() puts it all
// back and forgets answers not yet delivered.
#include <string>
#include <vector>

namespace ClientTesting {

enum class Fault {
    // The answer reports failure (a result other than OK, a board not found, an upload not made).
    Failure,
    // A call result arrives with its I/O-failure flag; a callback with an I/O-failure result.
    IOFailure,
    // A callback arrives with another game's id.
    OtherGame,
    // The call is accepted and never answered.
    Dropped,
    // The call answers as it does while signed out.
    SignedOut,
};

void reset();
// The next call of `call` ("ISteamUserStats::RequestCurrentStats", "ISteamUserStats::StoreStats",
// "ISteamUserStats::FindLeaderboard", "ISteamUserStats::DownloadLeaderboardEntries",
// "ISteamUserStats::UploadLeaderboardScore") answers with `fault`; plans for one call are used in
// the order made.
void planAnswer(const char* call, Fault fault);

// The log is kept only while asked for (it would grow without end in a game).
void keepLog(bool keep);
// The calls since the last take, oldest first, as "Class::method arguments"; the log is emptied.
std::vector<std::string> takeLog();

} // namespace ClientTesting

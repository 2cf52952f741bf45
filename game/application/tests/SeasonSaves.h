#pragma once
// Saves for the season's runs in the game, written by the season's own writers into a copy of the
// built template and handed to the game as its remote storage's file: a season of twelve teams for
// team 1 whose regular season is over, simulated and stored with its players' statistics, then
// rescored so that team 1 won or lost every game it played, or one just begun by an account at
// level 2; and the runs of the season's replay scripts from such a save or from the template.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {

enum class RegularSeasonEnd { UserTeamWonEverything, UserTeamLostEverything };

// The save in the host file `path`; "" once it is written, else what failed.
std::string writeFinishedRegularSeason(const std::string& path, RegularSeasonEnd end);
// A season just begun, its account at the start of level 2 (seed 2) with the slots of its levels,
// whose first two staff contracts are open; "" once it is written, else what failed.
std::string writeLevelTwoSeason(const std::string& path);

// The game's save in its remote storage (in its application-data folder) for as long as it lives,
// or none, so that the game starts from the template; the file that was there before comes back
// when it goes.
class RemoteSaveInPlace {
public:
    explicit RemoteSaveInPlace(std::optional<RegularSeasonEnd> end);
    // The save the writer puts in the remote storage's file.
    explicit RemoteSaveInPlace(const std::function<std::string(const std::string& path)>& writer);
    ~RemoteSaveInPlace();
    RemoteSaveInPlace(const RemoteSaveInPlace&) = delete;
    RemoteSaveInPlace& operator=(const RemoteSaveInPlace&) = delete;

    // "" when the save is in place.
    const std::string& failure() const { return mFailure; }
    // A copy of the save as the game left it, in the host file `path`: "" once it is made, else what
    // failed.
    std::string copyTo(const std::string& path) const;

private:
    void putEarlierAside();

    std::string mFailure;
    bool mKeptEarlier = false;
};

// The replay script of media/harvo/tests named `script` played from the save in place, the
// platform's account naming the keyboard's player, who owns the season: the first frame of every
// clip, each kept in the build folder as `keptAs` with its number, the game given any further
// `switches`. `report` as runScriptedCapture's, or what failed of the save.
std::vector<Frame> runReplayScript(const RemoteSaveInPlace& save, const char* script, const char* keptAs,
                                   std::string& report, uint32_t patience_ms, const std::string& switches = "");
// The same from a finished regular season's save (none: the template).
std::vector<Frame> runSeasonScript(std::optional<RegularSeasonEnd> save, const char* script, const char* keptAs,
                                   std::string& report, uint32_t patience_ms);

} // namespace Harvo::Testing

#pragma once
// Saves for the season's runs in the game, written by the season's own writers into a copy of the
// built template and handed to the game as its remote storage's file: a season of twelve teams for
// team 1 whose regular season is over, with team 1 winning or losing every game it played, or one
// just begun by an account at level 2.
#include <functional>
#include <optional>
#include <string>

namespace Harvo::Testing {

enum class RegularSeasonEnd { UserTeamWonEverything, UserTeamLostEverything };

// The save in the host file `path`; "" once it is written, else what failed.
std::string writeFinishedRegularSeason(const std::string& path, RegularSeasonEnd end);
// A season just begun, its account at the start of level 2 (seed 2), whose first two staff
// contracts are open; "" once it is written, else what failed.
std::string writeLevelTwoSeason(const std::string& path);

// The game's save in the runtime folder's remote storage for as long as it lives, or none, so that
// the game starts from the template; the file that was there before comes back when it goes.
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

private:
    void putEarlierAside();

    std::string mFailure;
    bool mKeptEarlier = false;
};

} // namespace Harvo::Testing

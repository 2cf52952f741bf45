#pragma once
// Saves for the season's runs in the game, written by the season's own writers into a copy of the
// built template and handed to the game as its remote storage's file: a season of twelve teams for
// team 1 whose regular season is over, with team 1 winning or losing every game it played.
#include <optional>
#include <string>

namespace Harvo::Testing {

enum class RegularSeasonEnd { UserTeamWonEverything, UserTeamLostEverything };

// The save in the host file `path`; "" once it is written, else what failed.
std::string writeFinishedRegularSeason(const std::string& path, RegularSeasonEnd end);

// The game's save in the runtime folder's remote storage for as long as it lives, or none, so that
// the game starts from the template; the file that was there before comes back when it goes.
class RemoteSaveInPlace {
public:
    explicit RemoteSaveInPlace(std::optional<RegularSeasonEnd> end);
    ~RemoteSaveInPlace();
    RemoteSaveInPlace(const RemoteSaveInPlace&) = delete;
    RemoteSaveInPlace& operator=(const RemoteSaveInPlace&) = delete;

    // "" when the save is in place.
    const std::string& failure() const { return mFailure; }

private:
    std::string mFailure;
    bool mKeptEarlier = false;
};

} // namespace Harvo::Testing

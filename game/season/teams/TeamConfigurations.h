#pragma once
// The teams with their user configurations, as the team-selection screens list them: every team
// gets a user configuration named 'default' cloned from its built-in one on its first listing.
// Cloning copies a configuration's players' looks, line-up and rotation in one transaction; a
// built-in configuration, or one a season uses, cannot be deleted.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

constexpr const char* kSelectTeams = "select ID, name, divisionID, description from teams";
constexpr const char* kDefaultConfigurationName = "default";
constexpr const char* kCloneFailedText = "Failed to create the team configuration!";
constexpr const char* kDeleteRefusedText = "Cannot delete Team configuration, it is in use by Season mode!";

Game::DbQuery configurationsQuery(int32_t teamID);
// Answers the new configuration's row (newTeamConfigurationID, teamID, name).
Game::DbQuery cloneConfigurationQuery(int32_t sourceConfigurationID, const char* name);
// Fails while a season's join refers to the configuration; never deletes a built-in one.
Game::DbQuery deleteConfigurationQuery(int32_t configurationID);

struct CloneResult {
    bool mSuccess = false;
    int32_t mNewTeamConfigurationID = 0;
    int32_t mTeamID = 0;
    std::string mName;
};
CloneResult readCloneResult(const Game::DbQueryResult& result);

class TeamConfigurationListing {
public:
    struct Configuration {
        int32_t mID = 0;
        std::string mName;
        uint32_t mUserIndex = 0;
    };
    struct Team {
        int32_t mID = 0;
        int32_t mDivisionID = 0;
        std::string mName;
        std::string mDescription;
        std::vector<Configuration> mConfigurations;
        // Its configurations are in, or its select failed, or its 'default' could not be made.
        bool mComplete = false;
        bool mCloneTried = false;
    };

    // Runs a whole listing on the connection in queue order: the teams, each team's configurations,
    // and for a team with only its built-in one the clone and a second select. The teams are
    // answered once every team is complete; a clone that fails is answered once, in `cloneFailures`.
    std::vector<Team> run(Game::DbConnection& connection, std::vector<CloneResult>& cloneFailures);

    // The same listing one query at a time, for a caller that queries elsewhere: `start`, then while
    // `nextQuery` gives one, its answer to `answer`; once none is left, `takeTeams`.
    void start();
    // Null once the listing has run through.
    const Game::DbQuery* nextQuery() const;
    void answer(const Game::DbQueryResult& result, std::vector<CloneResult>& cloneFailures);
    // Every team when all are complete, else none; the listing is empty afterwards.
    std::vector<Team> takeTeams();

private:
    enum class Step { Teams, Configurations, Clone };
    struct Pending {
        Step mStep;
        int32_t mTeamID;
        Game::DbQuery mQuery;
    };

    void onTeamsLoaded(const Game::DbQueryResult& result);
    void onConfigurationsLoaded(int32_t teamID, const Game::DbQueryResult& result);
    Team* findTeam(int32_t teamID);

    std::vector<Team> mTeams;
    std::deque<Pending> mQueue;
};

} // namespace Vornak::dov

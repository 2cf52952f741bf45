/*
 * Supplies the two name selects and one reader for both: each select has a column called name,
 * which readName fetches by that label.
 */
#include "game/season/teams/TeamNames.h"

#include "game/season/records/QueryRunner.h"

namespace Vornak::dov {

namespace {

constexpr const char* kSelectTeamByID = "SELECT ID, name FROM teams WHERE teams.[ID] == :1";
constexpr const char* kSelectConfigurationName = "SELECT name from team_configurations WHERE ID = :1";


} // namespace

Game::DbQuery teamByIdQuery(int32_t teamID) { return Game::DbQuery(kSelectTeamByID, teamID); }

Game::DbQuery configurationNameQuery(int32_t configurationID)
{
    return Game::DbQuery(kSelectConfigurationName, configurationID);
}

bool readName(const Game::DbQueryResult& answer, std::string& name)
{
    // Tested before the row is read, so the caller's string is written only when there is a row.
    if (answer.getRowCount() == 0)
        return false;
    name = answer.getValue(0, "name").getText();
    return true;
}

} // namespace Vornak::dov

/*
 * Builds the SQL that selects, clones and deletes team configurations, and drives the listing of
 * all teams as a queue of queries. Each answer is handed to the step that asked for it, and that
 * step may push further queries at the back, so the queue grows while it is worked off. mTeams
 * gathers the teams meanwhile, and takeTeams releases them once the queue has been answered. Both
 * run and a caller stepping by hand go through start, nextQuery, answer and takeTeams in that
 * order.
 */
#include "game/season/teams/TeamConfigurations.h"

#include <algorithm>

#include "game/season/records/QueryRunner.h"

namespace Vornak::dov {

namespace {

// Selects built-in and user configurations alike; onConfigurationsLoaded needs the built-in row to
// clone from and leaves it out of the list itself.
constexpr const char* kSelectConfigurations = "SELECT ID, teamID, name, isBuiltIn FROM team_configurations  WHERE teamID = :1 ";
// The isBuiltIn test makes the delete of a built-in configuration match no row, so that statement
// succeeds without removing anything.
constexpr const char* kDeleteConfiguration = "DELETE FROM team_configurations WHERE ID = :1 AND isBuiltIn = 0";
// The order matters throughout. Rows are copied to temporary tables, where ID can be set to NULL
// so that inserting them back assigns new IDs. last_insert_rowid() is stored right after the
// configuration's insert, before the inserts that follow change it. cloneID carries each copied
// attribute row's old ID: if row 12 is copied as row 40, the join that held 12 is found through
// cloneID 12 and rewritten to 40. It is cleared at the end so that a later clone does not match
// rows of this one.
constexpr const char* kCloneStatements[] = {
    " BEGIN TRANSACTION;",
    " CREATE TEMP TABLE _Variables(Name TEXT PRIMARY KEY, RealValue REAL, IntegerValue INTEGER, BlobValue BLOB, "
    "TextValue TEXT);",
    " CREATE TEMPORARY TABLE team_config_clone as SELECT * FROM team_configurations WHERE team_configurations.[ID] = :1;",
    " UPDATE team_config_clone SET ID = NULL, isBuiltIn=0, name=:1;",
    " INSERT INTO team_configurations SELECT * FROM team_config_clone;",
    " DROP TABLE team_config_clone;",
    " INSERT INTO _Variables (Name, IntegerValue) VALUES ('newTeamConfigurationID', last_insert_rowid());",
    " CREATE TEMPORARY TABLE character_attribute_clone as SELECT character_attributes.*  FROM character_attributes, "
    "team_configuration_character_attribute_joins  WHERE "
    "team_configuration_character_attribute_joins.characterAttributesID = character_attributes.ID  AND "
    "team_configuration_character_attribute_joins.teamConfigurationID = :1;",
    " UPDATE character_attribute_clone SET cloneID = ID, ID = NULL;",
    " INSERT INTO character_attributes SELECT * FROM character_attribute_clone;",
    " DROP TABLE character_attribute_clone;",
    " CREATE TEMPORARY TABLE team_configuration_character_attribute_joins_clone as SELECT * FROM "
    "team_configuration_character_attribute_joins WHERE "
    "team_configuration_character_attribute_joins.teamConfigurationID = :1;",
    " UPDATE team_configuration_character_attribute_joins_clone  SET ID = NULL,  teamConfigurationID = (SELECT "
    "IntegerValue FROM _Variables WHERE Name = 'newTeamConfigurationID'),  characterAttributesID = (select "
    "character_attributes.ID from character_attributes where "
    "team_configuration_character_attribute_joins_clone.characterAttributesID = character_attributes.cloneID)         "
    "                WHERE EXISTS (select * from character_attributes where character_attributes.cloneID = "
    "team_configuration_character_attribute_joins_clone.characterAttributesID);",
    " INSERT INTO team_configuration_character_attribute_joins SELECT * FROM "
    "team_configuration_character_attribute_joins_clone;",
    " DROP TABLE team_configuration_character_attribute_joins_clone;",
    " CREATE TEMPORARY TABLE lineup_team_configuration_baseballplayer_join_clone as SELECT * FROM "
    "lineup_team_configuration_baseballplayer_join WHERE "
    "lineup_team_configuration_baseballplayer_join.teamConfigurationID = :1;",
    " UPDATE lineup_team_configuration_baseballplayer_join_clone SET ID = NULL, teamConfigurationID = (SELECT "
    "IntegerValue FROM _Variables WHERE Name = 'newTeamConfigurationID');",
    " INSERT INTO lineup_team_configuration_baseballplayer_join SELECT * FROM "
    "lineup_team_configuration_baseballplayer_join_clone;",
    " DROP TABLE lineup_team_configuration_baseballplayer_join_clone;",
    " CREATE TEMPORARY TABLE lineup_team_configuration_pitcher_rotation_join_clone as SELECT * FROM "
    "lineup_team_configuration_pitcher_rotation_join WHERE "
    "lineup_team_configuration_pitcher_rotation_join.teamConfigurationID = :1;",
    " UPDATE lineup_team_configuration_pitcher_rotation_join_clone SET ID = NULL, teamConfigurationID = (SELECT "
    "IntegerValue FROM _Variables WHERE Name = 'newTeamConfigurationID');",
    " INSERT INTO lineup_team_configuration_pitcher_rotation_join SELECT * FROM "
    "lineup_team_configuration_pitcher_rotation_join_clone;",
    " DROP TABLE lineup_team_configuration_pitcher_rotation_join_clone;",
    " SELECT IntegerValue as newTeamConfigurationID FROM _Variables WHERE Name = 'newTeamConfigurationID';",
    " DROP TABLE _Variables;",
    " UPDATE character_attributes SET cloneID = NULL;",
    " END TRANSACTION;",
    " SELECT ID as newTeamConfigurationID, teamID, name FROM team_configurations ORDER BY ID DESC LIMIT 1;",
};


} // namespace

Game::DbQuery configurationsQuery(int32_t teamID) { return Game::DbQuery(kSelectConfigurations, teamID); }

// Joins the statements into one script and appends the values in the order of the statements that
// use them. Six statements have a parameter, each numbering its own as :1: the configuration copy,
// the rename, then the attribute, attribute join, line-up and rotation copies.
Game::DbQuery cloneConfigurationQuery(int32_t sourceConfigurationID, const char* name)
{
    std::string text;
    for (const char* statement : kCloneStatements)
        text += statement;
    // The first two values serve the configuration copy and the rename; swapping them would look
    // the source up by its name.
    Game::DbQuery query(text.c_str(), sourceConfigurationID, name);
    // One source ID for each of the four later copies. A copy added to the script with its own :1
    // needs another value here, at the matching place.
    for (int i = 0; i < 4; ++i)
        query.addValue(sourceConfigurationID);
    return query;
}

Game::DbQuery deleteConfigurationQuery(int32_t configurationID) { return Game::DbQuery(kDeleteConfiguration, configurationID); }

// Reads the row of the script's last SELECT, whose column names are the ones used here. An error,
// or a row count other than one, gives the default result: no success, both IDs 0.
CloneResult readCloneResult(const Game::DbQueryResult& result)
{
    CloneResult clone;
    if (result.mResult != Plinth::PE_OK || result.getRowCount() != 1)
        return clone;
    clone.mSuccess = true;
    clone.mNewTeamConfigurationID = int32_t(result.getValue(0, "newTeamConfigurationID").getInt64());
    clone.mTeamID = int32_t(result.getValue(0, "teamID").getInt64());
    clone.mName = result.getValue(0, "name").getText();
    return clone;
}

// Failures are appended to the caller's list, which is not cleared first. The query pointer stays
// good while the query runs, because its queue entry is popped only inside answer.
std::vector<TeamConfigurationListing::Team> TeamConfigurationListing::run(Game::DbConnection& connection,
                                                                           std::vector<CloneResult>& cloneFailures)
{
    start();
    while (const Game::DbQuery* query = nextQuery())
        answer(runQuery(connection, *query), cloneFailures);
    return takeTeams();
}

// Drops whatever an unfinished listing left behind and queues the one query known in advance; the
// others follow from its answer.
void TeamConfigurationListing::start()
{
    mTeams.clear();
    mQueue.clear();
    mQueue.push_back({Step::Teams, 0, Game::DbQuery(kSelectTeams)});
}

// Points into the front of the queue without removing it, so asking twice gives the same query.
// The pointer must not be used after answer, start or takeTeams, which remove that entry.
const Game::DbQuery* TeamConfigurationListing::nextQuery() const
{
    return mQueue.empty() ? nullptr : &mQueue.front().mQuery;
}

// The answer must belong to the query nextQuery last gave, since it is matched to the front of the
// queue by position alone.
void TeamConfigurationListing::answer(const Game::DbQueryResult& result, std::vector<CloneResult>& cloneFailures)
{
    if (mQueue.empty())
        return;
    // Taken as a copy because the next line destroys the queue's entry, while the step and team ID
    // are still needed below.
    const Pending pending = mQueue.front();
    mQueue.pop_front();
    switch (pending.mStep) {
    case Step::Teams: onTeamsLoaded(result); break;
    case Step::Configurations: onConfigurationsLoaded(pending.mTeamID, result); break;
    case Step::Clone: {
        // A successful clone needs nothing more here: its new configuration reaches the list
        // through a select, not through this result.
        const CloneResult clone = readCloneResult(result);
        if (!clone.mSuccess)
            cloneFailures.push_back(clone);
        break;
    }
    }
}

std::vector<TeamConfigurationListing::Team> TeamConfigurationListing::takeTeams()
{
    // With no teams this is true as well, and the list answered is empty either way. Taking the
    // teams before the queue has run out finds some incomplete and gives none.
    const bool complete = std::all_of(mTeams.begin(), mTeams.end(), [](const Team& team) { return team.mComplete; });
    std::vector<Team> teams;
    if (complete)
        teams.swap(mTeams);
    mTeams.clear();
    mQueue.clear();
    return teams;
}

void TeamConfigurationListing::onTeamsLoaded(const Game::DbQueryResult& result)
{
    const int32_t id = result.getColumnIndex("ID");
    const int32_t division = result.getColumnIndex("divisionID");
    const int32_t name = result.getColumnIndex("name");
    const int32_t description = result.getColumnIndex("description");
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        // This reference holds only until the next row's emplace_back, which may move the teams.
        // That is why a queued query carries the team's ID and looks the team up again with
        // findTeam.
        Team& team = mTeams.emplace_back();
        team.mID = int32_t(result.getValueAt(row, id).getInt64());
        team.mDivisionID = int32_t(result.getValueAt(row, division).getInt64());
        team.mName = result.getValueAt(row, name).getText();
        team.mDescription = result.getValueAt(row, description).getText();
        // The selects of all teams are queued before any clone. With one row each for teams A and
        // B, the order is select A, select B, clone A, select, clone B, select.
        mQueue.push_back({Step::Configurations, team.mID, configurationsQuery(team.mID)});
    }
}

void TeamConfigurationListing::onConfigurationsLoaded(int32_t teamID, const Game::DbQueryResult& result)
{
    // An answer for a team that is not in the listing is dropped.
    Team* team = findTeam(teamID);
    if (!team)
        return;
    // A failed select completes the team empty: the listing must not wait for it forever.
    if (result.mResult != Plinth::PE_OK) {
        team->mComplete = true;
        return;
    }
    // mCloneTried limits a team to one clone. If it still shows a single row on a later answer, it
    // falls through to the loop below and completes, so a clone that keeps failing cannot keep the
    // listing going.
    if (result.getRowCount() == 1 && !team->mCloneTried) {
        // Only the built-in configuration: clone it once, then look again behind the clone.
        team->mCloneTried = true;
        const int32_t builtInID = int32_t(result.getValue(0, "ID").getInt64());
        mQueue.push_back({Step::Clone, teamID, cloneConfigurationQuery(builtInID, kDefaultConfigurationName)});
        mQueue.push_back({Step::Configurations, builtInID, configurationsQuery(builtInID)});
        return;
    }
    const int32_t id = result.getColumnIndex("ID");
    const int32_t owningTeam = result.getColumnIndex("teamID");
    const int32_t name = result.getColumnIndex("name");
    const int32_t builtIn = result.getColumnIndex("isBuiltIn");
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        if (result.getValueAt(row, builtIn).getInt64() != 0)
            continue;
        // Each row is filed under the team named in the row, and skipped if that team is not
        // listed.
        if (Team* owner = findTeam(int32_t(result.getValueAt(row, owningTeam).getInt64())))
            owner->mConfigurations.push_back({int32_t(result.getValueAt(row, id).getInt64()),
                                              result.getValueAt(row, name).getText(), 0});
    }
    // Reached with no rows too, so a team without configurations completes with an empty list.
    team->mComplete = true;
}

// The pointer goes into mTeams and is good until a team is added or the list is cleared.
TeamConfigurationListing::Team* TeamConfigurationListing::findTeam(int32_t teamID)
{
    const auto found = std::find_if(mTeams.begin(), mTeams.end(), [teamID](const Team& team) { return team.mID == teamID; });
    return found == mTeams.end() ? nullptr : &*found;
}

} // namespace Vornak::dov

#include "game/season/appearance/CharacterAppearance.h"

#include "game/season/records/QueryRunner.h"

namespace Vornak::dov {

namespace {

constexpr const char* kSelectPlayerAppearance =
    " SELECT   baseball_players.*, character_attributes.*, character_attributes.[ID] as characterAttributesID, "
    "character_bodies.name as bodyMeshName, heads.name as headMeshName, hair_head.name as hairMeshName, "
    "hair_facial.name as facialHairMeshName, character_bodies.genderID, team_configurations.outfitID   FROM  "
    "baseball_players, character_attributes, team_configuration_character_attribute_joins,        character_bodies, "
    "heads, hair_head, hair_facial, team_configurations   WHERE baseball_players.[ID] = "
    "team_configuration_character_attribute_joins.[baseballPlayerID] AND        character_attributes.[ID] = "
    "team_configuration_character_attribute_joins.[characterAttributesID] AND        character_attributes.bodyID = "
    "character_bodies.ID AND        character_attributes.headID = heads.ID AND        character_attributes.hairID = "
    "hair_head.ID AND        character_attributes.facialHairID = hair_facial.ID AND        "
    "team_configuration_character_attribute_joins.[teamConfigurationID] = :1 AND        team_configurations.ID = :1 "
    "AND        baseball_players.[ID] = :2";
constexpr const char* kSelectUmpireAppearance =
    "SELECT   umpires.*, character_attributes.*, character_attributes.[ID] as characterAttributesID,        "
    "character_bodies.name as bodyMeshName, heads.name as headMeshName, hair_head.name as hairMeshName,        "
    "hair_facial.name as facialHairMeshName, character_bodies.genderID  FROM  umpires, character_attributes, "
    "umpire_visual_configuration_character_attribute_joins,        character_bodies, heads, hair_head, hair_facial  "
    "WHERE character_attributes.[ID] = umpire_visual_configuration_character_attribute_joins.[characterAttributesID] "
    "AND       character_attributes.bodyID = character_bodies.ID AND       character_attributes.headID = heads.ID AND "
    "      character_attributes.hairID = hair_head.ID AND       character_attributes.facialHairID = hair_facial.ID "
    "AND       umpire_visual_configuration_character_attribute_joins.[umpireID] = :1 AND       umpires.[ID] = :1";
constexpr const char* kSelectUmpireCrew =
    " SELECT umpires.* FROM umpires, umpire_team  WHERE umpires.umpireTeamID = umpire_team.ID  AND umpire_team.ID = "
    ":1 ";
constexpr const char* kSelectTeamPlayers =
    "SELECT baseball_players.ID FROM baseball_players, teams WHERE TEAMS.ID=:1 AND baseball_players.teamID = "
    "teams.ID";


} // namespace

Game::DbQuery playerAppearanceQuery(int32_t teamConfigurationID, int32_t playerID)
{
    return Game::DbQuery(kSelectPlayerAppearance, teamConfigurationID, playerID);
}

Game::DbQuery umpireAppearanceQuery(int32_t umpireID) { return Game::DbQuery(kSelectUmpireAppearance, umpireID); }

Game::DbQuery umpireCrewQuery(int32_t crewID) { return Game::DbQuery(kSelectUmpireCrew, crewID); }

Game::DbQuery teamPlayersQuery(int32_t teamID) { return Game::DbQuery(kSelectTeamPlayers, teamID); }

} // namespace Vornak::dov

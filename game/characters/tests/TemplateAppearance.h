#pragma once
// The record of a template character, read from a copy of the template database.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/characters/appearance/CharacterAppearance.h"
#include "game/season/appearance/CharacterAppearance.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQueryResult.h"
#include "game/testsupport/DbTestSupport.h"

namespace Vornak::dov::Testing {

// The one row the query answers over the template database.
inline CharacterAppearance templateAppearance(const Game::DbQuery& query)
{
    Vornak::Game::Testing::DatabaseFolder folder;
    const std::string path = folder / "save.sqlite";
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, path);
    Vornak::Game::DbConnection connection;
    EXPECT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
    Vornak::Game::DbQueryResult row;
    EXPECT_EQ(connection.runQuery(query, row), Plinth::PE_OK);
    CharacterAppearance appearance;
    EXPECT_EQ(row.getRowCount(), 1u);
    if (row.getRowCount() == 1)
        appearance.loadAppearance(row, 0);
    return appearance;
}

// A template team configuration's player.
inline CharacterAppearance templateAppearance(int32_t configuration, int32_t player)
{
    return templateAppearance(playerAppearanceQuery(configuration, player));
}

} // namespace Vornak::dov::Testing

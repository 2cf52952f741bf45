#pragma once
// Brings a save database's working copy to the current schema version: a file of that version is
// left alone, an older one runs the upgrade step for its version (which runs the later steps
// itself) and then gets the current version, a newer one is refused.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "game/db/DovUpdate.h"

namespace Vornak::dov::db {

// Game::DbUpdate::upgradeFile with the game's chain and version.
Plinth::PResult upgradeSaveDatabase(const char* path, const Game::DbUpdate* chain = &DovUpdate26,
                                    int32_t currentVersion = kCurrentSaveVersion);

} // namespace Vornak::dov::db

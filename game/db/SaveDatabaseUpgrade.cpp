/*
 * Forwards the path, the chain and the target version unchanged to the general file upgrader.
 */
#include "game/db/SaveDatabaseUpgrade.h"

namespace Vornak::dov::db {

Plinth::PResult upgradeSaveDatabase(const char* path, const Game::DbUpdate* chain, int32_t currentVersion)
{
    return Game::DbUpdate::upgradeFile(path, chain, currentVersion);
}

} // namespace Vornak::dov::db

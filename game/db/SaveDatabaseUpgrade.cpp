#include "game/db/SaveDatabaseUpgrade.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/db/DbConnection.h"

using Plinth::PResult;

namespace Vornak::dov::db {

PResult upgradeSaveDatabase(const char* path, const Game::DbUpdate* chain, int32_t currentVersion)
{
    int32_t fileVersion = 0;
    {
        Game::DbConnection connection;
        PResult result = connection.open(path);
        if (result == Plinth::PE_OK)
            result = connection.getUserVersion(fileVersion);
        if (result != Plinth::PE_OK)
            return result;
    }
    if (uint32_t(fileVersion) > uint32_t(currentVersion)) {
        Plinth::PError::report(Plinth::PChannel::Error, "Unknown save data version.\n");
        return Plinth::PE_UNSUPPORTED;
    }
    if (fileVersion == currentVersion)
        return Plinth::PE_OK;
    const Game::DbUpdate* step = Game::DbUpdate::find(chain, fileVersion);
    if (!step)
        return Plinth::PE_NOT_FOUND;
    // Closing the connection discards whatever a failed step left uncommitted.
    Game::DbConnection connection;
    PResult result = connection.open(path);
    if (result == Plinth::PE_OK)
        result = step->apply(connection);
    if (result == Plinth::PE_OK)
        result = connection.setUserVersion(currentVersion);
    return result;
}

} // namespace Vornak::dov::db

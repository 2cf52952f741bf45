/*
 * Brings a save database up to the current version by running a linked chain of update steps.
 * upgradeFile reads the file's version and finds the step that starts from it; apply then runs
 * that step and the rest of the chain in order, stopping at the first failure.
 */
#include "game/db/DbUpdate.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/db/DbConnection.h"

namespace Vornak::Game {

Plinth::PResult DbUpdate::apply(DbConnection& connection) const
{
    const Plinth::PResult result = applyOwn(connection);
    if (result != Plinth::PE_OK || !m_next)
        return result;
    return m_next->apply(connection);
}

const DbUpdate* DbUpdate::find(const DbUpdate* head, int32_t version)
{
    for (const DbUpdate* step = head; step; step = step->getNext()) {
        if (step->getFromVersion() == version)
            return step;
    }
    return nullptr;
}

Plinth::PResult DbUpdate::upgradeFile(const char* path, const DbUpdate* head, int32_t currentVersion)
{
    int32_t fileVersion = 0;
    {
        DbConnection connection;
        Plinth::PResult result = connection.open(path);
        if (result == Plinth::PE_OK)
            result = connection.getUserVersion(fileVersion);
        if (result != Plinth::PE_OK)
            return result;
    }
    // Compared unsigned, so a negative version is refused too: -1 counts as 4294967295.
    if (uint32_t(fileVersion) > uint32_t(currentVersion)) {
        Plinth::PError::report(Plinth::PChannel::Error, "Unknown save data version.\n");
        return Plinth::PE_UNSUPPORTED;
    }
    if (fileVersion == currentVersion)
        return Plinth::PE_OK;
    const DbUpdate* step = find(head, fileVersion);
    if (!step)
        return Plinth::PE_NOT_FOUND;
    // Closing the connection discards whatever a failed step left uncommitted.
    DbConnection connection;
    Plinth::PResult result = connection.open(path);
    if (result == Plinth::PE_OK)
        result = step->apply(connection);
    // Written once, after the whole chain has succeeded: a file at 2 with current version 4 runs
    // the steps from 2 on and is then marked 4.
    if (result == Plinth::PE_OK)
        result = connection.setUserVersion(currentVersion);
    return result;
}

} // namespace Vornak::Game

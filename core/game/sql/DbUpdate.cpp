#include "game/sql/DbUpdate.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbFile.h"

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
    DbConnection file;
    int32_t fileVersion = 0;
    Plinth::PResult result = file.open(path);
    if (result == Plinth::PE_OK)
        result = file.getUserVersion(fileVersion);
    if (result != Plinth::PE_OK)
        return result;
    if (uint32_t(fileVersion) > uint32_t(currentVersion)) {
        Plinth::PError::report(Plinth::PChannel::Error, "Unknown save data version.\n");
        return Plinth::PE_UNSUPPORTED;
    }
    if (fileVersion == currentVersion)
        return Plinth::PE_OK;
    const DbUpdate* step = find(head, fileVersion);
    if (!step)
        return Plinth::PE_NOT_FOUND;
    // Steps commit on their own, some outside any transaction, and the version comes last: they
    // run on a copy that takes the file's place only once it is whole, so that a failed or killed
    // upgrade leaves the file as it was.
    Plinth::PString copy;
    Plinth::PString::format(copy, "%s.upgrade", path);
    removeDatabaseFile(copy.getText());
    result = file.copyTo(copy.getText());
    file.close();
    if (result == Plinth::PE_OK) {
        DbConnection upgraded;
        result = upgraded.open(copy.getText());
        if (result == Plinth::PE_OK)
            result = step->apply(upgraded);
        if (result == Plinth::PE_OK)
            result = upgraded.setUserVersion(currentVersion);
    }
    if (result == Plinth::PE_OK)
        result = replaceDatabaseFile(copy.getText(), path);
    if (result != Plinth::PE_OK)
        removeDatabaseFile(copy.getText());
    return result;
}

} // namespace Vornak::Game

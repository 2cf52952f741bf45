#include "game/db/DbUpdate.h"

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

} // namespace Vornak::Game

/*
 * Keeps one seen flag per help story in memory and mirrors it to the save database: load asks for
 * the rows, onLoaded copies them into the flags, and markSeen sets a flag before passing its query
 * to the writer.
 */
#include "game/screens/help/HelpSeenStore.h"

#include <algorithm>

#include "game/db/UserSettings.h"
#include "game/menus/framework/MenuHost.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov::help {

void HelpSeenStore::load(Game::DbComponent* component)
{
    const Game::DbDescriptor* database = getMenuHost().getSaveDatabase();
    if (component && database)
        component->query(*database, Game::DbQuery(db::kSelectHelpSystemState), &HelpSeenStore::onLoaded, this);
}

void HelpSeenStore::onLoaded(const Game::DbQueryResult* result)
{
    if (result)
        db::readHelpSystemState(*result, mSeen);
}

bool HelpSeenStore::markSeen(uint32_t story, const Writer& write)
{
    // The range test comes first, so a story of 20 or more never indexes mSeen.
    if (story >= kStoryCount || mSeen[story])
        return false;
    mSeen[story] = true;
    if (write)
        write(db::helpStorySeenQuery(story));
    return true;
}

HelpSeenStore::Writer HelpSeenStore::writerFor(Game::DbComponent* component)
{
    const Game::DbDescriptor* database = getMenuHost().getSaveDatabase();
    if (!component || !database)
        return {};
    // Holds this, the component and the database by pointer, so all three must outlive the writer.
    return [this, component, database](const Game::DbQuery& query) {
        component->query(*database, query, &HelpSeenStore::onWritten, this);
    };
}

bool HelpSeenStore::anySeen() const { return std::any_of(mSeen.begin(), mSeen.end(), [](bool seen) { return seen; }); }

} // namespace Vornak::dov::help

#include "game/screens/help/HelpSeenStore.h"

#include <algorithm>

#include "game/db/UserSettings.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov::help {

namespace {

const Game::DbDescriptor* gDatabase = nullptr;

} // namespace

void setHelpSaveDatabase(const Game::DbDescriptor* database) { gDatabase = database; }

const Game::DbDescriptor* getHelpSaveDatabase() { return gDatabase; }

bool readSeenRows(const Game::DbQueryResult& result, SeenFlags& seen)
{
    const int32_t seenColumn = result.getColumnIndex("hasSeen");
    const int32_t storyColumn = result.getColumnIndex("helpStoryID");
    bool outcome = false;
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const int64_t story = result.getValueAt(row, storyColumn).getInt64();
        const bool rowSeen = result.getValueAt(row, seenColumn).getInt64() != 0;
        if (story < 0 || story >= int64_t(kStoryCount)) {
            outcome = rowSeen;
            continue;
        }
        seen[size_t(story)] = seen[size_t(story)] || rowSeen;
        outcome = seen[size_t(story)];
    }
    return outcome;
}

void HelpSeenStore::load(Game::DbComponent* component)
{
    if (component && gDatabase)
        component->query(*gDatabase, Game::DbQuery(db::kSelectHelpSystemState), &HelpSeenStore::onLoaded, this);
}

void HelpSeenStore::onLoaded(const Game::DbQueryResult* result)
{
    if (result)
        readSeenRows(*result, mSeen);
}

bool HelpSeenStore::markSeen(uint32_t story, const Writer& write)
{
    if (story >= kStoryCount || mSeen[story])
        return false;
    mSeen[story] = true;
    if (write)
        write(db::helpStorySeenQuery(story));
    return true;
}

HelpSeenStore::Writer HelpSeenStore::writerFor(Game::DbComponent* component)
{
    if (!component || !gDatabase)
        return {};
    return [this, component](const Game::DbQuery& query) {
        component->query(*gDatabase, query, &HelpSeenStore::onWritten, this);
    };
}

bool HelpSeenStore::anySeen() const { return std::any_of(mSeen.begin(), mSeen.end(), [](bool seen) { return seen; }); }

} // namespace Vornak::dov::help

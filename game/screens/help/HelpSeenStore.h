#pragma once
// Which help stories the players have seen, as the save database keeps it (the local users share
// the one database): read when the help overlay loads, and a story written once, the first time
// it is marked.
#include <cstdint>
#include <functional>

#include "game/screens/help/HelpTips.h"

namespace Vornak::Game {
class DbComponent;
class DbDescriptor;
class DbQuery;
class DbQueryResult;
} // namespace Vornak::Game

namespace Vornak::dov::help {

// The database the help state reads and writes; null (the default) keeps it in memory only.
void setHelpSaveDatabase(const Game::DbDescriptor* database);
const Game::DbDescriptor* getHelpSaveDatabase();

// Each row's story (0 to 19; larger ids change nothing) is marked seen when its hasSeen is not 0; a
// row never clears a flag. The last row's outcome: its story's flag after the row, or for an
// ignored row whether its hasSeen is not 0; false without rows.
bool readSeenRows(const Game::DbQueryResult& result, SeenFlags& seen);

class HelpSeenStore {
public:
    // The select of every row, answered into the flags; nothing without a database or component.
    void load(Game::DbComponent* component);
    // Where a seen story's row goes: the database thread in the game, a test's connection.
    using Writer = std::function<void(const Game::DbQuery&)>;

    // False when the story was seen already (nothing written); otherwise marked, and its row
    // replaced through the writer.
    bool markSeen(uint32_t story, const Writer& write);
    // The writer of the component's queries to the help database; none without either.
    Writer writerFor(Game::DbComponent* component);
    void onLoaded(const Game::DbQueryResult* result);
    void onWritten(const Game::DbQueryResult*) {}

    bool anySeen() const;
    SeenFlags mSeen{};
};

} // namespace Vornak::dov::help

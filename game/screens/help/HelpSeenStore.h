#pragma once
// Which help stories the players have seen, as the save database keeps it (the local users share
// the one database the menu host names): read when the help overlay loads, and a story written
// once, the first time it is marked. Before the save has loaded it is kept in memory only.
#include <cstdint>
#include <functional>

#include "game/screens/help/HelpTips.h"

namespace Vornak::Game {
class DbComponent;
class DbQuery;
class DbQueryResult;
} // namespace Vornak::Game

namespace Vornak::dov::help {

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

#pragma once
// One column of the season statistics lists: its name in the statistics views, the factory that
// turns a value of it into a list cell, and the texts that name it to the player. The tables of
// these columns are the one source of the lists' statements and of their grids.
#include <cstdint>

namespace CEGUI {
class ListboxItem;
}
namespace Vornak::Game {
class DbValue;
}

namespace Vornak::dov {

// A new cell for a list to own, or null when memory runs out.
using StatCellFactory = CEGUI::ListboxItem* (*)(const Game::DbValue& value);

struct StatColumn {
    const char* mColumnName;
    StatCellFactory mMakeCell;
    const char* mAbbreviation;
    const char* mTitle;
    const char* mDescription;
};

} // namespace Vornak::dov

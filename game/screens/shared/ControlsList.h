#pragma once
// The controls list of the options' input page and the help screens: a three-column list with a
// header row per section of the help table, then a row per action with its current bindings and
// a "clear" cell. Header rows carry item id 1, action rows id 2 and their entry as user data, for
// the owner's rebinding.
#include <string>

#include "engine/input/PInputMap.h"
#include "game/menus/framework/KeyNameTable.h"
#include "game/menus/widgets/GridControl.h"
#include "game/screens/shared/InputActionHelpTable.h"

namespace Vornak::dov {

struct InputMappingGrid {
    GridControl mGrid;
    // Kept, with the map, until the next populate.
    InputActionHelpTable mHelpTable;
    Plinth::PInputs::PInputMapReference mInputMap;
    // The owner's rebinding: the entry chosen and whether a new binding is awaited.
    const InputActionHelpEntry* mCurrentEntry = nullptr;
    bool mRebinding = false;
};

// The bindings of the action's first entry in the map, ", " between them: keys by their names
// (the pair's second key for the negative half) and the mouse buttons "MOUSE_LB", "MOUSE_MB" and
// "MOUSE_RB"; any other binding is left out.
std::string describeActionBindings(const Plinth::PInputs::PInputMap& map, const char* actionName,
                                   int32_t negativeHalf, const KeyNameTable& keyNames);

namespace ControlsList {

// Rebuilds the list and the help table from nothing, so that a second call leaves one copy of
// each row; the grid keeps the map. The bindings' texts show literally, "[" escaped.
void populate(InputMappingGrid& grid, Plinth::PInputs::PInputMap* map,
              const KeyNameTable& keyNames = buildKeyNameTable());

} // namespace ControlsList

} // namespace Vornak::dov

#pragma once
// The player's keyboard and mouse-button bindings: kept in the save database's input_mappings
// table and laid over a fresh default map when loaded, so a saved row set replaces the whole
// keyboard and mouse binding of every action it names (pad bindings always come from the
// defaults). Also the controls menu's edits: taking a key or button away from the actions of a
// group, and finding the group and slot of an action.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"
#include "engine/input/PInputMap.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov::db {

constexpr const char* kSelectInputMappings = "select * from input_mappings;";
constexpr const char* kDeleteInputMappings = "delete from input_mappings";

// One slot of the controls menu: the action it binds, its number, and whether a mouse button may
// take it.
struct InputBindingEntry {
    const char* mActionName = nullptr;
    int32_t mSlot = 0;
    bool mAllowsMouseButton = false;
};

// Actions that share keys and buttons exclusively: a key given to one is taken from the others.
struct InputBindingGroup {
    std::span<const InputBindingEntry> mEntries;
};

// A new map of the default bindings, held by the returned reference; empty when memory runs out.
Plinth::PInputs::PInputMapReference createDefaultInputMap();
// A default map with the rows of "select * from input_mappings;" laid over it: first every named
// action loses its keyboard and mouse sources, then each row adds its source, so that several rows
// of one action all stay. Rows of other input types are reported and skipped.
Plinth::PInputs::PInputMapReference loadInputMappings(const Game::DbQueryResult& result);

// On the first action of that name, deletes every Key and MouseButton source, last first.
void clearKeyboardMouseSources(Plinth::PInputs::PInputMap& map, const char* actionName);
// "PInputSourceKey" adds a Key source, "PInputSourceMouseButton" a MouseButton source (positive
// name only), by exact vocabulary name (an unknown name gives no key); the action is created when
// missing. Any other type is reported and adds nothing (PE_UNSUPPORTED).
Plinth::PResult addMappingSource(Plinth::PInputs::PInputMap& map, const char* actionName, const char* inputType,
                                 const char* positiveName, const char* negativeName, bool inverted, float scale);

// Takes the key from every action named in the list. A two-key source that used it keeps its
// other half as a one-key source; a one-key source of it goes.
void unbindKey(Plinth::PInputs::PInputMap& map, int32_t keyValue, std::span<const char* const> actionNames);
// Removes every MouseButton source of that button from the actions named in the list.
void unbindMouseButton(Plinth::PInputs::PInputMap& map, int32_t buttonValue, std::span<const char* const> actionNames);

// Queues one row on the database thread through the component, which counts it as pending work
// until it has run. Every value is bound, never pasted into the statement text: the save comes
// back from remote storage and may have been edited. A null name is stored as "Empty"; an infinite
// scale is stored as it is, and one that is not a number binds as null, which the table refuses.
void insertMappingRow(Game::DbComponent& component, const Game::DbDescriptor& database, const char* actionName,
                      const char* inputType, const char* positiveName, const char* negativeName, bool inverted,
                      float scale);
// Replaces the table's content with the map's Key and MouseButton sources in map order.
void saveToDatabase(const Plinth::PInputs::PInputMap& map, Game::DbComponent& component,
                    const Game::DbDescriptor& database);

// The pad button's image-name stem ("ButtonA"...); the empty text outside 0..9.
const char* padButtonName(int32_t index);

// The first group with an entry for the action; null when none has one.
const InputBindingGroup* findBindingGroup(std::span<const InputBindingGroup> table, const char* actionName);
// The first entry of any group with that action and slot; null when none matches.
const InputBindingEntry* findBindingEntry(std::span<const InputBindingGroup> table, const char* actionName,
                                          int32_t slot);

} // namespace Vornak::dov::db

/*
 * Turns rows of the input_mappings table into an input map and back, and edits the keyboard and
 * mouse bindings of a map in memory. Loading begins with the default map, strips the keyboard and
 * mouse sources of the actions named in the rows and adds the stored ones, so sources of other
 * kinds stay at their defaults. Saving queues a delete of the old rows and then one insert for
 * each keyboard or mouse source. The unbinding functions take a key or button away from a given
 * list of actions.
 */
#include "game/db/InputMappings.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputSource.h"

namespace Vornak::dov::db {

using namespace Plinth::PInputs;
using Game::DbQuery;
using Game::DbQueryResult;
using Game::DbValue;

namespace {

// The placeholders are filled by position, so this column order must match the order in which
// insertMappingRow adds its values.
constexpr const char* kInputMappingInsert = " insert into input_mappings (inputActionName, inputType, posSemantic, "
                                            "negSemantic, isInverted, scale) values (:1, :2, :3, :4, :5, :6);";
// Stored where a source has no key for a half, since both semantic columns are NOT NULL.
constexpr const char* kEmptyName = "Empty";
// The position in this table is the index padButtonName takes, so reordering it changes what an
// index means.
constexpr const char* kPadButtonNames[] = {"ButtonA",      "ButtonB",       "ButtonY",     "ButtonX",
                                           "ShoulderLeft", "ShoulderRight", "TriggerLeft", "TriggerRight",
                                           "ButtonBack",   "ThumbStickR"};

// The database thread reports a failed statement itself and the component counts the answer in;
// a written row needs nothing more.
struct MappingWriteAnswer {
    void onWritten(const DbQueryResult*) {}
};
// Static because an answer can arrive after the function that queued the query has returned.
MappingWriteAnswer sMappingWriteAnswer;

// A null name matches nothing, not even another null, so an unnamed action is never picked by
// accident.
bool sameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

bool isNamedIn(const PInputAction& action, std::span<const char* const> names)
{
    for (const char* name : names) {
        if (sameName(action.getName(), name))
            return true;
    }
    return false;
}

bool isKeyboardOrMouse(const PInputSource* source)
{
    return source && (source->getKind() == PInputSourceKind::Key || source->getKind() == PInputSourceKind::MouseButton);
}

template <class Semantic>
bool holdsValue(const Semantic* semantic, int32_t value)
{
    return semantic && semantic->getValue() == value;
}

// "Empty" stands for no key: it has value 0 in every family.
bool isKey(const PInputKeySemantic* semantic) { return semantic && semantic->getValue() != 0; }

PInputKeySemantic* findKeyByValue(int32_t value)
{
    for (PInputKeySemantic* key = PInputKeySemantic::getFirst(); key; key = key->getNext()) {
        if (key->getValue() == value)
            return key;
    }
    return nullptr;
}

const char* nameOf(const Plinth::PNamedSemanticBase* value) { return value ? value->getName() : nullptr; }

void queueOnDatabase(Game::DbComponent& component, const Game::DbDescriptor& database, const DbQuery& query)
{
    component.query(database, query, &MappingWriteAnswer::onWritten, &sMappingWriteAnswer);
}

} // namespace

PInputMapReference createDefaultInputMap() { return PInputMap::createDefault(); }

PInputMapReference loadInputMappings(const DbQueryResult& result)
{
    PInputMapReference map = createDefaultInputMap();
    // No rows means nothing was customized, and the defaults stand. A map that couldn't be created
    // is returned as null.
    if (!map || result.getRowCount() == 0)
        return map;
    const int32_t actionColumn = result.getColumnIndex("inputActionName");
    const int32_t typeColumn = result.getColumnIndex("inputType");
    const int32_t positiveColumn = result.getColumnIndex("posSemantic");
    const int32_t negativeColumn = result.getColumnIndex("negSemantic");
    const int32_t invertedColumn = result.getColumnIndex("isInverted");
    const int32_t scaleColumn = result.getColumnIndex("scale");
    // Clearing is a pass of its own. Done inside the loop below, the second row of an action would
    // wipe the source its first row had just added.
    for (uint32_t row = 0; row < result.getRowCount(); ++row)
        clearKeyboardMouseSources(*map.get(), result.getValueAt(row, actionColumn).getText());
    for (uint32_t row = 0; row < result.getRowCount(); ++row) {
        const Plinth::PResult added = addMappingSource(
            *map.get(), result.getValueAt(row, actionColumn).getText(), result.getValueAt(row, typeColumn).getText(),
            result.getValueAt(row, positiveColumn).getText(), result.getValueAt(row, negativeColumn).getText(),
            result.getValueAt(row, invertedColumn).getInt64() != 0,
            float(result.getValueAt(row, scaleColumn).getReal()));
        // Other failures, such as an unknown input type, cost only their own row. Running out of
        // memory gives an empty reference instead of a partly filled map.
        if (added == Plinth::PE_OUT_OF_MEMORY)
            return {};
    }
    return map;
}

void clearKeyboardMouseSources(PInputMap& map, const char* actionName)
{
    for (uint32_t actionIndex = 0; actionIndex < map.getActionCount(); ++actionIndex) {
        const PInputAction* action = map.getInputAction(actionIndex);
        if (!action || !sameName(action->getName(), actionName))
            continue;
        // Runs from the last source to the first, because a removal shifts the sources behind it
        // down by one.
        for (uint32_t sourceIndex = action->getInputCount(); sourceIndex-- > 0;) {
            if (isKeyboardOrMouse(action->getSource(sourceIndex)))
                map.removeInputSource(actionIndex, sourceIndex);
        }
        // Only the first action with this name is cleared; names are taken to be unique in a map.
        return;
    }
}

Plinth::PResult addMappingSource(PInputMap& map, const char* actionName, const char* inputType,
                                 const char* positiveName, const char* negativeName, bool inverted, float scale)
{
    if (sameName(inputType, getInputSourceClassName(PInputSourceKind::Key))) {
        return map.addInputSource(actionName, PInputSourceKey(PInputKeySemantic::findByName(positiveName),
                                                              PInputKeySemantic::findByName(negativeName), 0,
                                                              inverted, scale));
    }
    if (sameName(inputType, getInputSourceClassName(PInputSourceKind::MouseButton))) {
        // A mouse button source has one semantic, so negativeName is not used.
        return map.addInputSource(
            actionName, PInputSourceMouseButton(PInputMouseButtonSemantic::findByName(positiveName), 0, inverted, scale));
    }
    // A null type ends up here too, as sameName never matches null, and must not be passed to %s.
    Plinth::PError::report(Plinth::PChannel::Error,
                           "When loading customized input mappings, encountered unknown input type: %s\n",
                           inputType ? inputType : "(null)");
    return Plinth::PE_UNSUPPORTED;
}

// A two-key source that loses one half is replaced by a one-key source. If the positive key is
// removed from a pair of A and D, D comes back as a source with a null positive half, so it keeps
// its direction.
void unbindKey(PInputMap& map, int32_t keyValue, std::span<const char* const> actionNames)
{
    for (uint32_t actionIndex = 0; actionIndex < map.getActionCount(); ++actionIndex) {
        PInputAction* action = map.getInputAction(actionIndex);
        if (!action || !isNamedIn(*action, actionNames))
            continue;
        // The other halves of the two-key sources that lose the key, kept as one-key sources.
        std::vector<int32_t> keptPositive;
        std::vector<int32_t> keptNegative;
        std::vector<uint32_t> marked;
        for (uint32_t sourceIndex = 0; sourceIndex < action->getInputCount(); ++sourceIndex) {
            const PInputSource* source = action->getSource(sourceIndex);
            if (!source || source->getKind() != PInputSourceKind::Key)
                continue;
            const auto& key = static_cast<const PInputSourceKey&>(*source);
            const bool positiveIsKey = holdsValue(key.m_positiveKeySemantic, keyValue);
            const bool negativeIsKey = holdsValue(key.m_negativeKeySemantic, keyValue);
            if (!positiveIsKey && !negativeIsKey)
                continue;
            // Only noted here; removing a source now would shift the indices this loop still has
            // to visit.
            marked.push_back(sourceIndex);
            // A source with the key on both halves keeps nothing: the key is to go.
            if (positiveIsKey && !negativeIsKey && isKey(key.m_negativeKeySemantic))
                keptNegative.push_back(key.m_negativeKeySemantic->getValue());
            if (negativeIsKey && !positiveIsKey && isKey(key.m_positiveKeySemantic))
                keptPositive.push_back(key.m_positiveKeySemantic->getValue());
        }
        // The marked indices ascend, so going backwards removes the highest first: with 1 and 3
        // marked, removing 3 leaves 1 where it was.
        for (auto index = marked.rbegin(); index != marked.rend(); ++index)
            action->removeInputSource(*index);
        for (int32_t value : keptPositive)
            action->addInputSource(PInputSourceKey(findKeyByValue(value), nullptr));
        for (int32_t value : keptNegative)
            action->addInputSource(PInputSourceKey(nullptr, findKeyByValue(value)));
    }
}

// A mouse button source has no second half to keep, so a match is removed whole and in place.
void unbindMouseButton(PInputMap& map, int32_t buttonValue, std::span<const char* const> actionNames)
{
    for (uint32_t actionIndex = 0; actionIndex < map.getActionCount(); ++actionIndex) {
        PInputAction* action = map.getInputAction(actionIndex);
        if (!action || !isNamedIn(*action, actionNames))
            continue;
        for (uint32_t sourceIndex = action->getInputCount(); sourceIndex-- > 0;) {
            const PInputSource* source = action->getSource(sourceIndex);
            if (source && source->getKind() == PInputSourceKind::MouseButton &&
                holdsValue(static_cast<const PInputSourceMouseButton*>(source)->m_mouseButtonSemantic, buttonValue))
                action->removeInputSource(sourceIndex);
        }
    }
}

void insertMappingRow(Game::DbComponent& component, const Game::DbDescriptor& database,
                      const char* actionName, const char* inputType, const char* positiveName,
                      const char* negativeName, bool inverted, float scale)
{
    DbQuery query(kInputMappingInsert);
    for (const char* name : {actionName, inputType, positiveName, negativeName})
        query.addValue(DbValue(name ? name : kEmptyName));
    // Stored as 1 or 0; loading treats any nonzero number as inverted.
    query.addValue(DbValue(uint32_t(inverted ? 1 : 0)));
    query.addValue(DbValue(double(scale)));
    queueOnDatabase(component, database, query);
}

void saveToDatabase(const PInputMap& map, Game::DbComponent& component, const Game::DbDescriptor& database)
{
    // Queued ahead of the inserts, so that the new rows replace the old ones instead of being
    // deleted with them.
    queueOnDatabase(component, database, DbQuery(kDeleteInputMappings));
    for (uint32_t actionIndex = 0; actionIndex < map.getActionCount(); ++actionIndex) {
        const PInputAction* action = map.getInputAction(actionIndex);
        for (uint32_t sourceIndex = 0; action && sourceIndex < action->getInputCount(); ++sourceIndex) {
            const PInputSource* source = action->getSource(sourceIndex);
            if (!isKeyboardOrMouse(source))
                continue;
            // For a mouse button negative stays null, and insertMappingRow writes it as "Empty".
            const char* positive = nullptr;
            const char* negative = nullptr;
            if (source->getKind() == PInputSourceKind::Key) {
                const auto& key = static_cast<const PInputSourceKey&>(*source);
                positive = nameOf(key.m_positiveKeySemantic);
                negative = nameOf(key.m_negativeKeySemantic);
            } else {
                positive = nameOf(static_cast<const PInputSourceMouseButton&>(*source).m_mouseButtonSemantic);
            }
            // The type name comes from the same function that addMappingSource compares against,
            // so a saved row is recognized on loading.
            insertMappingRow(component, database, action->getName(), getInputSourceClassName(source->getKind()),
                             positive, negative, source->m_invert, source->m_scale);
        }
    }
}

const char* padButtonName(int32_t index)
{
    // Index 9 gives "ThumbStickR"; 10 or -1 gives an empty text, never null.
    return index >= 0 && index < int32_t(std::size(kPadButtonNames)) ? kPadButtonNames[index] : "";
}

// The result points into the caller's table and is valid only as long as that table is. Null means
// no group lists the action.
const InputBindingGroup* findBindingGroup(std::span<const InputBindingGroup> table, const char* actionName)
{
    for (const InputBindingGroup& group : table) {
        for (const InputBindingEntry& entry : group.mEntries) {
            if (sameName(entry.mActionName, actionName))
                return &group;
        }
    }
    return nullptr;
}

const InputBindingEntry* findBindingEntry(std::span<const InputBindingGroup> table, const char* actionName,
                                          int32_t slot)
{
    for (const InputBindingGroup& group : table) {
        for (const InputBindingEntry& entry : group.mEntries) {
            // An action may have entries in several slots, so the name alone doesn't settle the
            // match.
            if (entry.mSlot == slot && sameName(entry.mActionName, actionName))
                return &entry;
        }
    }
    return nullptr;
}

} // namespace Vornak::dov::db
